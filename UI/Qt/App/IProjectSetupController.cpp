/*
 * Runs the project settings dialog: four tabs of widgets are built, filled from the document's
 * project and written back on OK, or stored as defaults for new projects. The widgets hold the
 * edits until then, so the project's settings are written in one place, applyToProject. The active
 * unit is shared state: lengths typed as text are read and shown through it, so it has to change
 * in step with the texts. A tab is checked when the user leaves it and the shown one again on OK,
 * while a flag keeps an open alert from starting another check.
 */
#include "UI/Qt/App/IProjectSetupController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Commands/Keys/EPropertyKey.h"
#include "Core/Commands/Undo/CUndoActionSetThumbnail.h"
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Products/CNotificationVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Units/CMetrics.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/App/MyDocument.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

// These numbers are the keys under which applyToProject hands values to CCommands. Changing one
// sends the value to a different property.
constexpr EPropertyKey kKeyAuthor = 2;
constexpr EPropertyKey kKeyCopyright = 3;
constexpr EPropertyKey kKeyDescription = 4;
constexpr EPropertyKey kKeySuppressUnits = 35;
constexpr EPropertyKey kKeyCopyContent = 39;
constexpr EPropertyKey kKeyStoreyHeight = 41;
constexpr EPropertyKey kKeyFontSizes = 42;
constexpr EPropertyKey kKeyMeshGeneration = 43;
constexpr EPropertyKey kKeyAreaLabel = 44;
constexpr EPropertyKey kKeyStoreyNames = 45;

QString localized(const char* key) {
    return QString::fromStdString(CXLocalizedString(key));
}

// The size passed includes the terminating zero, so an empty text still sends one byte.
void setText(CCommands* commands, EPropertyKey key, const std::string& text) {
    commands->setDataForKey(nullptr, key, text.c_str(), text.size() + 1);
}

// The tag becomes the button's id in the group, which is what checkedId() and selectTag work with.
// The button gets its parent once the layout is placed in a page.
QRadioButton* addRadio(QButtonGroup* group, QBoxLayout* layout, const char* title, int tag) {
    auto* button = new QRadioButton(localized(title));
    group->addButton(button, tag);
    layout->addWidget(button);
    return button;
}

// A tag that no button carries leaves the selection as it was. setChecked does not emit idClicked,
// so filling the dialog does not run the click handlers.
void selectTag(QButtonGroup* group, int tag) {
    if (QAbstractButton* button = group->button(tag))
        button->setChecked(true);
}

// Looks the entry up by its stored number, not its position; a number not in the list keeps the
// current entry.
void selectData(QComboBox* popup, int tag) {
    const int index = popup->findData(tag);
    if (index >= 0)
        popup->setCurrentIndex(index);
}

// With no current entry the data is an invalid QVariant, which reads as 0. Callers for which 0 is
// a real choice must check for an empty list first, as selectedPrecision does.
int selectedData(const QComboBox* popup) {
    return popup->currentData().toInt();
}

} // namespace

// The order matters here: the tabs create the widgets, the popups get their entries,
// updateControls selects among them, and only then is the tab signal connected, so building and
// filling do not count as the user changing tabs.
IProjectSetupController::IProjectSetupController(MyDocument* document, int initialTab, QWidget* parent)
    : QDialog(parent), m_inspectingDocument(document), m_nInitialTabIndex(initialTab) {
    setObjectName("ProjectSetup");
    setWindowTitle(localized("Project Settings"));
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    m_tabView = new QTabWidget;
    m_tabView->setObjectName("ProjectSetupTabs");
    column->addWidget(m_tabView);
    buildInfoTab();
    buildMeasurementsTab();
    buildPreviewTab();
    buildMiscellaneousTab();

    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton(localized("Help"));
    connect(help, &QPushButton::clicked, this, [] { IAppDelegate::showHelpWithAnchor("project_settings_html"); });
    m_saveAsDefaultButton = new QPushButton(localized("Save as Default"));
    m_saveAsDefaultButton->setObjectName("ProjectSetupSaveAsDefault");
    auto* cancel = new QPushButton(localized("Cancel"));
    cancel->setObjectName("ProjectSetupCancel");
    m_okButton = new QPushButton(localized("OK"));
    m_okButton->setObjectName("ProjectSetupOK");
    m_okButton->setDefault(true);
    buttons->addWidget(help);
    buttons->addWidget(m_saveAsDefaultButton);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_okButton);
    column->addLayout(buttons);
    connect(m_saveAsDefaultButton, &QPushButton::clicked, this, [this] { saveAsDefault(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cancelButton(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { okButton(); });

    // The first predefined scale and the first unit and area label stand until the project's
    // values are filled in.
    for (const CMetrics::PredefinedScale& scale : CMetrics::m_sArrPredefinedScale)
        m_predefinedScalePopup->addItem(QString::fromUtf8(scale.label));
    m_predefinedScalePopup->setCurrentIndex(0);
    selectData(m_metricPopup, 0);
    selectData(m_extendFloorLabelsPopup, 0);
    // Each naming scheme shows the names of the first two levels it gives.
    const auto names = [](int first, int second) {
        return QString::fromStdString(CBuildingStorey::getLocalizedLevelName(first) + ", " +
                                      CBuildingStorey::getLocalizedLevelName(second) + ", ...");
    };
    // The number beside each entry is what is stored as the naming scheme. It is separate from the
    // level numbers, which serve only to make the sample text.
    m_storeyNamesPopup->addItem(names(0, 1), 0);
    m_storeyNamesPopup->addItem(names(0, 2), 1);
    m_storeyNamesPopup->addItem(names(1, 2), 2);
    updateControls();
    connect(m_tabView, &QTabWidget::currentChanged, this, [this](int index) { tabChanged(index); });
    // Ctrl+Tab and Ctrl+Shift+Tab turn the tabs wherever the focus is in the dialog, a pop-up
    // button included, which keeps those keys from the tab widget.
    const auto turn = [this](int step) {
        // Adding the count keeps the left side of % from going negative. With four tabs, a step of
        // -1 from tab 0 gives (0 - 1 + 4) % 4 = 3, and a step of 1 from tab 3 gives 8 % 4 = 0.
        m_tabView->setCurrentIndex((m_tabView->currentIndex() + step + m_tabView->count()) % m_tabView->count());
    };
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, this,
            [turn] { turn(1); });
    // Qt reports Shift+Tab as Key_Backtab, so a sequence with Key_Tab and Shift would not match.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this), &QShortcut::activated, this,
            [turn] { turn(-1); });
}

