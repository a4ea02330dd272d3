/*
 * Builds a page of general preferences and carries its values between the controls, CSettings and
 * the updater. updateControls loads them; applyPreferences stores them and then tells the open
 * documents and the library. Autosave and snapping each pair a switch with a text field and a
 * stepper that are kept on the same number. The switch is stored as the sign of that number, so an
 * amount survives being switched off. The print resolution and the space bar tool are loaded in
 * the constructor alone.
 */
#include "UI/Qt/App/IAPMiscController.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/E3DTool.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr int kPrintResolutions[] = {72, 150, 300, 600, 900, 1200};
constexpr int kUpdateIntervalDays[] = {1, 7, 30};

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

QCheckBox* checkBox(const char* name, const char* text) {
    auto* box = new QCheckBox(localized(text));
    box->setObjectName(QLatin1String(name));
    return box;
}

// QLineEdit does not take ownership of its validator, so the caller has to give it an owner; the
// constructor makes both validators children of the page.
QLineEdit* numberField(const char* name, QValidator* validator) {
    auto* field = new QLineEdit;
    field->setObjectName(QLatin1String(name));
    field->setValidator(validator);
    field->setMaximumWidth(60);
    return field;
}

// The range starts at 0 and ends at the same maximum as the field's validator, so either control
// can show what the other holds.
IStepper* stepper(const char* name, int maximum) {
    auto* control = new IStepper;
    control->setObjectName(QLatin1String(name));
    control->setRange(0, maximum);
    control->setIncrement(1);
    return control;
}

// A switch, its field, its stepper and a unit, in one row.
QWidget* switchRow(QCheckBox* box, QLineEdit* field, IStepper* control, const char* unit) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    layout->addWidget(field);
    layout->addWidget(control);
    layout->addWidget(new QLabel(localized(unit)));
    layout->addStretch();
    return row;
}

// Only the C form of numbers: the field's own text is what the user typed.
QString numberText(double value) { return QLocale::c().toString(value, 'g', 10); }

} // namespace

