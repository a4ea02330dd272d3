/*
 * Builds the inspector page for dimensions and carries values both ways between its controls and
 * the inspected project. The constructor creates the controls and ties user edits to the setters.
 * A setter reads its control and sends the value with the group and key that actions() lists under
 * the setter's name. In the other direction updateControls lets a visitor collect the current
 * values and writes them, together with the lock state, into the controls. Both directions use the
 * member pointers, which the constructor sets once.
 */
#include "UI/Qt/Pages/IPMeasurementController.h"

#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Controls/IColorWell.h"
#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

using namespace zelkcore;
using Kit = IObjectPageKit;

namespace {

// Shared by all rows of the table below, so within this page only the key tells one action from
// another.
constexpr auto kGroup = EMultiIdentification(19);

// The lookup goes by text, so a name passed here has to match a row of actions() exactly; the
// compiler does not notice when one of the two is renamed alone.
const Kit::Action& act(const char* name) { return Kit::action(IPMeasurementController::actions(), name); }

// Pairs each label with the tag that is sent when the segment is chosen, so position and value are
// independent: Start sits at index 0 but has tag 1, while Ticks sits at index 0 and has tag 0.
ICustomSegmentedControl* segments(const char* name, std::initializer_list<std::pair<const char*, int>> items) {
    auto* control = new ICustomSegmentedControl;
    control->setObjectName(name);
    // The count comes first because labels, tags and widths are then set by index.
    control->setSegmentCount(int(items.size()));
    int i = 0;
    for (const auto& [label, tag] : items) {
        control->setLabel(i, Kit::tr(label));
        control->setTag(i, tag);
        control->setWidth(i, 52);
        ++i;
    }
    return control;
}

} // namespace

const IObjectPageKit::Table& IPMeasurementController::actions() {
    // Built on the first call and shared by all pages, so references into it stay valid until the
    // program ends.
    static const Kit::Table kTable = {
        {"setSize", kGroup, 92},
        {"setExtension", kGroup, 186},
        {"setOffset", kGroup, 187},
        {"resizeDirectionChanged", kGroup, 182},
        {"affectsUnderlyingChanged", kGroup, 188},
        {"setDrawExtensionLines", kGroup, 189},
        {"setArrowheadsType", kGroup, 190},
        {"setLabelMode", kGroup, 97},
        {"setFontSize", kGroup, 191},
        {"setTextColor", kGroup, 192},
        {"setTextNote", kGroup, 193},
    };
    return kTable;
}