// --- Building ---

void IProjectSetupController::buildInfoTab() {
    auto* page = new QWidget;
    page->setObjectName("1");
    auto* form = new QFormLayout(page);
    m_author = new QLineEdit;
    m_author->setObjectName("ProjectSetupAuthor");
    m_copyright = new QLineEdit;
    m_copyright->setObjectName("ProjectSetupCopyright");
    m_description = new QPlainTextEdit;
    m_description->setObjectName("ProjectSetupDescription");
    form->addRow(localized("Author:"), m_author);
    form->addRow(localized("Copyright:"), m_copyright);
    form->addRow(localized("Description:"), m_description);
    m_tabView->addTab(page, localized("Project Info"));
}

// Ids 0 and 1 of the scale group mean predefined and custom; checkedId() is compared with these
// numbers throughout the class.
void IProjectSetupController::buildMeasurementsTab() {
    auto* page = new QWidget;
    page->setObjectName("Measurements");
    auto* form = new QFormLayout(page);
    m_metricPopup = new QComboBox;
    m_metricPopup->setObjectName("ProjectSetupUnits");
    // Each entry carries its metric number, which also indexes m_sArrMetric, so entries can be
    // found by unit whatever their position in the popup.
    for (int metric = MILLIMETERS; metric <= LAST_LENGTH_METRIC; ++metric)
        m_metricPopup->addItem(localized(CMetrics::m_sArrMetric[metric].name), metric);
    m_unitsPrecisionPopup = new QComboBox;
    m_unitsPrecisionPopup->setObjectName("ProjectSetupPrecision");
    m_suppressCheck = new QCheckBox(localized("Hide unit names"));
    m_suppressCheck->setObjectName("ProjectSetupSuppressUnits");
    m_extendFloorLabelsPopup = new QComboBox;
    m_extendFloorLabelsPopup->setObjectName("ProjectSetupAreaLabels");
    static const char* const kLabels[] = {"None", "Area", "Width \xC3\x97 Length", "Area / Width \xC3\x97 Length"};
    // The position in kLabels is the stored label type, so reordering the texts would change what
    // saved projects show.
    for (int type = 0; type < 4; ++type)
        m_extendFloorLabelsPopup->addItem(localized(kLabels[type]), type);
    form->addRow(localized("Units:"), m_metricPopup);
    form->addRow(localized("Precision:"), m_unitsPrecisionPopup);
    form->addRow(QString(), m_suppressCheck);
    form->addRow(localized("Room labels:"), m_extendFloorLabelsPopup);

    m_scaleMatrix = new QButtonGroup(this);
    auto* predefinedRow = new QHBoxLayout;
    addRadio(m_scaleMatrix, predefinedRow, "Predefined scale:", 0)->setObjectName("ProjectSetupPredefinedScale");
    m_predefinedScalePopup = new QComboBox;
    m_predefinedScalePopup->setObjectName("ProjectSetupScales");
    predefinedRow->addWidget(m_predefinedScalePopup, 1);
    auto* customRow = new QHBoxLayout;
    addRadio(m_scaleMatrix, customRow, "Custom scale:", 1)->setObjectName("ProjectSetupCustomScale");
    m_customScaleNominator = new QLineEdit;
    m_customScaleNominator->setObjectName("ProjectSetupScaleNominator");
    m_customScaleDenominator = new QLineEdit;
    m_customScaleDenominator->setObjectName("ProjectSetupScaleDenominator");
    customRow->addWidget(m_customScaleNominator, 1);
    customRow->addWidget(new QLabel(":"));
    customRow->addWidget(m_customScaleDenominator, 1);
    form->addRow(localized("Scale:"), predefinedRow);
    form->addRow(QString(), customRow);
    m_adjustFontSizesCheck = new QCheckBox(localized("Text sizes follow the scale"));
    m_adjustFontSizesCheck->setObjectName("ProjectSetupFontSizes");
    form->addRow(QString(), m_adjustFontSizesCheck);
    m_tabView->addTab(page, localized("Measurements"));

    // activated and idClicked come only from the user, not from setCurrentIndex or setChecked, so
    // updateControls can fill these widgets without running the handlers.
    connect(m_metricPopup, &QComboBox::activated, this, [this] { metricAction(); });
    connect(m_unitsPrecisionPopup, &QComboBox::activated, this, [this] { metricPrecisionAction(); });
    connect(m_scaleMatrix, &QButtonGroup::idClicked, this, [this] { scaleTypeAction(); });
    // editingFinished comes on Return and on loss of focus, so a half-typed number is not checked
    // at each key.
    connect(m_customScaleNominator, &QLineEdit::editingFinished, this, [this] { customScaleEditingFinished(); });
    connect(m_customScaleDenominator, &QLineEdit::editingFinished, this, [this] { customScaleEditingFinished(); });
}

