/*
 * Holds the printer, paper size and margins chosen for printing and keeps a form of widgets in
 * step with them. The paper size is kept in millimetres and the margins in points; the fields show
 * both in the units given by the metric controller. Input goes from a widget's handler to a
 * setter, and an accepted change ends in changed(), which refreshes the widgets and then runs the
 * callback. While updateControls() writes to the widgets it raises m_updating, so its own changes
 * do not come back as input.
 */
#include "UI/Qt/Printing/IPrinterController.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/Printing/IMetricController.h"
#include "UI/Qt/Printing/IPageOrientationButton.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quillo {

using zelkcore::CPrintInfo;

namespace {

bool positive(double value) { return std::isfinite(value) && value > 0.0; }

// Turns a negative, infinite or NaN margin into 0, so that the sums and std::max() calls below
// work on finite values.
float sound(float margin) { return std::isfinite(margin) && margin > 0.0f ? margin : 0.0f; }

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kDefaultMarginMm = 10.0;

QString localized(const char* key) { return QString::fromStdString(CXLocalizedString(key)); }

// A length typed in a field, with or without its unit's name; NaN when it reads as no number.
double readLength(const QString& text) {
    // "210 mm" and "210" both give 210, which lets the fields' own formatted text be read back.
    // The user's locale is tried first, so "8,5" works where the comma is the decimal sign; the C
    // locale is the second try.
    QString number = text.trimmed();
    number.remove(QRegularExpression("\\s*[A-Za-z\"']+$"));
    bool ok = false;
    double value = QLocale().toDouble(number, &ok);
    if (!ok)
        value = QLocale::c().toDouble(number, &ok);
    return ok ? value : std::nan("");
}

} // namespace

// The order matters: a paper's index here is also its row in the paper list built by
// createControls().
const std::vector<IPrinterController::Paper>& IPrinterController::predefinedPapers() {
    static const std::vector<Paper> papers = {
        {"A3", 297, 420},
        {"A4", 210, 297},
        {"A5", 148, 210},
        {"B5", 176, 250},
        {"Envelope #10", 105, 241},
        {"Envelope Choukei 3", 120, 235},
        {"Envelope DL", 110, 220},
        {"JIS B5", 182, 257},
        {"ROC 16K", 197, 273},
        {"Super B/A3", 330, 483},
        {"Tabloid", 279, 432},
        {"Tabloid Oversize", 305, 457},
        {"US Legal", 216, 356},
        {"US Letter", 216, 279},
    };
    return papers;
}

// Matches either orientation, with half a millimetre of slack on each side because the table holds
// whole millimetres. US Letter computed from inches, 215.9 by 279.4, differs from 216 by 279 by
// 0.1 and 0.4 and is still found. Returns -1 when no paper fits.
int IPrinterController::findPredefinedPaper(const QSizeF& sizeMm) {
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 0.5; };
    const std::vector<Paper>& papers = predefinedPapers();
    for (size_t i = 0; i < papers.size(); ++i) {
        const Paper& paper = papers[i];
        if ((near(paper.width, sizeMm.width()) && near(paper.height, sizeMm.height())) ||
            (near(paper.width, sizeMm.height()) && near(paper.height, sizeMm.width())))
            return int(i);
    }
    return -1;
}

// The list always has an entry: kAnyPrinter is added when the system reports no printers.
QStringList IPrinterController::printerNames() {
    QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty())
        names << QString::fromLatin1(kAnyPrinter);
    return names;
}

QString IPrinterController::printerPreferencesProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("system-config-printer"));
}

// Returns false when the tool is not installed or could not be started; the tool runs detached
// from this process.
bool IPrinterController::openPrinterPreferences() {
    const QString program = printerPreferencesProgram();
    return !program.isEmpty() && QProcess::startDetached(program, {});
}