// All controls are built before any is bound, because the binding calls take the pointers as they
// are at that moment; binding a control before its creation would hand over null.
IPMeasurementController::IPMeasurementController(QWidget* parent) : IInspectorSubview(parent) {
    setObjectName("InspectorDimensionPage");
    auto* column = new QVBoxLayout(this);
    QGridLayout* grid = Kit::pageGrid();
    m_size = Kit::field("DimensionLength");
    m_sizeStepper = new IStepper;
    Kit::addSizeRow(grid, 0, Kit::tr("Length:"), m_size, m_sizeStepper);
    m_lengthResizeTypeSegmented = segments("DimensionResizeEnd", {{"Start", 1}, {"Center", 2}, {"End", 3}});
    grid->addWidget(m_lengthResizeTypeSegmented, 1, 1, 1, 2);
    m_chkAffectsUnderlying = Kit::checkBox("DimensionAffectsUnderlying", Kit::tr("Resize dimensioned object"));
    grid->addWidget(m_chkAffectsUnderlying, 2, 1, 1, 2);
    m_extension = Kit::field("DimensionExtension");
    m_extensionStepper = new IStepper;
    Kit::addSizeRow(grid, 3, Kit::tr("Extension:"), m_extension, m_extensionStepper);
    m_offset = Kit::field("DimensionOffset");
    m_offsetStepper = new IStepper;
    Kit::addSizeRow(grid, 4, Kit::tr("Offset:"), m_offset, m_offsetStepper);
    m_chkShowExtensionLines = Kit::checkBox("DimensionExtensionLines", Kit::tr("Extension lines"));
    grid->addWidget(m_chkShowExtensionLines, 5, 1, 1, 2);
    m_arrowheadsSegmented = segments("DimensionArrowheads", {{"Ticks", 0}, {"Arrows", 1}});
    grid->addWidget(m_arrowheadsSegmented, 6, 1, 1, 2);
    m_labelModePopup = new QComboBox;
    m_labelModePopup->setObjectName("DimensionLabelMode");
    // The second argument is the number that setLabelMode sends, not the row index: Note is row 1
    // but sends 2. Rows can be reordered freely as long as each keeps its number.
    m_labelModePopup->addItem(Kit::tr("Length"), 1);
    m_labelModePopup->addItem(Kit::tr("Note"), 2);
    m_labelModePopup->addItem(Kit::tr("Length and note"), 3);
    grid->addWidget(new QLabel(Kit::tr("Label:")), 7, 0);
    grid->addWidget(m_labelModePopup, 7, 1, 1, 2);
    m_textNote = Kit::field("DimensionNote");
    grid->addWidget(new QLabel(Kit::tr("Note:")), 8, 0);
    grid->addWidget(m_textNote, 8, 1, 1, 2);
    m_textColor = new IColorWell;
    m_textColor->setObjectName("DimensionTextColor");
    m_textColor->setEditsTextColor(true);
    grid->addWidget(new QLabel(Kit::tr("Colour:")), 9, 0);
    grid->addWidget(m_textColor, 9, 1);
    m_textSize = Kit::field("DimensionFontSize");
    m_textSizeStepper = new IStepper;
    m_textSizeStepper->setRange(1, 1638);
    m_textSizeStepper->setIncrement(1);
    Kit::addSizeRow(grid, 10, Kit::tr("Size:"), m_textSize, m_textSizeStepper);
    // Nesting the grid in the page's own layout makes the page the parent of the labels and the
    // popup created above without one, so Qt deletes them with the page.
    column->addLayout(grid);
    column->addStretch(1);

    Kit::bindLength(this, m_size, m_sizeStepper, [this](QWidget* s) { setSize(s); });
    Kit::bindLength(this, m_extension, m_extensionStepper, [this](QWidget* s) { setExtension(s); });
    Kit::bindLength(this, m_offset, m_offsetStepper, [this](QWidget* s) { setOffset(s); });
    m_lengthResizeTypeSegmented->setAction([this] { resizeDirectionChanged(); });
    m_arrowheadsSegmented->setAction([this] { setArrowheadsType(); });
    // clicked fires for the user's clicks but not for setChecked, so showing a collected state in
    // the box does not send it back as an edit.
    connect(m_chkAffectsUnderlying, &QCheckBox::clicked, this, [this] { affectsUnderlyingChanged(); });
    connect(m_chkShowExtensionLines, &QCheckBox::clicked, this, [this] { setDrawExtensionLines(); });
    // activated likewise reports only the user's choice, whereas currentIndexChanged would also
    // fire when code changes the row.
    connect(m_labelModePopup, qOverload<int>(&QComboBox::activated), this, [this] { setLabelMode(); });
    bindTextField(m_textNote, [this] { setTextNote(); });
    m_textColor->setAction([this](IColorWell*) { setTextColor(); });
    // The field and the stepper each pass themselves as sender, which lets setFontSize tell typed
    // text from a ready number.
    bindTextField(m_textSize, [this] { setFontSize(m_textSize); });
    m_textSizeStepper->setAction([this](IStepper* s) { setFontSize(s); });
}

// Compares pointers, so only the four text fields have a number of their own; a stepper gives 0
// even when the field beside it does not.
int IPMeasurementController::controlSemantic(const QWidget* control) const {
    if (control == m_size)
        return 5;
    if (control == m_extension)
        return 6;
    if (control == m_offset)
        return 7;
    if (control == m_textSize)
        return 14;
    return 0;
}