void IProjectSetupController::buildPreviewTab() {
    auto* page = new QWidget;
    page->setObjectName("3");
    auto* row = new QHBoxLayout(page);
    auto* choices = new QVBoxLayout;
    // The ids of this group are the thumbnail modes themselves, so a click passes its id straight
    // on as the mode.
    m_thumbnailModeMatrix = new QButtonGroup(this);
    addRadio(m_thumbnailModeMatrix, choices, "Plan", CProject::ETM_Plan)->setObjectName("ProjectSetupPreviewPlan");
    addRadio(m_thumbnailModeMatrix, choices, "3D View", CProject::ETM_3DView)->setObjectName("ProjectSetupPreview3D");
    addRadio(m_thumbnailModeMatrix, choices, "Custom Picture", kCustomPreview)->setObjectName("ProjectSetupPreviewCustom");
    m_browsePreviewButton = new QPushButton(localized("Choose\xE2\x80\xA6"));
    m_browsePreviewButton->setObjectName("ProjectSetupBrowsePreview");
    choices->addWidget(m_browsePreviewButton);
    choices->addStretch(1);
    row->addLayout(choices);
    m_previewImage = new QLabel;
    m_previewImage->setObjectName("ProjectSetupPreviewImage");
    m_previewImage->setFixedSize(160, 160);
    m_previewImage->setAlignment(Qt::AlignCenter);
    row->addWidget(m_previewImage, 1);
    m_tabView->addTab(page, localized("Preview"));
    connect(m_thumbnailModeMatrix, &QButtonGroup::idClicked, this, [this](int mode) { previewTypeAction(mode); });
    connect(m_browsePreviewButton, &QPushButton::clicked, this, [this] { browseButtonAction(); });
}

// The storey height has two widgets, a text that is parsed and a spin box that steps.
// updateStoreyHeightControls keeps them in step, and what is applied is read from the text.
void IProjectSetupController::buildMiscellaneousTab() {
    auto* page = new QWidget;
    page->setObjectName("Miscellaneous");
    auto* form = new QFormLayout(page);
    auto* heightRow = new QHBoxLayout;
    m_storeyHeight = new QLineEdit;
    m_storeyHeight->setObjectName("ProjectSetupStoreyHeight");
    m_storeyHeightStepper = new QDoubleSpinBox;
    m_storeyHeightStepper->setObjectName("ProjectSetupStoreyHeightStepper");
    // The spin box clamps to this range by itself; typed text is not clamped, so
    // getValidStoreyHeightValue checks the same two limits.
    m_storeyHeightStepper->setRange(kMinStoreyHeight, kMaxStoreyHeight);
    // The default of two decimals would round a height kept in metres: 2.4384 would become 2.44.
    m_storeyHeightStepper->setDecimals(6);
    m_storeyHeightStepper->setFixedWidth(22);
    // Without this, valueChanged would come at each key typed into the spin box, and the text
    // beside it would be rewritten half way through a number.
    m_storeyHeightStepper->setKeyboardTracking(false);
    heightRow->addWidget(m_storeyHeight, 1);
    heightRow->addWidget(m_storeyHeightStepper);
    form->addRow(localized("Storey height:"), heightRow);
    m_storeyNamesPopup = new QComboBox;
    m_storeyNamesPopup->setObjectName("ProjectSetupStoreyNames");
    form->addRow(localized("Storey names:"), m_storeyNamesPopup);
    m_representationTypeMatrix = new QButtonGroup(this);
    auto* symbols = new QVBoxLayout;
    // Id 1 is images and 0 outlines, the numbers later passed on as EAutoRepUsage.
    addRadio(m_representationTypeMatrix, symbols, "Images", 1)->setObjectName("ProjectSetupSymbolsImages");
    addRadio(m_representationTypeMatrix, symbols, "Outlines", 0)->setObjectName("ProjectSetupSymbolsOutlines");
    form->addRow(localized("2D symbols:"), symbols);
    m_copyContentToBundle = new QCheckBox(localized("Copy library content into the project"));
    m_copyContentToBundle->setObjectName("ProjectSetupCopyContent");
    m_enableSgCore = new QCheckBox(localized("Model building elements as solids"));
    m_enableSgCore->setObjectName("ProjectSetupSolidKernel");
    form->addRow(QString(), m_copyContentToBundle);
    form->addRow(QString(), m_enableSgCore);
    m_tabView->addTab(page, localized("Miscellaneous"));
    connect(m_storeyHeight, &QLineEdit::editingFinished, this, [this] { storeyHeightEditingFinished(); });
    connect(m_storeyHeightStepper, &QDoubleSpinBox::valueChanged, this, [this] { storeyHeightStepperAction(); });
}