// Keeps the pointer to the metric controller, which must outlive its use here. A stored printer
// that is no longer available gives way to the first one listed. This ends in updateControls()
// rather than changed(), so loading the stored state does not run the callback.
void IPrinterController::initializeWithMetricController(IMetricController* metricController,
                                                        const CPrintInfo& stored) {
    m_metricController = metricController;
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    const QString wanted = QString::fromStdString(stored.printerName);
    if (printers.isEmpty())
        m_printerName = kAnyPrinter;
    else if (printers.contains(wanted))
        m_printerName = stored.printerName;
    else
        m_printerName = printers.front().toStdString();
    // Without a printer (printing to a file) the paper keeps a margin a desk printer could print.
    CPrintInfo::Margins usual{float(kDefaultMarginMm * kPointsPerMm), float(kDefaultMarginMm * kPointsPerMm),
                              float(kDefaultMarginMm * kPointsPerMm), float(kDefaultMarginMm * kPointsPerMm)};
    if (!printers.isEmpty()) {
        // The printer's least and usual margins, as it reports them for its default paper.
        QPrinter printer(QPrinterInfo::printerInfo(QString::fromStdString(m_printerName)));
        const QPageLayout layout = printer.pageLayout();
        const double toPoints = layout.units() == QPageLayout::Point ? 1.0 : kPointsPerMm;
        const auto inPoints = [toPoints](const QMarginsF& m) {
            return CPrintInfo::Margins{sound(float(m.left() * toPoints)), sound(float(m.right() * toPoints)),
                                       sound(float(m.top() * toPoints)), sound(float(m.bottom() * toPoints))};
        };
        // The minimums have to be known before the margins are chosen below, as each margin is
        // raised to at least its minimum.
        m_minMargins = inPoints(layout.minimumMargins());
        const CPrintInfo::Margins reported = inPoints(layout.margins());
        // A printer that reports all margins as zero leaves the 10 mm default, about 28.3 points,
        // in place.
        if (reported.left + reported.right + reported.top + reported.bottom > 0.0f)
            usual = reported;
    }
    m_customPageSizeMode = stored.customPageSizeMode;
    // A record with neither paper nor margins was never printed: its sheets are new and take the
    // paper's printable margins rather than none.
    const bool paper = positive(stored.pageSize.width) && positive(stored.pageSize.height);
    const CPrintInfo::Margins& kept = stored.margins;
    // Zero margins stored along with a valid paper size are kept as a choice, subject to the
    // minimums; only when the paper is missing too do the usual margins replace them.
    const bool fresh = !paper && sound(kept.left) + sound(kept.right) + sound(kept.top) + sound(kept.bottom) == 0.0f;
    if (paper)
        m_paperSizeMm = QSizeF(stored.pageSize.width, stored.pageSize.height);
    else
        m_paperSizeMm = QSizeF(210.0, 297.0);
    const CPrintInfo::Margins& chosen = fresh ? usual : kept;
    m_margins.left = std::max(sound(chosen.left), m_minMargins.left);
    m_margins.right = std::max(sound(chosen.right), m_minMargins.right);
    m_margins.top = std::max(sound(chosen.top), m_minMargins.top);
    m_margins.bottom = std::max(sound(chosen.bottom), m_minMargins.bottom);
    resetMarginsToMinimumIfOverlapped();
    updateControls();
}

// Raises margins that are now too small and leaves larger ones alone. The widgets keep their old
// ranges until the next updateControls().
void IPrinterController::setMinMarginValues(const CPrintInfo::Margins& margins) {
    m_minMargins = {sound(margins.left), sound(margins.right), sound(margins.top), sound(margins.bottom)};
    m_margins.left = std::max(m_margins.left, m_minMargins.left);
    m_margins.right = std::max(m_margins.right, m_minMargins.right);
    m_margins.top = std::max(m_margins.top, m_minMargins.top);
    m_margins.bottom = std::max(m_margins.bottom, m_minMargins.bottom);
    resetMarginsToMinimumIfOverlapped();
}