IAPMiscController::IAPMiscController(QWidget* parent) : IAppPreferencesSubview(parent) {
    setObjectName(QStringLiteral("miscSubview"));
    auto* layout = new QVBoxLayout(this);
    m_chkShowWelcome = checkBox("chkShowWelcome", "Show the welcome window at start-up");
    m_chkShowAssistant = checkBox("chkShowAssistant", "Show the project assistant at start-up");
    m_chkAnimateLibrary = checkBox("chkAnimateLibrary", "Animate the previews of the library");
    for (QCheckBox* box : {m_chkShowWelcome, m_chkShowAssistant, m_chkAnimateLibrary})
        layout->addWidget(box);

    // Decimals and exponents are refused, and the C locale is the one readField parses with, so
    // the field and the parser agree on what a number looks like.
    auto* minutes = new QDoubleValidator(0, kMaxAutosaveMinutes, 0, this);
    minutes->setNotation(QDoubleValidator::StandardNotation);
    minutes->setLocale(QLocale::c());
    m_chkEnableAutosave = checkBox("chkEnableAutosave", "Save a copy of changed documents every");
    m_autosavePeriod = numberField("autosavePeriod", minutes);
    m_autosavePeriodStepper = stepper("autosavePeriodStepper", kMaxAutosaveMinutes);
    layout->addWidget(switchRow(m_chkEnableAutosave, m_autosavePeriod, m_autosavePeriodStepper, "minutes"));
    connect(m_chkEnableAutosave, &QCheckBox::toggled, this, [this] { autosaveEnabledChanged(); });
    // The field and the stepper share one handler and pass themselves as sender, which tells it
    // where the new number is.
    connect(m_autosavePeriod, &QLineEdit::editingFinished, this, [this] { autosavePeriodChanged(m_autosavePeriod); });
    m_autosavePeriodStepper->setAction([this](IStepper* sender) { autosavePeriodChanged(sender); });

    auto* pixels = new QIntValidator(0, kMaxSnapSensitivity, this);
    pixels->setLocale(QLocale::c());
    m_chkEnableSnap = checkBox("chkEnableSnap", "Snap within");
    m_snapTextField = numberField("snapTextField", pixels);
    m_snapStepper = stepper("snapStepper", kMaxSnapSensitivity);
    layout->addWidget(switchRow(m_chkEnableSnap, m_snapTextField, m_snapStepper, "pixels"));
    connect(m_chkEnableSnap, &QCheckBox::toggled, this, [this] { snapEnableClick(); });
    connect(m_snapTextField, &QLineEdit::editingFinished, this, [this] { snapSensitivityChanged(m_snapTextField); });
    m_snapStepper->setAction([this](IStepper* sender) { snapSensitivityChanged(sender); });

    auto* updates = new QWidget;
    auto* updatesLayout = new QHBoxLayout(updates);
    updatesLayout->setContentsMargins(0, 0, 0, 0);
    m_chkAutoUpdates = checkBox("chkAutoUpdates", "Check for updates");
    m_autoUpdatesPeriodic = new QComboBox;
    m_autoUpdatesPeriodic->setObjectName(QStringLiteral("autoUpdatesPeriodic"));
    // The item data is the number of days handed to the updater, while the text follows the plural
    // rule: 1 gives "every day", 7 gives "every 7 days".
    for (int days : kUpdateIntervalDays)
        m_autoUpdatesPeriodic->addItem(
            QString::fromStdString(CXFormatLocalizedPluralString("{one:every day}{other:every %d days}", days)), days);
    updatesLayout->addWidget(m_chkAutoUpdates);
    updatesLayout->addWidget(m_autoUpdatesPeriodic);
    updatesLayout->addStretch();
    layout->addWidget(updates);
    connect(m_chkAutoUpdates, &QCheckBox::toggled, this, [this] { autoUpdateEnabledChanged(); });

    auto* form = new QFormLayout;
    m_DpiForPrintingCombo = new QComboBox;
    m_DpiForPrintingCombo->setObjectName(QStringLiteral("DpiForPrintingCombo"));
    for (int dpi : kPrintResolutions)
        m_DpiForPrintingCombo->addItem(QString::fromStdString(CXFormatLocalizedString("%d", dpi)), dpi);
    form->addRow(localized("Resolution of printed images (dpi):"), m_DpiForPrintingCombo);
    // The item data is the tool's enumerator, so the stored choice depends neither on the
    // translated label nor on the item order.
    m_temp3DToolOnSpace = new QComboBox;
    m_temp3DToolOnSpace->setObjectName(QStringLiteral("temp3DToolOnSpace"));
    m_temp3DToolOnSpace->addItem(QString::fromStdString(CXLocalizedString("t2d_PanHand.Label", "Pan", "Resources")),
                                 int(E3DT_PanHand));
    m_temp3DToolOnSpace->addItem(
        QString::fromStdString(CXLocalizedString("t3d_LookAround.Label", "Look Around", "Resources")),
        int(E3DT_LookAround));
    m_temp3DToolOnSpace->addItem(
        QString::fromStdString(CXLocalizedString("t3d_OrbitAround.Label", "Orbit", "Resources")), int(E3DT_FlyAround));
    form->addRow(localized("3D tool while the space bar is held:"), m_temp3DToolOnSpace);
    layout->addLayout(form);
    layout->addStretch();

    // These two keep the user's last choice between showings, even a cancelled one.
    if (const CSettings* settings = CSettings::getSingleton()) {
        // Loading these in updateControls instead would overwrite a cancelled choice at the next
        // showing. A stored value that is not in the list leaves the popup without a selection.
        selectTag(m_DpiForPrintingCombo, settings->APGetPrintDpiForImages());
        selectTag(m_temp3DToolOnSpace, settings->APGetDefaultTemp3DTool());
    }
}