// Null when there is no document, and possibly when the document has no project; callers that use
// the project must test the result.
CProject* IProjectSetupController::project() const {
    return m_inspectingDocument ? m_inspectingDocument->getProject() : nullptr;
}

// An empty list has to be told apart here, because selectedData would give 0 for it, which is also
// the number of the first real precision.
EMetricPrecision IProjectSetupController::selectedPrecision() const {
    return m_unitsPrecisionPopup->currentIndex() >= 0 ? EMetricPrecision(selectedData(m_unitsPrecisionPopup))
                                                      : DEFAULT_PRECISION;
}

// --- Filling ---

void IProjectSetupController::updateControls() {
    CProject* target = project();
    if (!target)
        return;
    m_author->setText(QString::fromStdString(target->getAuthor()));
    m_copyright->setText(QString::fromStdString(target->getCopyright()));
    m_description->setPlainText(QString::fromStdString(target->getDescription()));
    // Anything stored that is not a length unit is shown as millimetres. The active unit is set
    // before the precision list and the storey height are filled, since both are worked out from
    // it.
    m_activeMetric = isLengthMetric(target->getDefaultMetricIndex()) ? target->getDefaultMetricIndex() : MILLIMETERS;
    selectData(m_metricPopup, m_activeMetric);
    updateUnitPrecisionControl(target->getFormattingPrecision());
    selectData(m_extendFloorLabelsPopup, target->getDefaultAreaLabelType());
    m_suppressCheck->setChecked(target->getSuppressUnits());
    m_adjustFontSizesCheck->setChecked(target->getScaleDependentFontSizes());

    const bool custom = target->isCustomScaleSet();
    selectTag(m_scaleMatrix, custom ? 1 : 0);
    m_customScaleNominator->setEnabled(custom);
    m_customScaleDenominator->setEnabled(custom);
    m_predefinedScalePopup->setEnabled(!custom);
    if (custom) {
        // The two parts of a custom scale are kept as texts and shown as stored, which lets
        // applyScale later compare them letter for letter.
        m_customScaleNominator->setText(QString::fromStdString(target->getScaleNominator()));
        m_customScaleDenominator->setText(QString::fromStdString(target->getScaleDenominator()));
    } else {
        float scale = 0.0f;
        // When no single scale can be read, or the one read equals none of the six entries
        // exactly, the popup keeps its current entry.
        if (target->getCommands(true)->getValueForKey(nullptr, kKeyDrawingScale, &scale))
            for (int i = 0; i < 6; ++i)
                if (CMetrics::m_sArrPredefinedScale[i].scale == scale) {
                    m_predefinedScalePopup->setCurrentIndex(i);
                    break;
                }
    }

    // The dialog makes its own image object, so picking another picture leaves the project's alone
    // until OK. This comes before the preview is drawn, because custom mode draws m_customImage.
    if (target->getThumbnailImage())
        m_customImage = std::make_shared<CXImage>(*target->getThumbnailImage());
    updatePreviewWithMode(target->getThumbnailMode());

    // A stored height that is not a number is not shown: OK then leaves it as it is.
    const float height = target->getDefaultStoreyHeight();
    if (std::isfinite(height))
        updateStoreyHeightControls(height);
    else
        m_storeyHeight->clear();

    selectData(m_storeyNamesPopup, target->getDefaultStoreyNames());
    // Any value other than 1 counts as outlines. applyToProject reads the stored value in the same
    // way when it decides whether the choice has changed.
    selectTag(m_representationTypeMatrix, target->getUseAutoRepresentations() == 1 ? 1 : 0);
    m_copyContentToBundle->setChecked(target->getCopyContentToBundle());
    m_enableSgCore->setChecked(target->getMeshGenerationMode() == 1);
    if (m_nInitialTabIndex >= 0 && m_nInitialTabIndex < m_tabView->count()) {
        // The starting tab is not a move by the user, so it must neither be checked nor be counted
        // in the statistics. An index outside the tabs keeps the current one.
        const QSignalBlocker quiet(m_tabView);
        m_tabView->setCurrentIndex(m_nInitialTabIndex);
    }
    // From here on tabChanged takes this as the tab being left, so it has to match what is on
    // screen.
    m_shownTab = m_tabView->currentIndex();
}

// --- Units and precision ---

void IProjectSetupController::updateUnitPrecisionControl(EMetricPrecision precision) {
    m_unitsPrecisionPopup->clear();
    const CMetrics::MetricDescription& row = CMetrics::m_sArrMetric[m_activeMetric];
    // A row may hold fewer than PRECISION_COUNT entries; a step of 0 marks its end.
    for (int i = 0; i < CMetrics::PRECISION_COUNT && row.precisions[i].step != 0; ++i)
        m_unitsPrecisionPopup->addItem(localized(row.precisions[i].label), i);
    const int index = CMetrics::getUnitPrecisionIndex(m_activeMetric, precision);
    // If the precision has no index in this unit, the first entry stays current, as it became so
    // when it was added to the empty list.
    if (index >= 0)
        selectData(m_unitsPrecisionPopup, index);
}