// Treats the two directions separately, so margins that use up the width leave top and bottom
// untouched. A sum equal to the paper's side counts as overlap too, since no printable area would
// remain.
void IPrinterController::resetMarginsToMinimumIfOverlapped() {
    const QSizeF paper = pageSize();
    if (double(m_margins.left) + m_margins.right >= paper.width()) {
        m_margins.left = m_minMargins.left;
        m_margins.right = m_minMargins.right;
    }
    if (double(m_margins.top) + m_margins.bottom >= paper.height()) {
        m_margins.top = m_minMargins.top;
        m_margins.bottom = m_minMargins.bottom;
    }
}

QSizeF IPrinterController::pageSize() const { return convertSizeFromMmToPixels(m_paperSizeMm); }

QSizeF IPrinterController::printablePageSize() const {
    const QSizeF paper = pageSize();
    return QSizeF(paper.width() - m_margins.left - m_margins.right, paper.height() - m_margins.top - m_margins.bottom);
}

// In custom mode the name is kCustomPageSize even if the size happens to equal a listed paper. The
// name returned is the untranslated one.
QString IPrinterController::selectedPaperName() const {
    const int index = m_customPageSizeMode ? -1 : findPredefinedPaper(m_paperSizeMm);
    return index < 0 ? QString::fromLatin1(kCustomPageSize) : QString::fromLatin1(predefinedPapers()[size_t(index)].name);
}

// Writes the size in millimetres, the unit initializeWithMetricController() reads it in.
// kAnyPrinter is saved as an empty name, and the margins in the record are not touched.
void IPrinterController::initPrintInfoForSave(CPrintInfo* info) const {
    if (!info)
        return;
    info->printerName = m_printerName == kAnyPrinter ? std::string() : m_printerName;
    info->customPageSizeMode = m_customPageSizeMode;
    info->pageSize = {float(m_paperSizeMm.width()), float(m_paperSizeMm.height())};
}

bool IPrinterController::selectPaper(int index) {
    const std::vector<Paper>& papers = predefinedPapers();
    if (index < 0 || size_t(index) >= papers.size())
        return false;
    // The orientation is read before the size is overwritten, so a new paper keeps it: going from
    // A4 lying to A3 gives 420 by 297.
    const bool landscape = isLandscape();
    const Paper& paper = papers[size_t(index)];
    m_paperSizeMm = landscape ? QSizeF(paper.height, paper.width) : QSizeF(paper.width, paper.height);
    m_customPageSizeMode = false;
    m_margins.left = std::max(m_margins.left, m_minMargins.left);
    m_margins.right = std::max(m_margins.right, m_minMargins.right);
    m_margins.top = std::max(m_margins.top, m_minMargins.top);
    m_margins.bottom = std::max(m_margins.bottom, m_minMargins.bottom);
    // Margins that fitted the old sheet may use up a smaller one, so the check runs against the
    // new size.
    resetMarginsToMinimumIfOverlapped();
    changed();
    return true;
}

// Only the mode changes; the size stays, so the fields open for editing with the current paper's
// measures.
void IPrinterController::selectCustomPageSize() {
    m_customPageSizeMode = true;
    changed();
}

// About 2.835 points per unit for millimetres and 72 for inches; millimetres are used while no
// metric controller is set.
double IPrinterController::pointsPerPaperUnit() const {
    return IMetricController::metricToPixelKoeff(m_metricController ? m_metricController->customPageSizeMetric()
                                                                    : IMetricController::kMillimetres);
}

double IPrinterController::pointsPerMarginUnit() const {
    return IMetricController::metricToPixelKoeff(m_metricController ? m_metricController->marginMetric()
                                                                    : IMetricController::kMillimetres);
}

// Takes the sides in the paper unit. Unlike selectPaper(), it refuses a sheet that the margins
// would use up instead of lowering the margins. In inches, 8.5 by 11 becomes 612 by 792 points and
// is stored as 215.9 by 279.4 mm.
bool IPrinterController::setCustomPageSize(double width, double height) {
    if (!positive(width) || !positive(height))
        return false;
    const QSizeF points(width * pointsPerPaperUnit(), height * pointsPerPaperUnit());
    if (points.width() <= double(m_margins.left) + m_margins.right ||
        points.height() <= double(m_margins.top) + m_margins.bottom)
        return false;
    m_paperSizeMm = convertSizeFromPixelsToMm(points);
    m_customPageSizeMode = true;
    changed();
    return true;
}