void IPMeasurementController::updateControls() {
    CProject* project = inspectingProject();
    CMeasurementInfoCollectorVisitor c;
    c.visitForInspector(project);
    // Computed once and handed on with each value below, so that one lock state governs the whole
    // page.
    const bool L = Kit::blocks(c.m_locked);
    UIUtils::updateSizeControl(m_size, m_sizeStepper, Kit::value(c.m_size, L), project);
    UIUtils::updateSizeControl(m_extension, m_extensionStepper, Kit::value(c.m_extension, L), project);
    UIUtils::updateSizeControl(m_offset, m_offsetStepper, Kit::value(c.m_offset, L), project);
    for (auto [field, stepper] : {std::pair{m_size, m_sizeStepper}, std::pair{m_extension, m_extensionStepper},
                                  std::pair{m_offset, m_offsetStepper}})
        Kit::limitStepper(this, field, stepper);
    UIUtils::updateSegmentedControl(m_lengthResizeTypeSegmented, Kit::value(c.m_lengthResizeType, L));
    // The collected value is a yes or no, but the segments work with the tags 0 and 1, so it is
    // translated first. A single true becomes 1 (Arrows); a mixed value becomes both 0 and 1,
    // which keeps it mixed; with nothing collected, arrows stays empty.
    CMultiValue<int> arrows;
    if (c.m_arrowheads.isSingle())
        arrows.addValue(c.m_arrowheads.getValue() ? 1 : 0);
    else if (c.m_arrowheads.isMixed())
        arrows.addValue(0), arrows.addValue(1);
    UIUtils::updateSegmentedControl(m_arrowheadsSegmented, Kit::value(arrows, L));
    UIUtils::updateCheckControl(m_chkAffectsUnderlying, Kit::value(c.m_affectsUnderlying, L));
    UIUtils::updateCheckControl(m_chkShowExtensionLines, Kit::value(c.m_showExtensionLines, L));
    UIUtils::updatePopUpControl(m_labelModePopup, Kit::value(c.m_labelMode, L));
    UIUtils::updateStringControl(m_textNote, Kit::value(c.m_textNote, L));
    UIUtils::updateColorControl(m_textColor, {c.m_labelFontColor, L});
    // A size is shown only when there is exactly one and it is not locked. With sizes 10 and 12
    // the field is blank but stays editable, so a new size can be typed, while the stepper is off
    // because it has no common value to start from. When locked, both are off.
    if (!L && c.m_labelFontSize.isSingle()) {
        UIUtils::updateSizeControl(m_textSize, m_textSizeStepper, Kit::value(c.m_labelFontSize, false), POINT,
                                   DEFAULT_PRECISION);
        // Undoes the disabling that an earlier refresh may have left behind through the other
        // branch.
        m_textSizeStepper->setEnabled(true);
    } else {
        m_textSize->clear();
        m_textSize->setEnabled(!L);
        m_textSizeStepper->setEnabled(false);
    }
}

void IPMeasurementController::setSize(QWidget* sender) { Kit::sendLength(this, act("setSize"), sender); }
void IPMeasurementController::setExtension(QWidget* sender) { Kit::sendLength(this, act("setExtension"), sender); }
void IPMeasurementController::setOffset(QWidget* sender) { Kit::sendLength(this, act("setOffset"), sender); }
void IPMeasurementController::resizeDirectionChanged() {
    Kit::sendInt(this, act("resizeDirectionChanged"), m_lengthResizeTypeSegmented->selectedSegmentTag());
}
void IPMeasurementController::affectsUnderlyingChanged() {
    Kit::sendInt(this, act("affectsUnderlyingChanged"), Kit::state(m_chkAffectsUnderlying));
}
void IPMeasurementController::setDrawExtensionLines() {
    Kit::sendInt(this, act("setDrawExtensionLines"), Kit::state(m_chkShowExtensionLines));
}
void IPMeasurementController::setArrowheadsType() {
    Kit::sendInt(this, act("setArrowheadsType"), m_arrowheadsSegmented->selectedSegmentTag());
}
void IPMeasurementController::setLabelMode() {
    // With no current row the data is an invalid QVariant; toInt would turn that into 0, which is
    // none of the modes offered, so nothing is sent.
    const QVariant tag = m_labelModePopup->currentData();
    if (tag.isValid())
        Kit::sendInt(this, act("setLabelMode"), tag.toInt());
}
void IPMeasurementController::setTextNote() {
    // toStdString gives UTF-8, and an empty note is sent like any other text.
    Kit::sendText(this, act("setTextNote"), m_textNote->text().toStdString());
}
void IPMeasurementController::setTextColor() {
    const QColor c = m_textColor->color();
    // QColor's components run from 0 to 1, so a full channel of 255 arrives as 1.0. The call below
    // gets the address of this local, which is valid only until the function returns.
    const CXColor colour(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
    forMultiProductsSetColorValue(act("setTextColor").group, &colour, act("setTextColor").key);
}
// Sends whole points: 11.6 goes out as 12, and 10.5 as 11 because std::round takes halves away
// from zero. Text that cannot be read as a size ends the call without sending anything.
void IPMeasurementController::setFontSize(QWidget* sender) {
    double points = 0;
    if (sender == m_textSizeStepper)
        points = m_textSizeStepper->value();
    else if (!controlValueToNativeUnits(m_textSize, &points, POINT))
        return;
    // Rounding leaves NaN and infinity as they are, so they are stopped here.
    if (!std::isfinite(points))
        return;
    Kit::sendFloat(this, act("setFontSize"), float(std::round(points)));
}

} // namespace quillo