// Moves the height text and the precision from the old unit to the new one. Picking the same unit
// again changes nothing.
void IProjectSetupController::metricAction() {
    const EMetric old = m_activeMetric;
    const int chosen = selectedData(m_metricPopup);
    if (!isLengthMetric(chosen) || chosen == old)
        return;
    double height = 0.0;
    // The text is read before the active unit changes, since it may carry no unit name: 2500 typed
    // under millimetres is 2.5 m, and must not be read as 2500 of the new unit.
    const bool parsed = CMetrics::metricStrToNativeUnits(m_storeyHeight->text().toStdString(), old, &height);
    // The precision keeps its distance from the unit's own.
    const int delta = int(selectedPrecision()) - CMetrics::m_sArrMetric[old].defaultPrecision;
    const EMetricPrecision precision = CMetrics::getUnitPrecisionFromDelta(EMetric(chosen), delta);
    m_activeMetric = EMetric(chosen);
    // The list is rebuilt before the height is written, because the height is formatted with the
    // precision selected in it. A height that did not parse keeps its text.
    updateUnitPrecisionControl(precision);
    if (parsed)
        updateStoreyHeightControls(float(height));
}

// Reads the height back from the text and writes it again with the new number of digits. Text that
// does not parse is left for the checks to report.
void IProjectSetupController::metricPrecisionAction() {
    double height = 0.0;
    if (CMetrics::metricStrToNativeUnits(m_storeyHeight->text().toStdString(), m_activeMetric, &height))
        updateStoreyHeightControls(float(height));
}

// Writes one height to both the text and the spin box, using the current unit, precision and unit
// name choice. Those three have to be up to date before the call.
void IProjectSetupController::updateStoreyHeightControls(float metres) {
    const EMetricFlags flags = m_suppressCheck->isChecked() ? NO_METRIC_FLAGS : WITH_UNIT;
    m_storeyHeight->setText(QString::fromStdString(CMetrics::toMetricStr(metres, m_activeMetric, selectedPrecision(), flags)));
    // setValue would otherwise emit valueChanged, which calls storeyHeightStepperAction and so
    // comes back into this method.
    const QSignalBlocker quiet(m_storeyHeightStepper);
    // The arrows move by the increment of the chosen unit and precision, so the step has to be set
    // again whenever either changes.
    m_storeyHeightStepper->setSingleStep(CMetrics::getEffectiveBaseIncrement(m_activeMetric, selectedPrecision(), false));
    m_storeyHeightStepper->setValue(metres);
}

// The spin box has already applied its step and limits; this carries the result into the text.
void IProjectSetupController::storeyHeightStepperAction() {
    updateStoreyHeightControls(float(m_storeyHeightStepper->value()));
}

// --- Validation ---

void IProjectSetupController::alert(const std::string& message, const std::string& informative) {
    m_validating = true;
    IAlert::run(this, {CXLocalizedString(message.c_str()), CXLocalizedString(informative.c_str()), {}, true});
    m_validating = false;
}

// Both numbers must parse in the active unit and be above zero. The denominator is not read if the
// nominator fails, so the two results may be used only when this returns true. Failure has already
// been shown to the user.
bool IProjectSetupController::getValidScaleValues(double& nominator, double& denominator) {
    const bool valid =
        CMetrics::metricStrToNativeUnits(m_customScaleNominator->text().toStdString(), m_activeMetric, &nominator) &&
        CMetrics::metricStrToNativeUnits(m_customScaleDenominator->text().toStdString(), m_activeMetric, &denominator) &&
        nominator > 0.0 && denominator > 0.0;
    if (!valid)
        alert("Incorrect scale values", "Please stick to positive numbers.");
    return valid;
}

// Both limits are allowed values themselves. Each failure raises its own alert before returning
// false, so callers need not report it again.
bool IProjectSetupController::getValidStoreyHeightValue(double& height) {
    if (!CMetrics::metricStrToNativeUnits(m_storeyHeight->text().toStdString(), m_activeMetric, &height)) {
        alert("Incorrect storey height value", "Incorrect storey height value");
        return false;
    }
    if (height < double(kMinStoreyHeight)) {
        alert("Incorrect storey height value", "Storey height value you entered is too small.");
        return false;
    }
    if (height > double(kMaxStoreyHeight)) {
        alert("Incorrect storey height value", "Storey height value you entered is too large.");
        return false;
    }
    return true;
}

// Only two tabs hold text that can be wrong: Measurements, and there only with a custom scale
// chosen, and Miscellaneous. The parsed numbers are dropped, since only the verdict is needed.
bool IProjectSetupController::checkTabValid(int tab) {
    double a = 0.0, b = 0.0;
    if (tab == kTabMeasurements && m_scaleMatrix->checkedId() == 1)
        return getValidScaleValues(a, b);
    if (tab == kTabMiscellaneous)
        return getValidStoreyHeightValue(a);
    return true;
}

bool IProjectSetupController::checkCurrentTabValid() {
    return checkTabValid(m_shownTab);
}