// Checks one side alone, by the same rule as setCustomPageSize(). Text that is not a number reads
// as NaN, which positive() turns down.
bool IPrinterController::isValidCustomSideText(const QString& text, bool width) const {
    const double value = readLength(text);
    if (!positive(value))
        return false;
    const double across = width ? double(m_margins.left) + m_margins.right : double(m_margins.top) + m_margins.bottom;
    return value * pointsPerPaperUnit() > across;
}

// The margins stay with their sides of the sheet and do not turn with it. The callback runs even
// if the orientation was already right.
void IPrinterController::setLandscape(bool landscape) {
    if (landscape != isLandscape())
        m_paperSizeMm.transpose();
    changed();
}

double IPrinterController::margin(int tag) const {
    switch (tag) {
    case kTop:
        return m_margins.top;
    case kLeft:
        return m_margins.left;
    case kRight:
        return m_margins.right;
    case kBottom:
        return m_margins.bottom;
    default:
        return 0.0;
    }
}

// Takes points, not the unit shown. A value out of range is clamped and accepted; false means a
// bad tag, NaN or margins that would leave no printable area, and the margins then stay as they
// were.
bool IPrinterController::setMargin(int tag, double points) {
    if (tag < kTop || tag > kBottom || std::isnan(points))
        return false;
    const uint64_t unit = m_metricController ? m_metricController->marginMetric() : IMetricController::kMillimetres;
    // The upper limit is 144 points in every unit. The clamp below raises it to the minimum when a
    // printer needs more than that, because std::clamp() requires its low bound not to exceed the
    // high one.
    const double largest = IMetricController::maxMarginWidthForMetric(unit) * pointsPerMarginUnit();
    // The new value goes into a copy, which replaces m_margins only after the paper check has
    // passed.
    CPrintInfo::Margins next = m_margins;
    const CPrintInfo::Margins& least = m_minMargins;
    float* slot = tag == kTop ? &next.top : tag == kLeft ? &next.left : tag == kRight ? &next.right : &next.bottom;
    const float minimum = tag == kTop ? least.top : tag == kLeft ? least.left : tag == kRight ? least.right : least.bottom;
    *slot = float(std::clamp(points, double(minimum), std::max(largest, double(minimum))));
    const QSizeF paper = pageSize();
    if (paper.width() - next.left - next.right <= 0.0 || paper.height() - next.top - next.bottom <= 0.0) {
        // Puts the old value back into the field the user has just edited.
        updateControls();
        return false;
    }
    m_margins = next;
    changed();
    return true;
}

// The widgets are refreshed first, so the callback runs when they already show the new state.
void IPrinterController::changed() {
    updateControls();
    if (m_paperChanged)
        m_paperChanged();
}

// --- Controls ---

