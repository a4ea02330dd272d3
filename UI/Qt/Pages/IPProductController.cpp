/*
 * Hosts the twelve product sub-pages in a stack and keeps a chooser in step with the one shown. A
 * sub-page's tag is its index both in m_subPages and in the stack, while the chooser lists the
 * tags in an order of its own and stores each as item data. A selection change asks the project's
 * UI controller for a page identifier, maps it to a tag and switches to that page, which prepares
 * it. If no switch takes place, the call is passed to the page already shown.
 */
#include "UI/Qt/Pages/IPProductController.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Inspector/IInspectorScrollView.h"
#include "UI/Qt/Pages/IP3DImageController.h"
#include "UI/Qt/Pages/IPBuildingBlockController.h"
#include "UI/Qt/Pages/IPColumnController.h"
#include "UI/Qt/Pages/IPFurnitureController.h"
#include "UI/Qt/Pages/IPImageController.h"
#include "UI/Qt/Pages/IPMeasurementController.h"
#include "UI/Qt/Pages/IPOpeningController.h"
#include "UI/Qt/Pages/IPPanelController.h"
#include "UI/Qt/Pages/IPRoofController.h"
#include "UI/Qt/Pages/IPSlabController.h"
#include "UI/Qt/Pages/IPSlabOpeningController.h"
#include "UI/Qt/Pages/IPWallController.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Controls/UidLocalization.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QComboBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cstring>