// The signal comes after the page has changed, so the tab to check is the remembered one, not
// index. Going from Miscellaneous (3) to Project Info (0) with too large a height raises the alert
// and then turns back to 3.
void IProjectSetupController::tabChanged(int index) {
    if (m_validating)
        return;
    if (!checkTabValid(m_shownTab)) {
        // Turning back emits currentChanged again; the flag makes that inner call return at once.
        // It is set afresh because alert has cleared it by now.
        m_validating = true;
        m_tabView->setCurrentIndex(m_shownTab);
        m_validating = false;
        return;
    }
    m_shownTab = index;
    // These names follow the order in which the tabs were added. They are fixed words for the
    // statistics, unlike the localized titles.
    static const char* const kTabNames[] = {"Proj Info", "Measurements", "Proj Icon", "Miscellaneous"};
    if (index >= 0 && index < 4)
        CStatisticsCollector::collectCustomEvent("Project Settings Tab Changed", "Tab", kTabNames[index]);
}

// A good value is written back in the standard form for the unit and precision, which also brings
// the spin box up to date.
void IProjectSetupController::storeyHeightEditingFinished() {
    if (m_validating)
        return;
    double height = 0.0;
    if (getValidStoreyHeightValue(height))
        updateStoreyHeightControls(float(height));
    else
        QTimer::singleShot(0, m_storeyHeight, [field = m_storeyHeight] { field->setFocus(); });
}

// With a predefined scale chosen, the two texts are not used and may hold anything.
void IProjectSetupController::customScaleEditingFinished() {
    if (m_validating || m_scaleMatrix->checkedId() != 1)
        return;
    double a = 0.0, b = 0.0;
    if (!getValidScaleValues(a, b)) {
        // Both fields share this handler, and sender() tells which one was being edited, so the
        // focus goes back there.
        QLineEdit* field = qobject_cast<QLineEdit*>(sender());
        if (field)
            QTimer::singleShot(0, field, [field] { field->setFocus(); });
    }
}

// --- Scale and preview ---

void IProjectSetupController::scaleTypeAction() {
    const bool custom = m_scaleMatrix->checkedId() == 1;
    if (custom)
        setupNominatorDominatorWithPredefinedScale();
    m_customScaleNominator->setEnabled(custom);
    m_customScaleDenominator->setEnabled(custom);
    m_predefinedScalePopup->setEnabled(!custom);
}

// Two filled fields are the user's own and are kept; if either is empty, both are replaced. A
// label such as 1:50 has its colon at position 1, giving 1 and 50, and a label without a colon
// changes nothing.
void IProjectSetupController::setupNominatorDominatorWithPredefinedScale() {
    if (!m_customScaleNominator->text().isEmpty() && !m_customScaleDenominator->text().isEmpty())
        return;
    const QString title = m_predefinedScalePopup->currentText();
    const int colon = title.indexOf(':');
    if (colon < 0)
        return;
    m_customScaleNominator->setText(title.left(colon).trimmed());
    m_customScaleDenominator->setText(title.mid(colon + 1).trimmed());
}

// Only stores the picture; drawing it is left to the caller, and the project gets it on OK.
void IProjectSetupController::setCustomImage(std::shared_ptr<CXImage> image) {
    m_customImage = std::move(image);
}

// Selects the button for the mode and draws its picture: the dialog's own image for custom mode, a
// newly generated thumbnail for the others. It serves both the first filling and later clicks.
void IProjectSetupController::updatePreviewWithMode(int mode) {
    if (!m_inspectingDocument)
        return;
    selectTag(m_thumbnailModeMatrix, mode);
    std::shared_ptr<CXImage> picture =
        mode == kCustomPreview ? m_customImage : m_inspectingDocument->generateThumbnailWithMode(mode, 512, 512);
    const QImage icon =
        MyDocument::makeIconWithThumbnail(MyDocument::imageOf(picture.get()), m_inspectingDocument->fileType());
    // A null icon empties the label. Otherwise the icon is fitted into the label's 160 by 160
    // without distortion, so one of 512 by 256 is drawn at 160 by 80.
    m_previewImage->setPixmap(icon.isNull() ? QPixmap()
                                            : QPixmap::fromImage(icon.scaled(m_previewImage->size(), Qt::KeepAspectRatio,
                                                                             Qt::SmoothTransformation)));
    m_browsePreviewButton->setEnabled(mode == kCustomPreview);
}

void IProjectSetupController::previewTypeAction(int mode) {
    updatePreviewWithMode(mode);
}

