/*
 * Builds the page for floor and ceiling slabs and carries values both ways between its controls
 * and the project. updateControls reads the selection through two visitors, fills the controls and
 * blocks those that a lock or a room-made shape rules out. Edits travel the other way: the
 * constructor binds controls to setters, which look up an action by name with act and pass it with
 * the value to a Kit send helper. Rotation calls the project's command object directly, and the
 * note is first rebuilt as formatted text.
 */
#include "UI/Qt/Pages/IPSlabController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Pages/IObjectPageKit.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace quillo {

using namespace zelkcore;
using Kit = IObjectPageKit;

namespace {

// The key is a plain string, so the compiler can't catch one that differs from its entry in
// Kit::slabActions(); keep both sides in step when renaming.
const Kit::Action& act(const char* name) { return Kit::action(Kit::slabActions(), name); }

} // namespace

// Grid rows are numbered by hand and some helpers take more than one: sizes start at 0, elevation
// at 3, rotation at 4, the lock at 6. A row put in between means renumbering those after it. All
// controls must exist before the bindings at the end, which take their pointers.
IPSlabController::IPSlabController(QWidget* parent) : IInspectorSubviewWithRotation(parent) {
    setObjectName("InspectorSlabPage");
    QVBoxLayout* column = beginPage(this, "SlabIllustration");
    m_labelW = Kit::pictureLabel(m_illustration, "SlabLabelW", "W");
    m_labelD = Kit::pictureLabel(m_illustration, "SlabLabelD", "D");
    m_labelE = Kit::pictureLabel(m_illustration, "SlabLabelE", "E");
    QGridLayout* grid = Kit::pageGrid();
    addSizeRows(grid, 0, "Slab", {Size::Width, Size::Depth});
    addElevationRow(grid, 3, "Slab", false);
    Kit::addRotationRow(this, grid, 4, "SlabRotation");
    addGeometryLockRow(grid, 6, "Slab", Kit::tr("Lock Geometry"));
    m_labelModePopup = new QComboBox;
    m_labelModePopup->setObjectName("SlabLabelMode");
    // The tags are the floor's label modes.
    m_labelModePopup->addItem(Kit::tr("No Label"), 0);
    m_labelModePopup->addItem(Kit::tr("Area"), 1);
    m_labelModePopup->addItem(Kit::tr("Note"), 2);
    m_labelModePopup->addItem(Kit::tr("Note and Area"), 3);
    grid->addWidget(new QLabel(Kit::tr("Label:")), 7, 0);
    grid->addWidget(m_labelModePopup, 7, 1);
    m_textNote = new QLineEdit;
    m_textNote->setObjectName("SlabNote");
    grid->addWidget(new QLabel(Kit::tr("Note:")), 8, 0);
    grid->addWidget(m_textNote, 8, 1);
    addDetailRow(grid, 9, "Slab");
    column->addLayout(grid);
    // The button number picks the axis: 0 flips X, 1 flips Y, and any other number flips the
    // sides.
    column->addLayout(Kit::flipButtons(this, "Slab", m_flipButtons, [this](int which) {
        which == 0 ? flipX() : which == 1 ? flipY() : flipSides();
    }));
    column->addStretch(1);

    Kit::bindLength(this, m_width, m_widthStepper, [this](QWidget* s) { setWidth(s); });
    Kit::bindLength(this, m_depth, m_depthStepper, [this](QWidget* s) { setDepth(s); });
    Kit::bindLength(this, m_elevation, m_elevationStepper, [this](QWidget* s) { setElevation(s); });
    bindTextField(m_textNote, [this] { setTextNote(); });
    Kit::bindSlider(this, m_levelOfDetailSlider, [this] { setLevelOfDetail(); });
    // Qt emits clicked and activated only for user input, not for setChecked or setCurrentIndex,
    // so filling these controls from the project sends no command back.
    connect(m_sizeLock, &QCheckBox::clicked, this, [this] { setSizeLock(); });
    connect(m_chkResizeProportionally, &QCheckBox::clicked, this, [this] { setMaintainAspectRatio(); });
    connect(m_geometryLock, &QCheckBox::clicked, this, [this] { setGeometryLock(); });
    connect(m_labelModePopup, &QComboBox::activated, this, [this] { setLabelMode(); });
    // Shows the convex floor until the first updateControls supplies the selection's own picture.
    updatePictureDependencies(1);
}

int IPSlabController::controlSemantic(const QWidget* control) const {
    if (control == m_width || control == m_depth)
        return 1;
    if (control == m_elevation)
        return 2;
    if (control == m_rotate)
        return 4;
    return 0;
}

// The index selects from kPictures and kLabelPlaces together, so both arrays must keep the same
// order. It is clamped before the cast, so -1 gives picture 0 instead of wrapping to a huge index,
// and 7 gives 3. Index 2 shows the concave ceiling with W at (144, 22) and E at (214, 70).
void IPSlabController::updatePictureDependencies(int index) {
    const size_t picture = size_t(std::clamp(index, 0, 3));
    Kit::showPicture(m_illustration, kPictures[picture]);
    Kit::placeLabel(m_labelW, kLabelPlaces[picture].width);
    Kit::placeLabel(m_labelD, kLabelPlaces[picture].depth);
    Kit::placeLabel(m_labelE, kLabelPlaces[picture].elevation);
}