QWidget* IPrinterController::createControls(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName("PrinterControls");
    auto* form = new QFormLayout(box);
    m_btnPrinterNames = new QComboBox(box);
    m_btnPrinterNames->setObjectName("printerNames");
    m_btnPaperNames = new QComboBox(box);
    m_btnPaperNames->setObjectName("paperNames");
    for (const Paper& paper : predefinedPapers())
        m_btnPaperNames->addItem(localized(paper.name));
    // With 14 papers in rows 0 to 13, the separator is row 14 and the custom entry row 15. The
    // handler below relies on this: a row under the paper count is a paper index, anything after
    // it means custom.
    m_btnPaperNames->insertSeparator(m_btnPaperNames->count());
    m_btnPaperNames->addItem(localized(kCustomPageSize));
    m_customWidthField = new QLineEdit(box);
    m_customWidthField->setObjectName("customWidth");
    m_customHeightField = new QLineEdit(box);
    m_customHeightField->setObjectName("customHeight");
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_customWidthField);
    sizeRow->addWidget(new QLabel(QStringLiteral("×"), box));
    sizeRow->addWidget(m_customHeightField);
    m_btnPortraitOrientation = new IPageOrientationButton(false, box);
    m_btnPortraitOrientation->setObjectName("portrait");
    m_btnLandscapeOrientation = new IPageOrientationButton(true, box);
    m_btnLandscapeOrientation->setObjectName("landscape");
    m_btnLandscapeOrientation->setIsRightOriented(true);
    // The group is exclusive by default, so checking one half unchecks the other.
    auto* orientation = new QButtonGroup(box);
    orientation->addButton(m_btnPortraitOrientation);
    orientation->addButton(m_btnLandscapeOrientation);
    auto* orientationRow = new QHBoxLayout;
    orientationRow->setSpacing(0);
    orientationRow->addWidget(m_btnPortraitOrientation);
    orientationRow->addWidget(m_btnLandscapeOrientation);
    orientationRow->addStretch(1);
    form->addRow(localized("Printer:"), m_btnPrinterNames);
    form->addRow(localized("Paper Size:"), m_btnPaperNames);
    form->addRow(QString(), sizeRow);
    form->addRow(localized("Orientation:"), orientationRow);
    // Both arrays are indexed by margin tag, so they must keep the order top, left, right, bottom.
    const char* names[] = {"topMargin", "leftMargin", "rightMargin", "bottomMargin"};
    const char* titles[] = {"Top:", "Left:", "Right:", "Bottom:"};
    for (int tag = kTop; tag <= kBottom; ++tag) {
        auto* field = new QDoubleSpinBox(box);
        field->setObjectName(names[tag]);
        // The value is reported once editing ends and not at each key; otherwise typing "12" would
        // first apply a margin of 1.
        field->setKeyboardTracking(false);
        m_marginFields[tag] = field;
        form->addRow(localized(titles[tag]), field);
        // With box as the context the connection ends when the box is destroyed. The handlers also
        // use this, so the controller must be alive as long as the widgets can send signals.
        QObject::connect(field, &QDoubleSpinBox::valueChanged, box, [this, tag](double value) {
            if (!m_updating)
                setMargin(tag, value * pointsPerMarginUnit());
        });
    }
    QObject::connect(m_btnPrinterNames, &QComboBox::activated, box, [this](int index) {
        if (m_updating || index == m_selectedPrinterIndex)
            return;
        // The entry is recognised by its item data, since its visible text is translated.
        if (m_btnPrinterNames->itemData(index).toString() == QLatin1String(kPrinterPreferences)) {
            // The settings open on their own; the printer stays the one chosen before.
            m_btnPrinterNames->setCurrentIndex(m_selectedPrinterIndex);
            openPrinterPreferences();
            return;
        }
        const QString name = m_btnPrinterNames->itemText(index);
        m_printerName = name.toStdString();
        m_selectedPrinterIndex = index;
        changed();
    });
    QObject::connect(m_btnPaperNames, &QComboBox::activated, box, [this](int index) {
        if (index < int(predefinedPapers().size()))
            selectPaper(index);
        else
            selectCustomPageSize();
    });
    // Shared by both size fields: the edited side comes from the text, the other from the stored
    // size, so the rounding of the other field's text does not creep into the paper. Refused input
    // is replaced by the current size through updateControls().
    const auto typed = [this](QLineEdit* field, bool width) {
        if (m_updating)
            return;
        if (!isValidCustomSideText(field->text(), width)) {
            updateControls();
            return;
        }
        const double value = readLength(field->text());
        const double perUnit = 1.0 / pointsPerPaperUnit();
        const QSizeF now = pageSize();
        if (!setCustomPageSize(width ? value : now.width() * perUnit, width ? now.height() * perUnit : value))
            updateControls();
    };
    QObject::connect(m_customWidthField, &QLineEdit::editingFinished, box,
                     [this, typed] { typed(m_customWidthField, true); });
    QObject::connect(m_customHeightField, &QLineEdit::editingFinished, box,
                     [this, typed] { typed(m_customHeightField, false); });
    QObject::connect(m_btnPortraitOrientation, &QAbstractButton::clicked, box, [this] { setLandscape(false); });
    QObject::connect(m_btnLandscapeOrientation, &QAbstractButton::clicked, box, [this] { setLandscape(true); });
    // Must come after all the fields exist: updateControls() tests only m_btnPaperNames and then
    // uses every widget.
    updateControls();
    return box;
}