// Everything that can fail is done before the stored picture changes, so a bad file leaves both
// the earlier picture and its preview in place.
bool IProjectSetupController::loadCustomImage(const std::string& path) {
    auto image = std::make_shared<CXImage>();
    if (!image->initWithContentsOfFile(path) || image->getSize().width <= 0 || image->getSize().height <= 0)
        return false;
    const QImage icon = MyDocument::makeIconWithThumbnail(MyDocument::imageOf(image.get()),
                                                          m_inspectingDocument ? m_inspectingDocument->fileType() : "");
    // A file can load and still give no drawable icon, so this is tested as well as the size.
    if (icon.isNull())
        return false;
    // The move leaves image empty, which is why the icon was made from it beforehand.
    setCustomImage(std::move(image));
    m_previewImage->setPixmap(
        QPixmap::fromImage(icon.scaled(m_previewImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return true;
}

// Opens the file dialog without waiting for it; the choice arrives later through fileSelected, and
// the dialog deletes itself on closing. Missing settings mean no starting folder and nothing
// remembered.
void IProjectSetupController::browseButtonAction() {
    CSettings* settings = CSettings::getSingleton();
    const QString folder = settings ? QString::fromStdString(settings->APGetLastImageImportDir()) : QString();
    QStringList patterns;
    // The filter follows the image formats Qt can read here: png and jpg would give Images (*.png
    // *.jpg).
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << "*." + QString::fromLatin1(format);
    auto* panel = new QFileDialog(this, localized("Choose Project Preview"), folder,
                                  localized("Images") + " (" + patterns.join(' ') + ")");
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setLabelText(QFileDialog::Accept, localized("Choose"));
    connect(panel, &QFileDialog::fileSelected, this, [this, panel](const QString& file) {
        // The folder is remembered whether or not the picture then loads, so the next search
        // starts in the same place.
        const std::string chosenFolder = panel->directory().absolutePath().toStdString();
        if (CSettings* store = CSettings::getSingleton(); store && !chosenFolder.empty())
            store->APSetLastImageImportDir(chosenFolder);
        loadCustomImage(file.toStdString());
    });
    panel->open();
}

// --- Applying ---

void IProjectSetupController::applyScale(CProject* target) {
    CCommands* commands = target->getCommands(true);
    float oldScale = 0.0f;
    // Plan and elevation drawn at different scales are the user's own arrangement: left alone.
    if (!commands->getValueForKey(nullptr, kKeyDrawingScale, &oldScale))
        return;
    float newScale = oldScale;
    if (m_scaleMatrix->checkedId() == 0) {
        const int index = m_predefinedScalePopup->currentIndex();
        // An index outside the six entries falls back to the first scale, so the table is not read
        // out of bounds.
        newScale = CMetrics::m_sArrPredefinedScale[index >= 0 && index < 6 ? index : 0].scale;
        commands->useProjectCustomScale(false);
        if (newScale != oldScale)
            commands->setValueForKey(nullptr, kKeyDrawingScale, newScale);
    } else {
        double a = 0.0, b = 0.0;
        // The check comes before the project is switched to a custom scale, so bad values leave
        // its scale settings untouched.
        if (!getValidScaleValues(a, b))
            return;
        const std::string nominator = m_customScaleNominator->text().toStdString();
        const std::string denominator = m_customScaleDenominator->text().toStdString();
        // The texts are compared, not the numbers, so 100 and 100.0 count as different and the new
        // wording is stored.
        const bool changed = nominator != target->getScaleNominator() || denominator != target->getScaleDenominator();
        commands->useProjectCustomScale(true);
        if (changed) {
            commands->setProjectCustomScale(nominator, denominator);
            // The resulting scale is read back from the plan view after the command has run.
            // Without a plan view newScale still equals oldScale, and the visitor below is not
            // run.
            if (const CViewContext* plan = target->getViewContext(PLAN_VIEW))
                newScale = plan->getTargetScale();
        }
    }
    // The visitor needs the scale before and after, which is why oldScale was read before any
    // command ran.
    if (newScale != oldScale) {
        CTargetScaleDependedChangerVisitor visitor(target, oldScale, newScale);
        target->visitAll(&visitor, CVisitor::kBeforeChildren, -1);
    }
}

// With apply true the widgets go to the project as one undo step; with false they go to the
// settings as defaults, and the project is not touched. A false result means that nothing was
// written to either.
bool IProjectSetupController::applyToProject(bool apply) {
    CProject* target = project();
    const std::string author = m_author->text().toStdString();
    const std::string copyright = m_copyright->text().toStdString();
    const std::string description = m_description->toPlainText().toStdString();
    const bool suppress = m_suppressCheck->isChecked();
    const int metricTag = selectedData(m_metricPopup);
    // The popup's unit becomes the active one before any text is parsed below, so the numbers are
    // read in the unit that is saved with them.
    if (isLengthMetric(metricTag))
        m_activeMetric = EMetric(metricTag);
    const bool custom = m_scaleMatrix->checkedId() == 1;
    const int symbols = m_representationTypeMatrix->checkedId() == 1 ? 1 : 0;
    const int precision = selectedPrecision();
    const int areaLabel = selectedData(m_extendFloorLabelsPopup);
    const int mode = m_thumbnailModeMatrix->checkedId();
    const bool copyContent = m_copyContentToBundle->isChecked();
    const bool solids = m_enableSgCore->isChecked();
    const int storeyNames = selectedData(m_storeyNamesPopup);

    if (!apply) {
        // What becomes the default of every new project is checked as OK checks it: a height
        // that does not parse would otherwise be stored as 0.
        double height = 0.0, a = 0.0, b = 0.0;
        // The height is checked first and the scale only if it is custom, so the user gets one
        // alert at a time. Nothing has been stored yet at this point.
        if (!getValidStoreyHeightValue(height) || (custom && !getValidScaleValues(a, b)))
            return false;
        CSettings* settings = CSettings::getSingleton();
        if (!settings)
            return false;
        settings->APSetNewProjCopyright(copyright);
        settings->APSetSuppressUnits(suppress);
        settings->APSetMeasurementUnits(m_activeMetric);
        settings->APSetFormattingPrecision(precision);
        settings->APSetAreaLabelType(areaLabel);
        settings->APSetCustomScaleSet(custom);
        if (custom) {
            settings->APSetCustomScaleNominator(m_customScaleNominator->text().toStdString());
            settings->APSetCustomScaleDenominator(m_customScaleDenominator->text().toStdString());
        } else {
            const int index = m_predefinedScalePopup->currentIndex();
            settings->APSetPredefinedScale(CMetrics::m_sArrPredefinedScale[index >= 0 && index < 6 ? index : 0].scale);
        }
        // A custom picture belongs to one project: the default keeps what it was.
        if (mode >= 0 && mode <= 3 && mode != kCustomPreview)
            settings->APSetThumbnailMode(mode);
        settings->APSetDefaultStoreyHeight(float(height));
        settings->APSetDefaultStoreyNames(storeyNames);
        settings->APSetAutoCapturedRepresentations(symbols == 1);
        settings->APSetSaveContentWithProjects(copyContent);
        settings->APSetDefaultMeshGenerationMethod(solids ? 1 : 0);
        collectStatisticsWithExitCode(2);
        return true;
    }

    // Checking the shown tab is enough, since tabChanged does not let the user leave a tab that
    // fails. With a false result okButton keeps the dialog open.
    if (!target || !checkCurrentTabValid())
        return false;
    double height = 0.0;
    // The height is parsed again without alerts, because the check above covers it only while its
    // own tab is shown.
    const bool heightParsed =
        CMetrics::metricStrToNativeUnits(m_storeyHeight->text().toStdString(), m_activeMetric, &height) &&
        height >= double(kMinStoreyHeight) && height <= double(kMaxStoreyHeight);

    CCommands* commands = target->getCommands(true);
    UIController* controller = target->getUIController();
    CUndoManager* undo = commands->getUndoManager();
    // Everything up to endUndoGrouping becomes a single undo step. No return may be added in
    // between, or the group would stay open.
    undo->beginUndoGrouping();
    setText(commands, kKeyAuthor, author);
    setText(commands, kKeyCopyright, copyright);
    setText(commands, kKeyDescription, description);
    commands->setProjectMetricIndex(m_activeMetric);
    commands->setValueForKey(nullptr, nullptr, kKeyFormattingPrecision, precision);
    commands->setValueForKey(nullptr, nullptr, kKeyAreaLabel, areaLabel);
    commands->setValueForKey(nullptr, nullptr, kKeySuppressUnits, suppress ? 1 : 0);
    commands->setValueForKey(nullptr, nullptr, kKeyFontSizes, m_adjustFontSizesCheck->isChecked() ? 1 : 0);
    applyScale(target);
    // A custom picture is always passed on, as the image may be new even when the mode is not. The
    // other modes count only when changed, and mode > 0 also leaves out the -1 that checkedId()
    // gives when no button is selected.
    if (mode == kCustomPreview || (mode > 0 && mode != target->getThumbnailMode()))
        CUndoActionSetThumbnail::perform(target, mode, mode == kCustomPreview ? m_customImage : nullptr);
    // A height that does not parse (possible only while another tab is shown) changes nothing.
    if (heightParsed)
        commands->setValueForKey(nullptr, kKeyStoreyHeight, float(height));
    // Switching the kind of symbols also resets every product's own: only a change does it.
    if (symbols != (target->getUseAutoRepresentations() == 1 ? 1 : 0))
        commands->setProjectAutoRepUsage(EAutoRepUsage(symbols));
    commands->setValueForKey(nullptr, nullptr, kKeyStoreyNames, storeyNames);
    commands->setValueForKey(nullptr, nullptr, kKeyCopyContent, copyContent ? 1 : 0);
    commands->setValueForKey(nullptr, nullptr, kKeyMeshGeneration, solids ? 1 : 0);
    undo->setActionName("Set Project Info");
    undo->endUndoGrouping(true);
    // The interface is refreshed once, after the group is closed, so it shows all the changes
    // together.
    if (controller)
        controller->updateUserInterface(true, true);
    collectStatisticsWithExitCode(0);
    return true;
}

// The code is a position in kResults: 0 for OK, 1 for Cancel, 2 for saving the defaults. Other
// codes are ignored.
void IProjectSetupController::collectStatisticsWithExitCode(int code) {
    static const char* const kResults[] = {"Ok", "Cancel", "Save as Default"};
    if (code >= 0 && code < 3)
        CStatisticsCollector::collectCustomEvent("Project Settings Work Result", "Result Status", kResults[code]);
}

// The dialog closes only if the values were applied; after an alert it stays open with the user's
// input in place.
void IProjectSetupController::okButton() {
    if (applyToProject(true))
        done(QDialog::Accepted);
}

// The edits were held in the widgets, so there is nothing to take back from the project. Defaults
// already stored with Save as Default remain.
void IProjectSetupController::cancelButton() {
    collectStatisticsWithExitCode(1);
    done(QDialog::Rejected);
}

// The dialog stays open whatever the result, so the user can still apply the same values to this
// project or cancel.
void IProjectSetupController::saveAsDefault() {
    applyToProject(false);
}

} // namespace quillo