// Parses a field as a number from 0 to maximum and drops any fraction, so "12.7" gives 12 if the
// maximum allows it. On empty, malformed or out-of-range text it returns false and leaves value
// untouched, which applyPreferences relies on to keep the stored number.
bool IAPMiscController::readField(const QLineEdit* field, int maximum, int& value) {
    bool ok = false;
    const double number = QLocale::c().toDouble(field->text().trimmed(), &ok);
    // NaN would pass both range comparisons, so it needs the isfinite test. Checking the range
    // first also keeps the conversion to int from overflowing.
    if (!ok || !std::isfinite(number) || number < 0 || number > maximum)
        return false;
    value = int(number);
    return true;
}

// Gives the item data of the selection, or -1 when nothing is selected.
int IAPMiscController::selectedTag(const QComboBox* popup) {
    return popup->currentIndex() >= 0 ? popup->currentData().toInt() : -1;
}

// An unknown tag makes findData return -1, which clears the selection; selectedTag then reports -1
// as well.
void IAPMiscController::selectTag(QComboBox* popup, int tag) { popup->setCurrentIndex(popup->findData(tag)); }

void IAPMiscController::updateControls() {
    const CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return;
    m_chkShowWelcome->setChecked(settings->APGetShowWelcomeDialog());
    m_chkShowAssistant->setChecked(settings->APGetShowAssistantOnStartup());
    m_chkAnimateLibrary->setChecked(settings->APGetAnimateLibraryPreview());

    const int interval = settings->APGetAutosaveInterval();
    // The setting is in seconds and its sign is the switch: -300 shows 5 minutes with the box off.
    // Widening to 64 bits lets abs handle the smallest int, and the division drops odd seconds, so
    // 90 shows as 1 minute.
    const int minutes = int(std::abs(int64_t(interval)) / 60);
    // Zero counts as on here, unlike the snap setting below.
    m_chkEnableAutosave->setChecked(interval >= 0);
    m_autosavePeriod->setText(numberText(minutes));
    m_autosavePeriodStepper->setValue(minutes);
    // Called directly because setChecked emits nothing when the box already had that state; the
    // same goes for the two similar calls below.
    autosaveEnabledChanged();

    const int snap = settings->APGetSnapSensitivity();
    // The sign works as for autosave, except that 0 means off: -8 shows 8 pixels with the box off.
    m_chkEnableSnap->setChecked(snap > 0);
    m_snapTextField->setText(QString::number(std::abs(int64_t(snap))));
    m_snapStepper->setValue(double(std::abs(int64_t(snap))));
    snapEnableClick();

    const IAppDelegate* delegate = IAppDelegate::sharedAppDelegate();
    const bool updater = delegate && delegate->isUpdaterValid();
    m_chkAutoUpdates->setVisible(updater);
    m_autoUpdatesPeriodic->setVisible(updater);
    // These two values live in the updater and not in CSettings, so they can only be read when
    // there is a valid one.
    if (updater) {
        m_chkAutoUpdates->setChecked(delegate->updaterAutoChecksForUpdates());
        selectTag(m_autoUpdatesPeriodic, delegate->updaterUpdateCheckInterval());
    }
    autoUpdateEnabledChanged();
}

// Takes the number from whichever control sent the change and writes it to both. Unusable text
// ends the call early, so the field keeps what was typed and the stepper keeps its last number.
void IAPMiscController::autosavePeriodChanged(QWidget* sender) {
    int minutes = 0;
    if (sender == m_autosavePeriodStepper)
        minutes = int(m_autosavePeriodStepper->value());
    else if (!readField(m_autosavePeriod, kMaxAutosaveMinutes, minutes))
        return;
    // Writing the field again also tidies its text: "07" becomes "7".
    m_autosavePeriod->setText(numberText(minutes));
    m_autosavePeriodStepper->setValue(minutes);
}

// Works as autosavePeriodChanged does, with the pixel limit in place of the minutes.
void IAPMiscController::snapSensitivityChanged(QWidget* sender) {
    int value = 0;
    if (sender == m_snapStepper)
        value = int(m_snapStepper->value());
    else if (!readField(m_snapTextField, kMaxSnapSensitivity, value))
        return;
    m_snapTextField->setText(QString::number(value));
    m_snapStepper->setValue(value);
}