void IPSlabController::updateControls() {
    CProject* project = inspectingProject();
    CRoomSlabInfoCollectorVisitor c;
    c.visitForInspector(project);
    CContourProductsCollectorVisitor contour;
    contour.visitForInspector(project);
    setPictureIndex(c.pictureIndex());
    // L alone blocks elevation and label mode, so a slab made from a room can still be raised and
    // labelled while its locks, proportions and flips are blocked.
    const bool L = Kit::blocks(c.m_locked);
    // A slab made from a room follows the room's shape.
    const bool shaped = L || Kit::blocks(c.m_automatic);
    UIUtils::updateSizeControl(m_width, m_widthStepper, Kit::value(c.m_width, c.disableSizeControls()), project);
    UIUtils::updateSizeControl(m_depth, m_depthStepper, Kit::value(c.m_depth, c.disableSizeControls()), project);
    Kit::limitStepper(this, m_width, m_widthStepper);
    Kit::limitStepper(this, m_depth, m_depthStepper);
    UIUtils::updateSizeControl(m_elevation, m_elevationStepper, Kit::value(c.m_elevation, L), project);
    // Elevation may be negative, so its stepper gets its own signed range here instead of
    // limitStepper, which serves width and depth.
    m_elevationStepper->setRange(-100, 100);
    m_elevationStepper->setIncrement(0.01);
    UIUtils::updateLockControl(m_sizeLock, Kit::value(c.m_sizeLocked, shaped));
    UIUtils::updateLockControl(m_geometryLock, Kit::value(c.m_geometryLocked, shaped));
    UIUtils::updateCheckControl(m_chkResizeProportionally, Kit::value(c.m_keepProportions, shaped));
    updateRotationControlsWithMultiDegrees(Kit::value(c.m_rotation, L || Kit::blocks(c.m_cannotRotate)));
    enableFlips(!shaped);
    UIUtils::updatePopUpControlNotHidden(m_labelModePopup, Kit::value(c.m_labelMode, L));
    UIUtils::updateRtfStringControl(m_textNote, c.textNoteRtfStatus(), true);
    UIUtils::updateSliderControl(m_levelOfDetailSlider, Kit::value(contour.m_levelOfDetail, Kit::blocks(contour.m_locked)),
                                 Kit::kDetailSteps);
    updateLabelContent();
}

// Leaves at most one of the three texts visible. Type 2 gives area hidden, dimensions shown, both
// hidden; a type outside 1 to 3 hides all three. Without a project the flags keep their last
// values.
void IPSlabController::updateLabelContent() {
    const CProject* project = inspectingProject();
    if (!project)
        return;
    const int type = project->getDefaultAreaLabelType();
    m_isLabelAreaHidden = type != 1;
    m_isLabelDimensionsHidden = type != 2;
    m_isLabelAreaDimensionsHidden = type != 3;
}

void IPSlabController::rotateWithValue(float radians) {
    if (CProject* project = inspectingProject())
        project->getCommands(true)->rotateSelectionWithPreferredMultiId(act("rotate").group, radians);
}

void IPSlabController::setWidth(QWidget* sender) { Kit::sendLength(this, act("setWidth"), sender); }
void IPSlabController::setDepth(QWidget* sender) { Kit::sendLength(this, act("setDepth"), sender); }
void IPSlabController::setElevation(QWidget* sender) { Kit::sendLength(this, act("setElevation"), sender); }
void IPSlabController::setSizeLock() { Kit::sendLock(this, act("setSizeLock"), m_sizeLock); }
void IPSlabController::setMaintainAspectRatio() {
    Kit::sendInt(this, act("setMaintainAspectRatio"), Kit::state(m_chkResizeProportionally));
}
void IPSlabController::setGeometryLock() { Kit::sendInt(this, act("setGeometryLock"), Kit::state(m_geometryLock)); }
// The flips send a constant 1 because a press is a request to flip, not a state to store.
void IPSlabController::flipX() { Kit::sendInt(this, act("flipX"), 1); }
void IPSlabController::flipY() { Kit::sendInt(this, act("flipY"), 1); }
void IPSlabController::flipSides() { Kit::sendInt(this, act("flipSides"), 1); }
// With no entry current the index is -1 and currentData() is an invalid QVariant, whose toInt() is
// 0. Unchecked, that would be sent as "No Label". The tag is sent, not the row, so entries can be
// reordered.
void IPSlabController::setLabelMode() {
    if (m_labelModePopup->currentIndex() >= 0)
        Kit::sendInt(this, act("setLabelMode"), m_labelModePopup->currentData().toInt());
}
void IPSlabController::setLevelOfDetail() {
    Kit::sendFloat(this, act("setLevelOfDetail"), Kit::sliderFraction(m_levelOfDetailSlider));
}

// Reads the selection afresh to find the formatting, since the line edit holds plain text only.
void IPSlabController::setTextNote() {
    CProject* project = inspectingProject();
    if (!project)
        return;
    const std::string typed = m_textNote->text().toStdString();
    CRoomSlabInfoCollectorVisitor c;
    c.visitForInspector(project);
    // The whole new text takes the attributes of the note's first run.
    CXTextAttributes attributes;
    // The tests run in this order so that attributesAtIndex(0) is reached only for a single note
    // that parses and has a character. If "Hall" starts with a bold H, typing "Kitchen" makes the
    // whole word bold. Mixed, unreadable or empty notes fall back to the project's defaults, and
    // to plain CXTextAttributes if there are none.
    CXAttributedString current;
    if (c.m_noteRtf.isSingle() && current.setRtfText(c.m_noteRtf.getValue()) && current.getLength() > 0)
        attributes = current.attributesAtIndex(0);
    else if (const CXTextAttributes* defaults = project->getDefaultTextAttributes())
        attributes = *defaults;
    const CXAttributedString note(typed, attributes);
    Kit::sendText(this, act("setTextNote"), note.getRtfText());
}

} // namespace quillo