namespace quillo {

using namespace zelkcore;

// The order here is the order of the chooser, not of the tags: Roofs stand on row 5 but have tag
// 8. Code that has a row number must go through the tag to reach a page.
const std::array<IPProductController::Row, IPProductController::kSubPageCount>& IPProductController::rows() {
    static const std::array<Row, kSubPageCount> kRows = {{
        {"Walls", "cmd_InspectorWalls", 1, "inspector_icon_wall"},
        {"Wall Panels & Niches", "cmd_InspectorWallPanels", 2, "inspector_icon_wall_panel"},
        {"Doors, Windows & Openings", "cmd_InspectorOpenings", 3, "inspector_icon_door"},
        {"Floors & Ceilings", "cmd_InspectorRoomSlabs", 4, "inspector_icon_floor"},
        {"Stairs & Slab Openings", "cmd_InspectorSlabOpenings", 5, "inspector_icon_stairs"},
        {"Roofs", "cmd_InspectorRoofs", 8, "inspector_icon_roof"},
        {"Building Blocks", "cmd_InspectorBuildingBlocks", 6, "inspector_icon_block"},
        {"Columns", "cmd_InspectorColumns", 7, "inspector_icon_column"},
        {"Furniture", "cmd_InspectorFurniture", 0, "inspector_icon_furniture"},
        {"3D Images", "cmd_InspectorImages3D", 10, "inspector_icon_3Dimage"},
        {"2D Images", "cmd_InspectorImages2D", 9, "inspector_icon_image"},
        {"Dimensions", "cmd_InspectorDimensions", 11, "inspector_icon_measurement"},
    }};
    return kRows;
}

// The match is exact and case-sensitive, and the names are singular, unlike the uids in rows().
// Callers must test for -1 before using the result as an index.
int IPProductController::tagForIdentifier(const std::string& identifier) {
    static const std::pair<const char*, int> kIdentifiers[] = {
        {"InspectorWall", 1},         {"InspectorWallPanel", 2},     {"InspectorOpening", 3},
        {"InspectorRoomSlab", 4},     {"InspectorSlabOpening", 5},   {"InspectorRoof", 8},
        {"InspectorBuildingBlock", 6}, {"InspectorColumn", 7},       {"InspectorFurniture", 0},
        {"InspectorImage3D", 10},     {"InspectorImage", 9},         {"InspectorDimension", 11},
    };
    for (const auto& [name, tag] : kIdentifiers)
        if (identifier == name)
            return tag;
    return -1;
}

IPProductController::IPProductController(QWidget* parent)
    : IInspectorSubview(parent), m_propertiesPopup(new QComboBox), m_tabView(new QStackedWidget) {
    m_propertiesPopup->setObjectName("InspectorSubPageChooser");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(6);
    auto* chooserRow = new QHBoxLayout;
    chooserRow->setContentsMargins(10, 0, 10, 0);
    chooserRow->addWidget(m_propertiesPopup);
    column->addLayout(chooserRow);
    column->addWidget(m_tabView, 1);
    for (const Row& row : rows()) {
        // The uid's texts replace the title and tool tip where the table has them.
        const std::string title = localizedStringForUid(row.uid, "Text").value_or(row.title);
        // The tag travels as the item's user data, which is where tabChanged reads it back with
        // currentData().
        m_propertiesPopup->addItem(QIcon(UIUtils::namedPixmap(row.icon)), QString::fromStdString(title), row.tag);
        if (const auto toolTip = localizedStringForUid(row.uid, "ToolTip"))
            m_propertiesPopup->setItemData(m_propertiesPopup->count() - 1, QString::fromStdString(*toolTip),
                                           Qt::ToolTipRole);
    }
    // Tag order: furniture, wall, panel, opening, floors and ceilings, slab opening, building block,
    // column, roof, 2D image, 3D image, dimension.
    m_subPages = {new IPFurnitureController, new IPWallController,        new IPPanelController,
                  new IPOpeningController,   new IPSlabController,        new IPSlabOpeningController,
                  new IPBuildingBlockController, new IPColumnController,  new IPRoofController,
                  new IPImageController,     new IP3DImageController,     new IPMeasurementController};
    // Pages are added in array order, which makes the stack index equal to the tag. The rest of
    // the class depends on this.
    for (IInspectorSubview* page : m_subPages)
        m_tabView->addWidget(new IInspectorScrollView(page));
    // The page starts on the walls, tag 1. The chooser needs the row for that tag, here row 0, so
    // the two calls take different numbers.
    m_tabView->setCurrentIndex(1);
    m_propertiesPopup->setCurrentIndex(UIUtils::popUpRowWithTag(m_propertiesPopup, 1));
    // Qt emits activated for a user's choice and not for setCurrentIndex, so selectItemWithTag can
    // move the chooser without running tabChanged as well.
    connect(m_propertiesPopup, &QComboBox::activated, this, [this] { tabChanged(); });
}

void IPProductController::installSubPages(IInspectorController* controller) {
    for (IInspectorSubview* page : m_subPages)
        page->setInspectorController(controller);
}

IInspectorSubview* IPProductController::subPage(int tag) const {
    return tag >= 0 && tag < kSubPageCount ? m_subPages[size_t(tag)] : nullptr;
}

// With a bad tag or a null page nothing happens, and the pane stays with the caller.
void IPProductController::replaceSubPage(int tag, IInspectorSubview* page) {
    if (tag < 0 || tag >= kSubPageCount || !page)
        return;
    page->setInspectorController(ownInspectorController());
    QWidget* oldHolder = m_tabView->widget(tag);
    // This is read before the stack is touched, since inserting and removing holders can change
    // the current index.
    const bool shown = m_tabView->currentIndex() == tag;
    // The new holder goes in at the tag and pushes the old one to tag + 1. Removing the old one
    // then brings the later pages back to their own tags.
    m_tabView->insertWidget(tag, new IInspectorScrollView(page));
    m_tabView->removeWidget(oldHolder);
    if (shown)
        m_tabView->setCurrentIndex(tag);
    // removeWidget takes the holder out of the stack without deleting it, hence the explicit
    // delete.
    delete oldHolder;
    m_subPages[size_t(tag)] = page;
}

// The stack has a current page from construction on and replaceSubPage keeps their number at
// twelve, so the forwarding methods below use the result without a null test.
IInspectorSubview* IPProductController::selectedSubview() const { return subPage(m_tabView->currentIndex()); }

// The cast yields null if replaceSubPage has put a pane of another type in slot 1.
IPWallController* IPProductController::wallSubview() const { return dynamic_cast<IPWallController*>(m_subPages[1]); }

// Returns true just when the page changed, and in that case the new page is already prepared. A
// bad tag and the page already shown both give false.
bool IPProductController::switchSubViewTo(int tag) {
    if (tag < 0 || tag >= kSubPageCount || m_tabView->currentIndex() == tag)
        return false;
    m_tabView->setCurrentIndex(tag);
    subPage(tag)->prepare(getInspectorController());
    return true;
}

void IPProductController::tabChanged() {
    const QVariant tag = m_propertiesPopup->currentData();
    if (tag.isValid())
        switchSubViewTo(tag.toInt());
}

bool IPProductController::selectItemWithTag(int tag) {
    m_propertiesPopup->setCurrentIndex(UIUtils::popUpRowWithTag(m_propertiesPopup, tag));
    return switchSubViewTo(tag);
}

// The index is a chooser row: row 0 leads to the walls, whose tag is 1. setCurrentIndex does not
// emit activated, so tabChanged is called by hand.
void IPProductController::selectItemAtIndex(int index) {
    if (index >= 0 && index < getNumItems()) {
        m_propertiesPopup->setCurrentIndex(index);
        tabChanged();
    }
}

// The result says whether the page was switched, not whether a fitting one was found: if the right
// page is already shown, it is false. The callers rely on this to decide if the shown page still
// needs their call.
bool IPProductController::autoSelectSubView() {
    MyDocument* document = inspectingDocument();
    CProject* project = inspectingProject();
    if (!document || !document->getSelection() || !project || !project->getUIController())
        return false;
    const int tag = tagForIdentifier(project->getUIController()->getInspectorSubViewIdentifier());
    return tag >= 0 && selectItemWithTag(tag);
}

void IPProductController::prepare(IInspectorController*) {
    // Either the switch has prepared the new page or the shown one is prepared here, so a page is
    // not prepared twice.
    if (!autoSelectSubView())
        selectedSubview()->prepare(getInspectorController());
}

void IPProductController::inspectingViewDidChangeSelection() {
    // A page that has just been switched to was prepared from the new selection and does not get
    // this notice on top.
    if (!autoSelectSubView())
        selectedSubview()->inspectingViewDidChangeSelection();
}

void IPProductController::inspectingViewDidDeleteProduct() { selectedSubview()->inspectingViewDidDeleteProduct(); }

void IPProductController::inspectingViewDidAddProduct() { selectedSubview()->inspectingViewDidAddProduct(); }

void IPProductController::updateControls() { selectedSubview()->refreshControls(); }

void IPProductController::inspectorVisibilityWillChange(bool visible) {
    selectedSubview()->inspectorVisibilityWillChange(visible);
}

} // namespace quillo