// The disabled controls keep their number, which applyPreferences still stores, with a negative
// sign.
void IAPMiscController::autosaveEnabledChanged() {
    const bool on = m_chkEnableAutosave->isChecked();
    m_autosavePeriod->setEnabled(on);
    m_autosavePeriodStepper->setEnabled(on);
}

void IAPMiscController::snapEnableClick() {
    const bool on = m_chkEnableSnap->isChecked();
    m_snapTextField->setEnabled(on);
    m_snapStepper->setEnabled(on);
}

void IAPMiscController::autoUpdateEnabledChanged() {
    m_autoUpdatesPeriodic->setEnabled(m_chkAutoUpdates->isChecked());
}

int32_t IAPMiscController::applyPreferences() {
    CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return 0;
    IAppDelegate* delegate = IAppDelegate::sharedAppDelegate();
    // The same test as in updateControls: without a valid updater the two controls are hidden and
    // were not filled, so they have nothing to write back.
    if (delegate && delegate->isUpdaterValid()) {
        delegate->setUpdaterAutoChecksForUpdates(m_chkAutoUpdates->isChecked());
        delegate->setUpdaterUpdateCheckInterval(selectedTag(m_autoUpdatesPeriodic));
    }
    settings->APSetShowWelcomeDialog(m_chkShowWelcome->isChecked());
    settings->APSetShowAssistantOnStartup(m_chkShowAssistant->isChecked());
    settings->APSetAnimateLibraryPreview(m_chkAnimateLibrary->isChecked());

    // A field that holds no usable number keeps the stored value; the switch still applies.
    int minutes = int(std::abs(int64_t(settings->APGetAutosaveInterval())) / 60);
    // The result can be ignored because a failed read leaves minutes at the stored amount set just
    // before.
    readField(m_autosavePeriod, kMaxAutosaveMinutes, minutes);
    const int seconds = minutes * 60;
    // Zero has no negative, and a stored 0 would read back as on, so off with 0 minutes becomes
    // -1, which loads as off and 0 minutes. Off with 5 minutes becomes -300.
    settings->APSetAutosaveInterval(m_chkEnableAutosave->isChecked() ? seconds : seconds == 0 ? -1 : -seconds);

    int snap = int(std::abs(int64_t(settings->APGetSnapSensitivity())));
    readField(m_snapTextField, kMaxSnapSensitivity, snap);
    // No special case for zero is needed, since 0 already reads back as off. On with 8 pixels
    // stores 8, off stores -8.
    settings->APSetSnapSensitivity(m_chkEnableSnap->isChecked() ? snap : -snap);

    // With nothing selected the stored value stays, so one that the list does not offer survives
    // OK.
    if (const int dpi = selectedTag(m_DpiForPrintingCombo); dpi != -1)
        settings->APSetPrintDpiForImages(dpi);
    if (const int tool = selectedTag(m_temp3DToolOnSpace); tool != -1)
        settings->APSetDefaultTemp3DTool(tool);
    // Comes last so that documents and library are notified only after the new values are stored.
    applyToOpenDocuments();
    return 0;
}

void IAPMiscController::applyToOpenDocuments() {
    IAppDelegate* delegate = IAppDelegate::sharedAppDelegate();
    if (!delegate)
        return;
    // Asked for once, after the new interval is stored, and then given to each document.
    const int delay = delegate->autosaveDelay();
    for (MyDocument* document : delegate->documents()) {
        document->setAutosaveDelay(delay);
        // A document may have no project, and a project no controller; such a document still gets
        // its autosave delay.
        if (CProject* project = document->getProject())
            if (UIController* controller = project->getUIController())
                controller->updateAll2DViewsSnapSensitivity();
    }
    if (IMainWindow* window = delegate->topMainWindow()) {
        // An attached library belongs to the window, otherwise the floating one is used; either
        // pointer may be null, in which case nobody is told.
        ILibraryController* library =
            window->libraryAttached() ? window->getEmbeddedLibraryController() : delegate->floatingLibraryIfMade();
        if (library)
            library->onAppPreferencesChanged();
    }
}

} // namespace quillo