// Does nothing before createControls(), so the setters also work without widgets. The m_updating
// test stops it from running inside itself.
void IPrinterController::updateControls() {
    if (!m_btnPaperNames || m_updating)
        return;
    m_updating = true;
    // No notice comes when printers come and go: the list is read again each time it is shown.
    m_btnPrinterNames->clear();
    m_btnPrinterNames->addItems(printerNames());
    m_btnPrinterNames->setCurrentText(QString::fromStdString(m_printerName));
    // Remembers the row so that the handler can ignore a repeated choice and return to it from the
    // preferences entry. The maximum keeps it a valid row if nothing is current.
    m_selectedPrinterIndex = std::max(0, m_btnPrinterNames->currentIndex());
    if (!printerPreferencesProgram().isEmpty()) {
        m_btnPrinterNames->insertSeparator(m_btnPrinterNames->count());
        m_btnPrinterNames->addItem(localized(kPrinterPreferences), QString::fromLatin1(kPrinterPreferences));
    }
    const int paper = m_customPageSizeMode ? -1 : findPredefinedPaper(m_paperSizeMm);
    // The last row is the custom entry, used in custom mode and also for a size that matches no
    // listed paper.
    m_btnPaperNames->setCurrentIndex(paper >= 0 ? paper : m_btnPaperNames->count() - 1);
    const uint64_t sizeUnit =
        m_metricController ? m_metricController->customPageSizeMetric() : IMetricController::kMillimetres;
    const QSizeF shown = pageSize() / pointsPerPaperUnit();
    const auto format = [&](double value) {
        return QString::asprintf(IMetricController::precisionFormatForMetric(sizeUnit), value);
    };
    m_customWidthField->setText(format(shown.width()));
    m_customHeightField->setText(format(shown.height()));
    m_customWidthField->setEnabled(paper < 0);
    m_customHeightField->setEnabled(paper < 0);
    // An exclusive group ignores unchecking its checked button, so the call that passes true does
    // the switching and unchecks the other half. setChecked() does not emit clicked, so
    // setLandscape() is not called again.
    m_btnLandscapeOrientation->setChecked(isLandscape());
    m_btnPortraitOrientation->setChecked(!isLandscape());
    const uint64_t marginUnit = m_metricController ? m_metricController->marginMetric() : IMetricController::kMillimetres;
    const double perUnit = pointsPerMarginUnit();
    // In tag order, like m_marginFields, and in points until divided by perUnit below.
    const double minimums[] = {m_minMargins.top, m_minMargins.left, m_minMargins.right, m_minMargins.bottom};
    for (int tag = kTop; tag <= kBottom; ++tag) {
        QDoubleSpinBox* field = m_marginFields[tag];
        // Decimals and range are set before the value because setValue() rounds and clamps to
        // them. A margin of 28.35 points shows as 10 mm, while m_margins keeps the exact figure
        // because the handler ignores changes made during the update.
        field->setDecimals(marginUnit == IMetricController::kMillimetres ? 0 : 1);
        field->setSuffix(QStringLiteral(" ") + QString::fromLatin1(IMetricController::metricTextForMetric(marginUnit)));
        field->setSingleStep(IMetricController::marginStepperIncrementForMetric(marginUnit));
        field->setRange(minimums[tag] / perUnit, IMetricController::maxMarginWidthForMetric(marginUnit));
        field->setValue(margin(tag) / perUnit);
    }
    m_updating = false;
}

} // namespace quillo
