/*
 * Gives the inspector's object pages their shared parts: tables that pair an action name with a
 * product group and a property key, functions that send a value for such an action, and builders
 * for rows of controls. A page looks an action up in its table by name and passes it to one of the
 * send functions, which forward group, value and key to the page's forMultiProductsSet… methods.
 * The row builders create the controls, lay them out and connect them to callbacks that receive
 * the control that was changed. The kit's only state is its constant tables, each built on first
 * use; the controls belong to the page that asked for them.
 */
#include "UI/Qt/Pages/IObjectPageKit.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Inspector/IInspectorSubview.h"
#include "UI/Qt/Inspector/IInspectorSubviewWithRotationAndPitch.h"
#include "UI/Qt/Controls/ICircularSlider.h"
#include "UI/Qt/Controls/IClickLabel.h"
#include "UI/Qt/Controls/ILabelField.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cstring>
#include <string>

namespace quillo {

using namespace zelkcore;

namespace {

// Lets a product class id stand where a group is expected, so that one table can mix single
// classes such as kOpenings with the named EMI_ groups.
constexpr EMultiIdentification group(int id) { return EMultiIdentification(id); }

// Class ids of the products the pages reach directly.
constexpr int kRoomSlabs = 10, kOpenings = 11, kColumns = 18, kSlabOpenings = 32, kWallPanels = 34, kBlocks = 40;

} // namespace

QString IObjectPageKit::tr(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// Gives a product only when exactly one is selected: none, several or a null project all yield
// null. The result is a plain pointer that keeps no hold on the product, since the list of
// CObjPointers ends with the call; use it at once rather than storing it.
zelkcore::CProduct* IObjectPageKit::onlySelectedProduct(zelkcore::CProject* project) {
    std::vector<zelkcore::CObjPointer<zelkcore::CProduct>> selected;
    if (project)
        project->getSelection()->getSortedSelectedProducts(selected);
    return selected.size() == 1 ? selected.front().get() : nullptr;
}

// Most entries address the openings themselves, but the frame thickness and the open or
// transparent state go to the fillings nested in them. The last two numbers of a lock entry are
// what sendLock() sends for a ticked and for a cleared box. The table is a function-local static,
// so references to its entries stay valid after the call.
const IObjectPageKit::Table& IObjectPageKit::openingActions() {
    static const Table kTable = {
        {"setWidth", group(kOpenings), 85},
        {"setHeight", group(kOpenings), 86},
        {"setElevation", group(kOpenings), 91},
        {"setSidesRatio", group(kOpenings), 101},
        {"setFrameThickness", EMI_NestedFillings, 88},
        // The depth of an opening always stays locked.
        {"setSizeLock", group(kOpenings), 78, 7, 2},
        {"setElevationLock", group(kOpenings), 80},
        {"setMaintainAspectRatio", group(kOpenings), 79},
        {"setGeometryLock", group(kOpenings), 81},
        {"setOpenOrTransparent", EMI_NestedFillings, 57},
        {"flipX", group(kOpenings), 145},
        {"flipY", group(kOpenings), 146},
        {"flipSides", EMI_PanelsAndOpenings, 147},
        {"setLevelOfDetail", EMI_BuildingBlocksAndPanels, 203},
    };
    return kTable;
}

// "setTotalHeight" uses key 86, which the other tables call "setHeight"; capital and base have
// keys of their own. "rotate" carries key 0, as it does in each table that has it.
const IObjectPageKit::Table& IObjectPageKit::columnActions() {
    static const Table kTable = {
        {"setWidth", group(kColumns), 85},
        {"setDepth", group(kColumns), 87},
        {"setTotalHeight", group(kColumns), 86},
        {"setCapitalHeight", group(kColumns), 99},
        {"setBaseHeight", group(kColumns), 98},
        {"setElevation", group(kColumns), 91},
        // Width and depth together; the height stays free.
        {"setSizeLock", group(kColumns), 78, 3, 0},
        {"setElevationLock", group(kColumns), 80},
        {"setMaintainAspectRatio", group(kColumns), 79},
        {"castShadows", group(kColumns), 56},
        {"rotate", group(kColumns), 0},
    };
    return kTable;
}

// Two groups are in play: the sizes and flips address furniture alone, while elevation, locks,
// gluing, shadows and rotation also reach groups. Moving an entry from one to the other changes
// which selected objects it affects.
const IObjectPageKit::Table& IObjectPageKit::furnitureActions() {
    static const Table kTable = {
        {"setWidth", EMI_FurnitureCompatible, 85},
        {"setHeight", EMI_FurnitureCompatible, 86},
        {"setDepth", EMI_FurnitureCompatible, 87},
        {"setElevation", EMI_FurnitureCompatibleAndGroups, 91},
        {"setSizeLock", EMI_FurnitureCompatibleAndGroups, 78, 7, 0},
        {"setElevationLock", EMI_FurnitureCompatibleAndGroups, 80},
        {"setMaintainAspectRatio", EMI_FurnitureCompatibleAndGroups, 79},
        {"setGlueOption", EMI_FurnitureCompatibleAndGroups, 82},
        {"flipX", EMI_FurnitureCompatible, 145},
        {"flipY", EMI_FurnitureCompatible, 146},
        {"flipSides", EMI_FurnitureCompatible, 147},
        {"castShadows", EMI_FurnitureCompatibleAndGroups, 56},
        {"rotate", EMI_FurnitureCompatibleAndGroups, 0},
    };
    return kTable;
}

// Clearing the size lock sends 0 here, where openings and panels send 2, so an action has to come
// from the page's own table even when the names agree.
const IObjectPageKit::Table& IObjectPageKit::slabActions() {
    static const Table kTable = {
        {"setWidth", group(kRoomSlabs), 85},
        {"setDepth", group(kRoomSlabs), 87},
        {"setElevation", group(kRoomSlabs), 91},
        {"setSizeLock", group(kRoomSlabs), 78, 7, 0},
        {"setMaintainAspectRatio", group(kRoomSlabs), 79},
        {"setGeometryLock", group(kRoomSlabs), 81},
        {"rotate", group(kRoomSlabs), 0},
        {"flipX", group(kRoomSlabs), 145},
        {"flipY", group(kRoomSlabs), 146},
        {"flipSides", group(kRoomSlabs), 147},
        {"setLabelMode", group(kRoomSlabs), 97},
        {"setTextNote", group(kRoomSlabs), 68},
        {"setLevelOfDetail", EMI_BuildingBlocksAndPanels, 203},
    };
    return kTable;
}

// The stairs entries and "castShadows" address the stairs nested in the opening, not the opening.
// "setStairsElevation" shares key 91 with the plain "setElevation" of other tables; only the group
// tells them apart.
const IObjectPageKit::Table& IObjectPageKit::slabOpeningActions() {
    static const Table kTable = {
        {"setWidth", group(kSlabOpenings), 85},
        {"setDepth", group(kSlabOpenings), 87},
        {"setSizeLock", group(kSlabOpenings), 78, 3, 0},
        {"setMaintainAspectRatio", group(kSlabOpenings), 79},
        {"setGeometryLock", group(kSlabOpenings), 81},
        {"flipX", group(kSlabOpenings), 145},
        {"flipY", group(kSlabOpenings), 146},
        {"flipSides", group(kSlabOpenings), 147},
        {"rotate", group(kSlabOpenings), 0},
        {"setStairsElevation", EMI_NestedStairs, 91},
        {"setStairsHandrailHeight", EMI_NestedStairs, 100},
        {"castShadows", EMI_NestedStairs, 56},
        {"setLevelOfDetail", EMI_BuildingBlocksAndPanels, 203},
    };
    return kTable;
}

// The size lock follows the openings' pattern, 7 when ticked and 2 when cleared. "flipSides" goes
// to the group that panels share with openings, whereas the other two flips stay with panels.
const IObjectPageKit::Table& IObjectPageKit::panelActions() {
    static const Table kTable = {
        {"setWidth", group(kWallPanels), 85},
        {"setHeight", group(kWallPanels), 86},
        {"setElevation", group(kWallPanels), 91},
        {"setThickness", group(kWallPanels), 88},
        {"setSizeLock", group(kWallPanels), 78, 7, 2},
        {"setElevationLock", group(kWallPanels), 80},
        {"setMaintainAspectRatio", group(kWallPanels), 79},
        {"setGeometryLock", group(kWallPanels), 81},
        {"flipX", group(kWallPanels), 145},
        {"flipY", group(kWallPanels), 146},
        {"flipSides", EMI_PanelsAndOpenings, 147},
        {"setLevelOfDetail", EMI_BuildingBlocksAndPanels, 203},
    };
    return kTable;
}

// Entries for the roof as a whole and its dormers go to EMI_ReferencedRoofs; those whose names
// begin with "setSegment" go to EMI_CurrentRoofSegment and so depend on which segment is current.
const IObjectPageKit::Table& IObjectPageKit::roofActions() {
    static const Table kTable = {
        {"setSoffitType", EMI_ReferencedRoofs, 108},
        {"setRoofFasciaHeight", EMI_ReferencedRoofs, 109},
        {"setRoofElevation", EMI_ReferencedRoofs, 91},
        {"setDormerWidth", EMI_ReferencedRoofs, 111},
        {"setDormerLeftAngle", EMI_ReferencedRoofs, 112},
        {"setDormerRightAngle", EMI_ReferencedRoofs, 113},
        {"setSegmentType", EMI_CurrentRoofSegment, 122},
        {"setSegmentAngle", EMI_CurrentRoofSegment, 123},
        {"setSegmentHeight", EMI_CurrentRoofSegment, 124},
        {"setSegmentThickness", EMI_CurrentRoofSegment, 125},
        {"setSegmentOverhang", EMI_CurrentRoofSegment, 126},
    };
    return kTable;
}

// Repeats the furniture entries, except for gluing, and adds geometry lock, level of detail and
// pitch. Geometry lock and pitch are limited to the block class.
const IObjectPageKit::Table& IObjectPageKit::buildingBlockActions() {
    static const Table kTable = {
        {"setWidth", EMI_FurnitureCompatible, 85},
        {"setHeight", EMI_FurnitureCompatible, 86},
        {"setDepth", EMI_FurnitureCompatible, 87},
        {"setElevation", EMI_FurnitureCompatibleAndGroups, 91},
        {"setSizeLock", EMI_FurnitureCompatibleAndGroups, 78, 7, 0},
        {"setElevationLock", EMI_FurnitureCompatibleAndGroups, 80},
        {"setMaintainAspectRatio", EMI_FurnitureCompatibleAndGroups, 79},
        {"setGeometryLock", group(kBlocks), 81},
        // Unlike furniture, a block's gluing leaves groups alone.
        {"setGlueOption", EMI_FurnitureCompatible, 82},
        {"flipX", EMI_FurnitureCompatible, 145},
        {"flipY", EMI_FurnitureCompatible, 146},
        {"flipSides", EMI_FurnitureCompatible, 147},
        {"castShadows", EMI_FurnitureCompatibleAndGroups, 56},
        {"setLevelOfDetail", EMI_BuildingBlocksAndPanels, 203},
        {"rotate", EMI_FurnitureCompatibleAndGroups, 0},
        {"pitch", group(kBlocks), 0},
    };
    return kTable;
}

// Searches from the top and returns the first entry of that name, compared by case. The reference
// points into the table, so the table must outlive it. A misspelt name does not fail: it is logged
// and gets an entry that has no effect.
const IObjectPageKit::Action& IObjectPageKit::action(const Table& table, const char* name) {
    for (const Action& entry : table)
        if (std::strcmp(entry.name, name) == 0)
            return entry;
    // Sends nothing anywhere: group 0 key 0 is refused by the interface controller.
    static const Action kNone = {"", EMI_Generic, 0};
    CXLogMessage(0, "IObjectPageKit: no action %s", name);
    return kNone;
}

// A partly checked box counts as set, and a null one as cleared.
int IObjectPageKit::state(const QCheckBox* box) { return box && box->checkState() != Qt::Unchecked ? 1 : 0; }

// The setters take the value before the key, the reverse of the order in an Action. With an
// integer value a swap would still compile, so keep the order in mind when adding a send function.
bool IObjectPageKit::sendInt(IInspectorSubview* page, const Action& action, int value) {
    return page->forMultiProductsSetIntValue(action.group, value, action.key);
}

bool IObjectPageKit::sendFloat(IInspectorSubview* page, const Action& action, float value) {
    return page->forMultiProductsSetFloatValue(action.group, value, action.key);
}

bool IObjectPageKit::sendText(IInspectorSubview* page, const Action& action, const std::string& text) {
    return page->forMultiProductsSetStringValue(action.group, text.c_str(), action.key);
}

// Reads the number from whichever control was changed, field or stepper, through the page's unit
// conversion. When the page cannot convert it, nothing is sent and the result is false.
bool IObjectPageKit::sendLength(IInspectorSubview* page, const Action& action, QWidget* sender) {
    double value = 0;
    if (!page->controlValueToNativeUnits(sender, &value))
        return false;
    return sendFloat(page, action, float(value));
}

// Turns a box into the action's own pair of values instead of 1 and 0. For the openings'
// "setSizeLock" a ticked box sends 7 and a cleared one 2; for the columns' it is 3 and 0.
bool IObjectPageKit::sendLock(IInspectorSubview* page, const Action& action, const QCheckBox* box) {
    return sendInt(page, action, state(box) ? action.setValue : action.clearedValue);
}

// Made without a parent, like the other single controls here: it gets one when its layout is
// installed on a widget, and until then the caller has to keep track of it. The object name is how
// it can be found later.
QLineEdit* IObjectPageKit::field(const char* name) {
    auto* made = new ITextFieldWithLinkedLabel;
    made->setObjectName(name);
    made->setMaximumWidth(90);
    return made;
}

QCheckBox* IObjectPageKit::checkBox(const char* name, const QString& title) {
    auto* box = new QCheckBox(title);
    box->setObjectName(name);
    return box;
}

// The box has no title, so the icon and the tool tip are all that tells the user what it locks.
QCheckBox* IObjectPageKit::lockBox(const char* name, const QString& toolTip) {
    QCheckBox* box = checkBox(name, QString());
    box->setToolTip(toolTip);
    box->setIcon(QIcon(UIUtils::namedPixmap("LockOff")));
    return box;
}

QPushButton* IObjectPageKit::button(const char* name, const QString& title) {
    // The pages' buttons have no mnemonics: an ampersand in a title is shown as written.
    auto* made = new QPushButton(QString(title).replace(QLatin1Char('&'), QLatin1String("&&")));
    made->setObjectName(name);
    return made;
}

QSlider* IObjectPageKit::slider(const char* name, int minimum, int maximum) {
    auto* made = new QSlider(Qt::Horizontal);
    made->setObjectName(name);
    made->setRange(minimum, maximum);
    return made;
}

QGridLayout* IObjectPageKit::pageGrid() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    return grid;
}

// Fills columns 0 and 1 of one grid row: the label, then field, stepper and extra side by side.
// Stepper and extra may be null; the field may not.
void IObjectPageKit::addSizeRow(QGridLayout* grid, int row, const QString& label, QLineEdit* field, IStepper* stepper,
                                QWidget* extra) {
    // A field of its own kind is edited by a click on its label too.
    if (auto* linked = dynamic_cast<ITextFieldWithLinkedLabel*>(field)) {
        auto* clickLabel = new IClickLabel(label);
        clickLabel->setLinkedTextEdit(linked);
        grid->addWidget(clickLabel, row, 0);
    } else
        grid->addWidget(new ILabelField(label), row, 0);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(2);
    pair->addWidget(field);
    if (stepper)
        pair->addWidget(stepper);
    if (extra)
        pair->addWidget(extra);
    // Takes up the spare width, so that the controls stay together beside the label.
    pair->addStretch(1);
    grid->addLayout(pair, row, 1);
}

// Field and stepper share one callback, which is given the control that was used so that it can
// read the value from there. The callback is captured by copy because the reference passed in may
// be gone by the time a control is used.
void IObjectPageKit::bindLength(IInspectorSubview* page, QLineEdit* field, IStepper* stepper,
                                const std::function<void(QWidget*)>& apply) {
    page->bindTextField(field, [apply, field] { apply(field); });
    if (stepper)
        stepper->setAction([apply, page](IStepper* s) {
            // Has to come before the change is applied, so that the redraw it causes already runs
            // at low quality.
            page->setLowQualityTemporarilyForControl(s);
            apply(s);
        });
}

// Applies a drag once, on release, and keyboard or groove steps as they happen. Qt emits
// actionTriggered before value() is updated, so the call is queued: on a step from 10 to 20 a
// direct call would still read 10. SliderMove is left out because the release covers the drag.
// With the page as context, a queued call is dropped if the page is destroyed first.
void IObjectPageKit::bindSlider(QWidget* page, QSlider* slider, const std::function<void()>& apply) {
    QObject::connect(slider, &QSlider::sliderReleased, page, apply);
    QObject::connect(slider, &QSlider::actionTriggered, page, [page, apply](int step) {
        if (step != QAbstractSlider::SliderMove)
            QMetaObject::invokeMethod(page, apply, Qt::QueuedConnection);
    });
}

// Fills the caller's array in the order X, Y, sides and passes the same index, 0 to 2, to the
// callback. With the prefix "opening" the first button is named "openingFlipX". The row has no
// parent yet, so the caller must add it to a layout.
QLayout* IObjectPageKit::flipButtons(QWidget* page, const char* prefix, std::array<QPushButton*, 3>& buttons,
                                     const std::function<void(int)>& flip) {
    auto* row = new QHBoxLayout;
    static const char* const kNames[] = {"FlipX", "FlipY", "FlipSides"};
    static const char* const kTitles[] = {"Flip X", "Flip Y", "Flip Sides"};
    for (int i = 0; i < 3; ++i) {
        buttons[size_t(i)] = button((std::string(prefix) + kNames[i]).c_str(), tr(kTitles[i]));
        row->addWidget(buttons[size_t(i)]);
        QObject::connect(buttons[size_t(i)], &QPushButton::clicked, page, [flip, i] { flip(i); });
    }
    return row;
}

// Leaves the stepper's range as it was when the page has no limits for the field. The limits are
// looked up by the field, not by the stepper.
void IObjectPageKit::limitStepper(const IInspectorSubview* page, QLineEdit* field, IStepper* stepper) {
    float minimum = 0, maximum = 0;
    if (stepper && page->getLimitsForControl(field, &minimum, &maximum))
        stepper->setRange(minimum, maximum);
}

// The name is also kept as a property on the label, where it can be read back; the pixmap itself
// does not carry it.
void IObjectPageKit::showPicture(QLabel* illustration, const char* name) {
    if (!illustration || !name)
        return;
    illustration->setProperty("quilloPicture", QString::fromUtf8(name));
    UIUtils::updateImageControl(illustration, name);
}

// The label is a child of the illustration and in no layout, so nothing else would give it a size:
// hence adjustSize(). A later change of text needs the same again.
QLabel* IObjectPageKit::pictureLabel(QWidget* illustration, const char* name, const QString& text) {
    auto* label = new QLabel(text, illustration);
    label->setObjectName(name);
    label->adjustSize();
    return label;
}

// The origin is in the illustration's own coordinates, since the label is its child.
void IObjectPageKit::placeLabel(QLabel* label, QPoint origin, bool shown) {
    if (!label)
        return;
    label->move(origin);
    label->setVisible(shown);
}

// Field, stepper and dial all end in page->rotate(), each passing itself as the source of the
// angle. The stepper may go from -360 to 360, while the dial covers one turn from -180 to 180. The
// controls are handed to the page before they are connected, so it knows them by the time the
// first change arrives.
void IObjectPageKit::addRotationRow(IInspectorSubviewWithRotation* page, QGridLayout* grid, int row, const char* name) {
    QLineEdit* angle = field(name);
    auto* stepper = new IStepper;
    stepper->setIncrement(1);
    stepper->setRange(-360, 360);
    // The angle is also set on a dial beside the stepper, a full turn over its range.
    auto* dial = new ICircularSlider;
    dial->setObjectName(QString::fromStdString(std::string(name) + "Slider"));
    dial->setRange(-180, 180);
    page->setRotationControls(angle, dial, stepper);
    addSizeRow(grid, row, tr("Rotation:"), angle, stepper, dial);
    page->bindTextField(angle, [page, angle] { page->rotate(angle); });
    stepper->setAction([page](IStepper* s) { page->rotate(s); });
    QObject::connect(dial, &QAbstractSlider::sliderReleased, page, [page, dial] { page->rotate(dial); });
    // Queued for the same reason as in bindSlider(): at this point the dial's value() is still the
    // old one.
    QObject::connect(dial, &QAbstractSlider::actionTriggered, page, [page, dial](int step) {
        if (step != QAbstractSlider::SliderMove)
            QMetaObject::invokeMethod(page, [page, dial] { page->rotate(dial); }, Qt::QueuedConnection);
    });
}

// Works like the rotation row but takes two grid rows, as the slider sits below the field; the
// caller must leave row + 1 free. The slider covers 0 to 180 only, the stepper -360 to 360.
void IObjectPageKit::addPitchRow(IInspectorSubviewWithRotationAndPitch* page, QGridLayout* grid, int row,
                                 const char* name) {
    QLineEdit* angle = field(name);
    auto* stepper = new IStepper;
    stepper->setIncrement(1);
    stepper->setRange(-360, 360);
    QSlider* dial = slider((std::string(name) + "Slider").c_str(), 0, 180);
    page->setPitchControls(angle, dial, stepper);
    addSizeRow(grid, row, tr("Pitch:"), angle, stepper);
    grid->addWidget(dial, row + 1, 1);
    page->bindTextField(angle, [page, angle] { page->pitch(angle); });
    stepper->setAction([page](IStepper* s) { page->pitch(s); });
    QObject::connect(dial, &QSlider::sliderReleased, page, [page, dial] { page->pitch(dial); });
    QObject::connect(dial, &QSlider::actionTriggered, page, [page, dial](int step) {
        if (step != QAbstractSlider::SliderMove)
            QMetaObject::invokeMethod(page, [page, dial] { page->pitch(dial); }, Qt::QueuedConnection);
    });
}

// Builds the main box and six side boxes and hands them back through the two reference parameters.
// All seven report to the same callback, which tells them apart by the box it is given. They use
// clicked, which setChecked() does not emit, so a page can refresh the boxes without triggering a
// change.
QWidget* IObjectPageKit::glueBoxes(const char* name, QCheckBox*& enabled, std::array<QCheckBox*, 6>& sides,
                                   const std::function<void(QCheckBox*)>& changed) {
    auto* holder = new QWidget;
    holder->setObjectName(name);
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    const std::string prefix = name;
    enabled = checkBox((prefix + "Enabled").c_str(), tr("Glue to neighbours"));
    grid->addWidget(enabled, 0, 0, 1, 3);
    static const char* const kSides[] = {"Top", "Bottom", "Left", "Right", "Front", "Back"};
    for (int tag = 0; tag < 6; ++tag) {
        QCheckBox* box = checkBox((prefix + kSides[tag]).c_str(), tr(kSides[tag]));
        // The tag is the side's index in kSides. The main box has none, and a missing property
        // reads as 0 through toInt(), the same as Top, so compare the box itself before using the
        // tag.
        box->setProperty("quilloTag", tag);
        sides[size_t(tag)] = box;
        // Three boxes to a row under the main box: tag 4, Front, lands in row 2, column 1.
        grid->addWidget(box, 1 + tag / 3, tag % 3);
        QObject::connect(box, &QCheckBox::clicked, holder, [changed, box] { changed(box); });
    }
    QCheckBox* glue = enabled;
    QObject::connect(glue, &QCheckBox::clicked, holder, [changed, glue] { changed(glue); });
    return holder;
}

// Both operands are converted first, because integer division would give 0 for any value below
// kDetailSteps. The result runs from 0 to 1 when the slider was made with the range 0 to
// kDetailSteps.
float IObjectPageKit::sliderFraction(const QSlider* slider) { return float(slider->value()) / float(kDetailSteps); }

} // namespace quillo
