// The window as its toolbar's delegate: the items it offers and makes, the items that follow the
// views shown, the tool buttons that follow the views' tools, and the enabling of every item.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View2D/E2DTool.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Toolbar/I2DQualitySegmentedControl.h"
#include "UI/Qt/Toolbar/I2DToolbarItem.h"
#include "UI/Qt/Views/IElevationViewController.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Toolbar/I3DToolbarItem.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Toolbar/ICommonToolbarItem.h"
#include "UI/Qt/Views/IElevationSideSegmentedControl.h"
#include "UI/Qt/Toolbar/IMainWindowToolbar.h"
#include "UI/Qt/Toolbar/ISegmentedToolbarItem.h"
#include "UI/Qt/Toolbar/IToolbarButton.h"
#include "UI/Qt/Toolbar/IToolbarButtonBase.h"
#include "UI/Qt/Toolbar/IToolbarItemIdentifiers.h"
#include "UI/Qt/Toolbar/IToolbarPopUpButton.h"
#include "UI/Qt/Toolbar/IToolbarPopUpItem.h"
#include "UI/Qt/Toolbar/IWindowModeSegmentedControl.h"

#include <QAction>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace quillo {

using namespace zelkcore;

namespace {

// The class matters beyond creation: the tool updates below find their buttons by casting the item
// to I2DToolbarItem, I3DToolbarItem or ICommonToolbarItem, so a tool button given the wrong kind
// would no longer follow the current tool.
enum class ItemClass { Plain, PopUp, Segmented, Common, TwoD, ThreeD };

// One toolbar item the window makes: its class, labels, localisation uid, whether it keeps its
// place when the toolbar is narrow, and the control.
struct ItemRow {
    const char* identifier;
    ItemClass kind;
    const char* label;
    // Null when the full label serves for both.
    const char* shortLabel;
    const char* uid;
    bool user;
    // A plain function pointer, so a row can hold a lambda only if it captures nothing. A null
    // result means that no item is made.
    QWidget* (*create)(IMainWindow*);
};

// The plan tool of the separated button of that plan or aux table tag.
template <int Tag, bool Aux>
QWidget* planTool(IMainWindow* window) {
    // The tag is a template argument so that each instance is a plain function that fits
    // ItemRow::create. A tag means something only within its table: 6 is the camera among the
    // plan's aux tools but the rectangular opening among the elevation's construct tools.
    return I2DToolbarItem::createToolButton(window, Aux ? I2DToolbarItem::planAuxTools() : I2DToolbarItem::planConstructTools(),
                                            Tag, IToolbarButtonBase::kContextPlan);
}

template <int Tag, bool Aux>
QWidget* elevationTool(IMainWindow* window) {
    // The context given here is what updateToolbar2DTools compares later, so an elevation button
    // is left alone while the plan's tools are being marked.
    return I2DToolbarItem::createToolButton(
        window, Aux ? I2DToolbarItem::elevationAuxTools() : I2DToolbarItem::elevationConstructTools(), Tag,
        IToolbarButtonBase::kContextElevation);
}

// The dimension and annotation items take the elevation's variant while the elevation is active.
template <int PlanTag, int ElevationTag>
QWidget* auxTool(IMainWindow* window) {
    // The variant is fixed when the control is made and does not switch by itself. It takes a new
    // item to change it, which is what adjustToolbarItemsVisibility makes for identifiers that
    // have view kinds.
    return window->isElevationViewActive() ? elevationTool<ElevationTag, true>(window) : planTool<PlanTag, true>(window);
}

// Built on the first call and shared by the windows. The rows hold no window state: each create
// function gets its window as an argument, and toolbarItemForItemIdentifier takes the first row
// that matches.
const std::vector<ItemRow>& itemRows() {
    static const std::vector<ItemRow> rows = {
        {ViewItemIdentifier, ItemClass::PopUp, "View", nullptr, "tbb_View", true,
         [](IMainWindow* w) -> QWidget* { return IToolbarPopUpItem::createViewModePopUpButton(w); }},
        {ImportItemIdentifier, ItemClass::PopUp, "Import", nullptr, "tbb_Import", true,
         [](IMainWindow* w) -> QWidget* { return IToolbarPopUpItem::createImportPopUpButton(w); }},
        {ShareItemIdentifier, ItemClass::PopUp, "Share", nullptr, "tbb_Share", true,
         [](IMainWindow* w) -> QWidget* { return IToolbarPopUpItem::createSharePopUpButton(w); }},
        {SelectionToolItemIdentifier, ItemClass::Common, "Select", nullptr, "txd_Selection", true,
         [](IMainWindow* w) -> QWidget* { return ICommonToolbarItem::createSelectionToolButton(w); }},
        {Construct2DToolsItemIdentifier, ItemClass::TwoD, "Tools", nullptr, "tbb_Tools", false,
         [](IMainWindow* w) -> QWidget* {
             // Chosen at creation, like the variants in auxTool: one identifier stands for the
             // plan's and the elevation's construct tools, so the item has to be made again after
             // a switch between them.
             return w->isElevationViewActive() ? I2DToolbarItem::createConstructEVToolButton(w)
                                               : I2DToolbarItem::createConstructToolButton(w);
         }},
        {Aux2DToolsItemIdentifier, ItemClass::TwoD, "Auxiliaries", nullptr, "tbb_Auxiliaries", false,
         [](IMainWindow* w) -> QWidget* {
             return w->isElevationViewActive() ? I2DToolbarItem::createAuxEVToolButton(w)
                                               : I2DToolbarItem::createAuxToolButton(w);
         }},
        {ZoomToolsItemIdentifier, ItemClass::Common, "Zoom", nullptr, "tbb_Zoom", false,
         [](IMainWindow* w) -> QWidget* { return ICommonToolbarItem::createZoomToolsButton(w); }},
        {PanToolItemIdentifier, ItemClass::Common, "Pan", nullptr, "t2d_PanHand", false,
         [](IMainWindow* w) -> QWidget* { return ICommonToolbarItem::createPanToolButton(w); }},
        {SeparatedZoomInToolItemIdentifier, ItemClass::Common, "Zoom In", nullptr, "t2d_ZoomIn", false,
         [](IMainWindow* w) -> QWidget* { return ICommonToolbarItem::createZoomInToolButton(w); }},
        {SeparatedZoomOutToolItemIdentifier, ItemClass::Common, "Zoom Out", nullptr, "t2d_ZoomOut", false,
         [](IMainWindow* w) -> QWidget* { return ICommonToolbarItem::createZoomOutToolButton(w); }},
        {Quality2DItemIdentifier, ItemClass::Segmented, "2D Representation", nullptr, "cmd_2DRepresentation", false,
         [](IMainWindow* w) -> QWidget* { return ISegmentedToolbarItem::create2DQualitySegmentedControl(w); }},
        {ChangeElevationSideItemIdentifier, ItemClass::Segmented, "Wall Side", nullptr, "tbb_WallSide", false,
         [](IMainWindow* w) -> QWidget* { return ISegmentedToolbarItem::createElevationSideSegmentedControl(w); }},
        {MainWindowModeItemIdentifier, ItemClass::Segmented, "View Mode", nullptr, "tbb_ViewMode", true,
         [](IMainWindow* w) -> QWidget* { return ISegmentedToolbarItem::createWindowModeSegmentedControl(w); }},
        {AddPrintQueueItemIdentifier, ItemClass::Plain, "Add to Print Queue", "Add to Print", "tbb_AddToPrint", false,
         [](IMainWindow* w) -> QWidget* { return IToolbarButton::createAddToPrintQueueButton(w); }},
        {Show2DElevationProductsInSliceItemIdentifier, ItemClass::Plain, "Adjacent Furniture", "Furniture",
         "tbb_ShowEVProds", false,
         [](IMainWindow* w) -> QWidget* { return IToolbarButton::createShowEVProductsInSliceButton(w); }},
        {Separated3DFlyAroundToolItemIdentifier, ItemClass::ThreeD, "Orbit", nullptr, "t3d_OrbitAround", false,
         [](IMainWindow* w) -> QWidget* { return I3DToolbarItem::createFlyAroundToolButton(w); }},
        {Separated3DLookAroundToolItemIdentifier, ItemClass::ThreeD, "Look Around", "Look", "t3d_LookAround", false,
         [](IMainWindow* w) -> QWidget* { return I3DToolbarItem::createLookAroundToolButton(w); }},
        {Separated3DWalkAroundToolItemIdentifier, ItemClass::ThreeD, "Walk", nullptr, "t3d_Walk", false,
         [](IMainWindow* w) -> QWidget* { return I3DToolbarItem::createWalkToolButton(w); }},
        {Quality3DItemIdentifier, ItemClass::Plain, "Lighting", nullptr, "tbb_Lighting", false,
         [](IMainWindow* w) -> QWidget* { return IToolbarButton::create3DQualityButton(w); }},
        {DetectCollisionsItemIdentifier, ItemClass::Plain, "Collisions", nullptr, "tbb_Collisions", false,
         [](IMainWindow* w) -> QWidget* { return IToolbarButton::createConsiderCollisionsButton(w); }},
        {Separated2DStraightWallToolItemIdentifier, ItemClass::TwoD, "Straight Wall", "Wall", "t2d_StraightWall", false,
         planTool<1, false>},
        {Separated2DArcWallToolItemIdentifier, ItemClass::TwoD, "Arc Wall", nullptr, "t2d_ArcWall", false,
         planTool<15, false>},
        {Separated2DRoomToolItemIdentifier, ItemClass::TwoD, "Room", nullptr, "t2d_Room", false, planTool<13, false>},
        {Separated2DRectFloorToolItemIdentifier, ItemClass::TwoD, "Floor Rect", "Floor", "t2d_FloorRect", false,
         planTool<16, false>},
        {Separated2DPolyFloorToolItemIdentifier, ItemClass::TwoD, "Floor Poly", "Floor", "t2d_FloorPoly", false,
         planTool<2, false>},
        {Separated2DRectCeilingToolItemIdentifier, ItemClass::TwoD, "Ceiling Rect", "Ceiling", "t2d_CeilingRect", false,
         planTool<17, false>},
        {Separated2DPolyCeilingToolItemIdentifier, ItemClass::TwoD, "Ceiling Poly", "Ceiling", "t2d_CeilingPoly", false,
         planTool<3, false>},
        {Separated2DRectFloorAndCeilingToolItemIdentifier, ItemClass::TwoD, "Floor and Ceiling Rect", "Floor & Ceiling",
         "t2d_FloorAndCeilingRect", false, planTool<18, false>},
        {Separated2DPolyFloorAndCeilingToolItemIdentifier, ItemClass::TwoD, "Floor and Ceiling Poly", "Floor & Ceiling",
         "t2d_FloorAndCeilingPoly", false, planTool<11, false>},
        {Separated2DRectCeilingOpeningToolItemIdentifier, ItemClass::TwoD, "Ceiling Opening Rect", "Opening",
         "t2d_SlabOpeningRect", false, planTool<19, false>},
        {Separated2DPolyCeilingOpeningToolItemIdentifier, ItemClass::TwoD, "Ceiling Opening Poly", "Opening",
         "t2d_SlabOpeningPoly", false, planTool<12, false>},
        {Separated2DRectCustomRoofToolItemIdentifier, ItemClass::TwoD, "Roof Rect", "Roof", "t2d_RoofRect", false,
         planTool<20, false>},
        {Separated2DPolyCustomRoofToolItemIdentifier, ItemClass::TwoD, "Roof Poly", "Roof", "t2d_RoofPoly", false,
         planTool<14, false>},
        {Separated2DRectBlockToolItemIdentifier, ItemClass::TwoD, "Building Block Rect", "Block", "t2d_BlockRect", false,
         planTool<21, false>},
        {Separated2DPolyBlockToolItemIdentifier, ItemClass::TwoD, "Building Block Poly", "Block", "t2d_BlockPoly", false,
         planTool<22, false>},
        {Separated2DCameraToolItemIdentifier, ItemClass::TwoD, "Camera", nullptr, "t2d_Camera", false, planTool<6, true>},
        {Separated2DMovieToolItemIdentifier, ItemClass::TwoD, "Movie Track", nullptr, "t2d_MovieTrack", false,
         planTool<10, true>},
        {Separated2DElevationRectWallPanelToolItemIdentifier, ItemClass::TwoD, "Wall Panel Rect", "Wall Panel",
         "t2d_WallPanelRect", false, elevationTool<4, false>},
        {Separated2DElevationPolyWallPanelToolItemIdentifier, ItemClass::TwoD, "Wall Panel Poly", "Wall Panel",
         "t2d_WallPanelPoly", false, elevationTool<1, false>},
        {Separated2DElevationRectNicheToolItemIdentifier, ItemClass::TwoD, "Niche Rect", "Niche", "t2d_NicheRect", false,
         elevationTool<5, false>},
        {Separated2DElevationPolyNicheToolItemIdentifier, ItemClass::TwoD, "Niche Poly", "Niche", "t2d_NichePoly", false,
         elevationTool<2, false>},
        {Separated2DElevationRectWindowToolItemIdentifier, ItemClass::TwoD, "Opening Rect", "Opening", "t2d_OpeningRect",
         false, elevationTool<6, false>},
        {Separated2DElevationPolyWindowToolItemIdentifier, ItemClass::TwoD, "Opening Poly", "Opening", "t2d_OpeningPoly",
         false, elevationTool<3, false>},
        {Separated2DDimensionToolItemIdentifier, ItemClass::TwoD, "Dimension", nullptr, "t2d_Dimension", false,
         auxTool<5, 7>},
        {Separated2DTextAnnotationToolItemIdentifier, ItemClass::TwoD, "Annotation", nullptr, "t2d_TextAnnotation",
         false, auxTool<4, 8>},
        {AlignToolsItemIdentifier, ItemClass::PopUp, "Align", nullptr, "cmd_Align", false,
         [](IMainWindow* w) -> QWidget* { return IToolbarPopUpItem::createAlignPopUpButton(w); }},
        {DistributeToolsItemIdentifier, ItemClass::PopUp, "Distribute", nullptr, "cmd_Distribute", false,
         [](IMainWindow* w) -> QWidget* { return IToolbarPopUpItem::createDistributePopUpButton(w); }},
        {GroupItemIdentifier, ItemClass::Plain, "Group", nullptr, "cmd_Group", false,
         [](IMainWindow* w) -> QWidget* { return IToolbarButton::createGroupButton(w); }},
        {UngroupItemIdentifier, ItemClass::Plain, "Ungroup", nullptr, "cmd_Ungroup", false,
         [](IMainWindow* w) -> QWidget* { return IToolbarButton::createUngroupButton(w); }},
        {PrintItemIdentifier, ItemClass::Plain, "Print", nullptr, "cmd_Print", false,
         [](IMainWindow* w) -> QWidget* { return IToolbarButton::createPrintButton(w); }},
    };
    return rows;
}

// Returns a new item without label or control, which the caller adds. Plain leaves the switch to
// reach the base class below, and so would a value outside the enumeration.
IToolbarItem* newItemOfClass(ItemClass kind, const std::string& identifier) {
    switch (kind) {
    case ItemClass::PopUp:
        return new IToolbarPopUpItem(identifier);
    case ItemClass::Segmented:
        return new ISegmentedToolbarItem(identifier);
    case ItemClass::Common:
        return new ICommonToolbarItem(identifier);
    case ItemClass::TwoD:
        return new I2DToolbarItem(identifier);
    case ItemClass::ThreeD:
        return new I3DToolbarItem(identifier);
    case ItemClass::Plain:
        break;
    }
    return new IToolbarItem(identifier);
}

// The view kinds of the identifier; empty for an item shown in every view mode.
const std::vector<int>* contextsOf(const std::string& identifier) {
    // An identifier missing from the table is treated like one with an empty list, so it counts as
    // shown in every mode. The same holds for all identifiers while there is no application
    // object. The result points into the shared table and is not a copy.
    static const std::vector<int> none;
    IAppDelegate* app = IAppDelegate::sharedAppDelegate();
    if (!app)
        return &none;
    const IAppDelegate::ToolbarContexts& table = app->sharedToolbarAssociatedContextsDictionary();
    const auto found = table.find(identifier);
    return found == table.end() ? &none : &found->second;
}

bool contains(const std::vector<int>& kinds, int kind) {
    // Kind 0 stands for no view on that side, so it is refused before the search and can never
    // count as a match.
    return kind != 0 && std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

} // namespace

// Builds the toolbar once, joins it to the configuration shared by the windows, registers the
// observers, and then brings the items in line with the present views, since no notification has
// arrived for those yet.
void IMainWindow::setupToolbar() {
    if (m_toolbar)
        return;
    m_toolbar = new IMainWindowToolbar(IfcGloballyUniqueId::generateGUID(), this);
    m_toolbar->setSyncLock(true);
    m_toolbar->setAllowsUserCustomization(!m_inViewingMode);
    // Set before the shared configuration is applied, because the toolbar turns to its delegate
    // for the items.
    m_toolbar->setDelegate(this);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    // The window's own context menu would offer to hide the toolbar past the shared setting.
    setContextMenuPolicy(Qt::NoContextMenu);
    m_toolbar->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_toolbar->setSyncLock(false);
    if (IAppDelegate* app = IAppDelegate::sharedAppDelegate()) {
        // The first toolbar supplies the shared configuration, and later ones take it over, so a
        // new window starts with the items the others have.
        if (app->sharedToolbarDictionary())
            app->setSharedToolbarDictionaryForToolbar(m_toolbar);
        else
            app->initSharedToolbarDictionaryFromToolbar(m_toolbar);
    }

    // Gathers a burst of notifications into one pass. The first sets the flag and starts a zero
    // timer, the following ones return at once, and validation runs when control is back in the
    // event loop.
    const auto queueValidation = [this] {
        if (m_toolbarValidationQueued)
            return;
        m_toolbarValidationQueued = true;
        // With the window as the timer's context, Qt drops the callback if the window is destroyed
        // before it runs.
        QTimer::singleShot(0, this, [this] {
            // Cleared before the work, so a notification raised during validation can queue
            // another pass and is not lost.
            m_toolbarValidationQueued = false;
            // The window may have been closed between queuing and running, so the state is tested
            // here and not when the timer is started.
            if (m_toolbar && !m_closed) {
                m_toolbar->validateVisibleItems();
                for (IToolbarItem* item : m_toolbar->items())
                    if (auto* side = dynamic_cast<IElevationSideSegmentedControl*>(item->view()))
                        side->refreshFromElevation();
            }
        });
    };
    // The mode change is observed twice: here the item set changes at once, while the loop below
    // also queues a validation for it.
    CXEventCenter::addObserver(&m_toolbarObserver, [this] { adjustToolbarItemsVisibility(); }, "Main Window Mode Changed",
                               this);
    // The 2D views post as their host window, the interface this window serves them through:
    // that address, not this one.
    CXEventCenter::addObserver(&m_toolbarObserver, [this] { tool2DDidChange(); }, "Tool 2D Changed",
                               static_cast<const IViewHostWindow*>(this));
    CXEventCenter::addObserver(&m_toolbarObserver, [this] { tool3DDidChange(); }, "Tool 3D Changed", m_view3D);
    // Registered with no sender, unlike the observers above, since selection, structure and
    // product changes are not posted in this window's name alone.
    for (const char* name : {"Selection Changed Notification", "Main Window Mode Changed", "Tool 2D Changed",
                             "Tool 3D Changed", "Building Structure Changed Notification", "Product Added Notification"})
        CXEventCenter::addObserver(&m_toolbarObserver, queueValidation, name);
    adjustToolbarItemsVisibility();
    updateCommonToolbarTool();
    queueValidation();
}

std::vector<std::string> IMainWindow::toolbarAllowedItemIdentifiers(const IMainWindowToolbar&) const {
    // The qualifier is needed: the member function hides the free function of the same name, and
    // an unqualified call would look up the member.
    return quillo::toolbarAllowedItemIdentifiers();
}

std::vector<std::string> IMainWindow::toolbarDefaultItemIdentifiers(const IMainWindowToolbar&) const {
    return quillo::toolbarDefaultItemIdentifiers();
}

// Makes a new item on each call and keeps no record of it. An unknown identifier gives null, as
// does a row whose control could not be made. The last argument is not used.
IToolbarItem* IMainWindow::toolbarItemForItemIdentifier(IMainWindowToolbar&, const std::string& identifier, bool) {
    for (const ItemRow& row : itemRows()) {
        if (identifier != row.identifier)
            continue;
        // The control comes before the item, so a failure here returns with nothing to release.
        QWidget* control = row.create(this);
        if (!control)
            return nullptr;
        IToolbarItem* item = newItemOfClass(row.kind, identifier);
        item->setLabel(QString::fromUtf8(row.label), QString::fromUtf8(row.shortLabel ? row.shortLabel : row.label),
                       row.uid);
        item->setView(control);
        if (row.user)
            item->setVisibilityPriority(IToolbarItem::kVisibilityPriorityUser);
        return item;
    }
    return nullptr;
}

// Gives the 2D kind and the 3D kind in the numbering of the contexts table: 4 for the plan, 7 for
// the elevation, 3 for the 3D view, 0 for none. A split of plan and 3D view gives {4, 3}, the
// elevation alone {7, 0}.
std::pair<int, int> IMainWindow::toolbarViewKinds() const {
    // The mode decides rather than the panes: while a switch animates, the pane that goes is still
    // on screen.
    const int mode = mainWindowViewMode();
    // Without a mode or a project there is nothing to decide by, so the visible panes stand in. In
    // both forms the plan comes before the elevation, and at most one 2D kind is reported.
    if (mode == 0 || !getProject())
        return {isPlan2DViewVisible() ? 4 : isElevation2DViewVisible() ? 7 : 0, is3DViewVisible() ? 3 : 0};
    return {(mode & kViewPlan) ? 4 : (mode & kViewElevation) ? 7 : 0, (mode & kView3D) ? 3 : 0};
}

// Removes the items tied to a view, inserts those the present views call for in configured order,
// and then gives the new controls their state. Items without view kinds stay in place throughout,
// which keeps their controls alive.
void IMainWindow::adjustToolbarItemsVisibility() {
    if (!m_toolbar || !m_toolbar->isShown() || m_closed)
        return;
    const auto [kind2D, kind3D] = toolbarViewKinds();
    // Spares the user the half-filled toolbar. There must be no return before updates are enabled
    // again, or the toolbar would stay frozen.
    m_toolbar->setUpdatesEnabled(false);
    // Every item that depends on the views goes.
    const std::vector<IToolbarItem*> present = m_toolbar->items();
    // The loop walks a copy of the list while the toolbar shrinks, so each index is lowered by the
    // removals so far. Taking out items 1 and 2 removes at 1 - 0 = 1 and then at 2 - 1 = 1.
    int removed = 0;
    for (size_t i = 0; i < present.size(); ++i)
        if (!contextsOf(present[i]->itemIdentifier())->empty())
            m_toolbar->removeItemAtIndex(int(i) - removed++);
    // The configuration's items come back where the views show them.
    const IAppDelegate* app = IAppDelegate::sharedAppDelegate();
    // The shared configuration comes first and the toolbar's own is the fallback. A shared list
    // that is present but empty still counts, and then nothing is inserted.
    std::optional<std::vector<std::string>> configured = app ? app->sharedToolbarItemItemIdentifiers() : std::nullopt;
    const std::vector<std::string> identifiers = configured ? *configured : m_toolbar->configuredItemIdentifiers();
    // The toolbar position for the next configured item. It moves on only when an item is really
    // there, so skipped identifiers leave no hole and later ones close up.
    int index = 0;
    for (size_t i = 0; i < identifiers.size(); ++i) {
        const std::string& identifier = identifiers[i];
        const std::vector<int>& kinds = *contextsOf(identifier);
        // A space before an item that the present views hide is passed over, so that a gap is not
        // inserted for nothing. A space at the end, or before an item without view kinds, is
        // handled like any other identifier.
        if (identifier == SpaceItemIdentifier && i + 1 < identifiers.size()) {
            const std::vector<int>& next = *contextsOf(identifiers[i + 1]);
            if (!next.empty() && !contains(next, kind2D) && !contains(next, kind3D))
                continue;
        }
        if (kinds.empty()) {
            // The item stayed, unless it is one that makes no item here (a newer version's).
            const std::vector<IToolbarItem*> now = m_toolbar->items();
            if (index < int(now.size()) && now[size_t(index)]->itemIdentifier() == identifier)
                ++index;
            continue;
        }
        // One matching side is enough, so in a split the items of both views appear. If the
        // toolbar makes no item, the position stays where it is.
        if ((contains(kinds, kind2D) || contains(kinds, kind3D)) &&
            m_toolbar->insertItemWithItemIdentifier(identifier, index))
            ++index;
    }
    m_toolbar->setUpdatesEnabled(true);

    // The buttons were just made anew and do not know the current tool, so the view is asked to
    // report it again. The posted notification does the same for the 2D quality control.
    if (isPlan2DViewVisible() && getPlanController()) {
        if (I2DView* plan = get2DView())
            plan->after2DToolChanged();
        post("Render 2DQuality Changed");
    } else if (isElevationViewActive()) {
        if (I2DView* plan = get2DView())
            plan->after2DToolChanged();
        // A side control made a moment ago has to fetch its state from the elevation.
        for (IToolbarItem* item : m_toolbar->items())
            if (auto* side = dynamic_cast<IElevationSideSegmentedControl*>(item->view()))
                side->refreshFromElevation();
        // The new items follow what the shown host allows.
        if (m_elevationViewController)
            m_elevationViewController->updateToolbarUI();
    }
    // The lighting and collision buttons are told their state through notifications, as the
    // strings 1 and 0. Missing settings or a missing collision detection count as off.
    if (kind3D && m_view3D && get3DController()) {
        m_view3D->after3DToolChanged();
        const CSettings* settings = CSettings::getSingleton();
        CXEventCenter::postNotification("Toolbar Lighting Button State Changed", this,
                                        {{"buttonState", settings && settings->APGetRenderQuality() != 0 ? "1" : "0"}});
        if (const CProject* project = getProject()) {
            const CCollisionDetection* detection = project->getCollisionDetection();
            CXEventCenter::postNotification("Toolbar Collisions Button State Changed", this,
                                            {{"buttonState", detection && detection->isEnabled() ? "1" : "0"}});
        }
    }
    updateCommonToolbarTool();
    if (const CView3DResourcer* view = get3DController())
        updateToolbar3DTools(int(view->getCurrent3DTool()));
    // Comes last so that enabling also covers the items inserted above.
    m_toolbar->validateVisibleItems();
}

void IMainWindow::bindFlexibilitySpaceToSplitViews() {
    if (!m_toolbar)
        return;
    // No item here can follow a divider, and the walk ends at the first that cannot.
    for (IToolbarItem* item : m_toolbar->items())
        if (item->itemIdentifier() == FlexibleSpaceItemIdentifier)
            break;
}

// Marks the given 2D tool on the buttons of the active 2D context. The tool number is first
// translated to a button tag, since buttons are known by their tags and not by tool numbers.
void IMainWindow::updateToolbar2DTools(int tool) {
    if (!m_toolbar || !m_toolbar->isShown())
        return;
    const int context = isElevationViewActive() ? IToolbarButtonBase::kContextElevation : IToolbarButtonBase::kContextPlan;
    for (IToolbarItem* item : m_toolbar->items()) {
        auto* button = dynamic_cast<IToolbarButtonBase*>(item->view());
        // Items of other classes, items whose control is not a tool button, and buttons of the
        // other 2D context are skipped. The last matters because the two contexts use the same tag
        // numbers for different tools.
        if (!dynamic_cast<I2DToolbarItem*>(item) || !button || button->buttonContext() != context)
            continue;
        // Filled in by buttonTagFrom2DTool next to the tag it returns, so that call has to come
        // before the activation.
        bool doubleAction = false;
        const int tag = I2DToolbarItem::buttonTagFrom2DTool(tool, context, doubleAction);
        button->activateToolByTag(tag, doubleAction, false);
    }
}

// The 3D counterpart. No active context needs to be worked out, as there is just one for 3D
// buttons, and the double action is always off.
void IMainWindow::updateToolbar3DTools(int tool) {
    if (!m_toolbar || !m_toolbar->isShown())
        return;
    for (IToolbarItem* item : m_toolbar->items()) {
        auto* button = dynamic_cast<IToolbarButtonBase*>(item->view());
        if (dynamic_cast<I3DToolbarItem*>(item) && button && button->buttonContext() == IToolbarButtonBase::kContext3D)
            button->activateToolByTag(I3DToolbarItem::buttonTagFrom3DTool(tool), false, false);
    }
}

// Selection, pan and zoom act on both views, so such a button is marked only while the 2D and the
// 3D view both have that tool.
void IMainWindow::updateCommonToolbarTool() {
    if (!m_toolbar || !m_toolbar->isShown())
        return;
    const CView3DResourcer* view3D = get3DController();
    // With no controller the value is -1, which equals no tool number in the pairs, so a window
    // lacking either controller marks none of these buttons.
    const int t3 = view3D ? int(view3D->getCurrent3DTool()) : -1;
    const CView2DBaseResourcer* active = isElevationViewActive() ? getElevationController() : getPlanController();
    const int t2 = active ? int(active->getCurrent2DTool()) : -1;
    // A button tag with the number of its tool in the 2D and in the 3D numbering, which differ.
    struct Pair {
        int tag, tool2D, tool3D;
    };
    // Pan, for example, needs 2D tool 44 together with 3D tool 7. With 44 and 8 the views
    // disagree, no row fits, and neither pan nor zoom in is marked.
    const Pair pairs[] = {{ICommonToolbarItem::selectionToolTag(), 0, 2},
                          {ICommonToolbarItem::panToolTag(), 44, 7},
                          {ICommonToolbarItem::zoomInToolTag(), 42, 8},
                          {ICommonToolbarItem::zoomOutToolTag(), 43, 9}};
    for (IToolbarItem* item : m_toolbar->items()) {
        auto* button = dynamic_cast<IToolbarButtonBase*>(item->view());
        if (!dynamic_cast<ICommonToolbarItem*>(item) || !button || button->buttonContext() != IToolbarButtonBase::kContextCommon)
            continue;
        // Stays -1 unless this button's own pair fits. The button is called in either case, so
        // that a mark from an earlier tool does not outlast it.
        int tag = -1;
        for (const Pair& pair : pairs)
            if (button->tag() == pair.tag && t2 == pair.tool2D && t3 == pair.tool3D)
                tag = pair.tag;
        button->activateToolByTag(tag, true, false);
    }
}

// Counts the 2D buttons of the active context that carry the tag. More than one can be present
// when the toolbar holds both a group button and a separated button for a tool. A hidden toolbar
// gives 0.
int IMainWindow::getActiveToolCountWithSameTag(int tag) const {
    if (!m_toolbar || !m_toolbar->isShown())
        return 0;
    const int context = isElevationViewActive() ? IToolbarButtonBase::kContextElevation : IToolbarButtonBase::kContextPlan;
    int count = 0;
    for (IToolbarItem* item : m_toolbar->items())
        if (auto* button = dynamic_cast<IToolbarButtonBase*>(item->view()))
            if (dynamic_cast<I2DToolbarItem*>(item) && button->buttonContext() == context && button->tag() == tag)
                ++count;
    return count;
}

void IMainWindow::tool2DDidChange() {
    // Only the active 2D view's tool is shown, so the notification is answered by reading that
    // controller, whichever 2D view changed. With no controller the marks stay as they are.
    const CView2DBaseResourcer* active = isElevationViewActive() ? getElevationController() : getPlanController();
    if (!active)
        return;
    updateCommonToolbarTool();
    updateToolbar2DTools(int(active->getCurrent2DTool()));
    post("ToolbarPopupClickedNotification");
}

void IMainWindow::tool3DDidChange() {
    const CView3DResourcer* view = get3DController();
    if (!view)
        return;
    // The common buttons depend on both views, so they are worked out again after a 3D change too,
    // and not only after a 2D one.
    updateCommonToolbarTool();
    updateToolbar3DTools(int(view->getCurrent3DTool()));
    post("ToolbarPopupClickedNotification");
}

// In viewing mode a fixed list decides alone, so group, ungroup and print are off there even if
// their commands could run. Otherwise just the identifiers tested below can be invalid.
bool IMainWindow::isToolbarItemWithIdentifierValid(const std::string& identifier) const {
    if (m_inViewingMode) {
        static const char* const kViewing[] = {
            SelectionToolItemIdentifier,           PanToolItemIdentifier,
            ZoomToolsItemIdentifier,               SeparatedZoomInToolItemIdentifier,
            SeparatedZoomOutToolItemIdentifier,    ChangeElevationSideItemIdentifier,
            Separated3DFlyAroundToolItemIdentifier, Separated3DLookAroundToolItemIdentifier,
            Separated3DWalkAroundToolItemIdentifier, Quality3DItemIdentifier,
            DetectCollisionsItemIdentifier,        MainWindowModeItemIdentifier,
            Show2DElevationProductsInSliceItemIdentifier};
        // The captured identifier is a std::string, so this compares text and not the addresses of
        // the constants.
        return std::any_of(std::begin(kViewing), std::end(kViewing),
                           [&identifier](const char* allowed) { return identifier == allowed; });
    }
    if (identifier == GroupItemIdentifier)
        return canExecute("Group");
    if (identifier == UngroupItemIdentifier)
        return canExecute("Ungroup");
    // The queue takes the elevation shown, as the Elevation menu does.
    if (identifier == PrintItemIdentifier)
        return m_document != nullptr;
    // Asks the elevation's own menu validation, so button and menu entry agree. Without an
    // elevation controller the item is off.
    if (identifier == AddPrintQueueItemIdentifier)
        return m_elevationViewController && m_elevationViewController->validateMenuAction("addToPrintingQueue").enabled;
    // Also the answer for the elevation tools, whose enabling is set separately through
    // enableElevationViewControls.
    return true;
}

bool IMainWindow::isToolbarItemValid(const IToolbarItem& item) const {
    return isToolbarItemWithIdentifierValid(item.itemIdentifier());
}

// Here only the views count, not whether a command could run now, so Group can be arranged with
// nothing selected. An item without view kinds is valid in every mode.
bool IMainWindow::isToolbarItemValidInCustomizationMode(const IToolbarItem& item) const {
    const std::vector<int>& kinds = *contextsOf(item.itemIdentifier());
    if (kinds.empty())
        return true;
    const auto [kind2D, kind3D] = toolbarViewKinds();
    return contains(kinds, kind3D) || contains(kinds, kind2D);
}

bool IMainWindow::isToolbarItemWithIdentifierValidatedManually(const std::string& identifier) const {
    // This identifier serves both the plan's and the elevation's tools, so it is handled by hand
    // only while the elevation is visible. The identifiers listed below are so in every mode.
    if (identifier == Construct2DToolsItemIdentifier)
        return isElevation2DViewVisible();
    static const char* const kManual[] = {
        Separated2DElevationRectWallPanelToolItemIdentifier, Separated2DElevationPolyWallPanelToolItemIdentifier,
        Separated2DElevationRectNicheToolItemIdentifier,     Separated2DElevationPolyNicheToolItemIdentifier,
        Separated2DElevationRectWindowToolItemIdentifier,    Separated2DElevationPolyWindowToolItemIdentifier,
        ChangeElevationSideItemIdentifier,                   Show2DElevationProductsInSliceItemIdentifier};
    return std::any_of(std::begin(kManual), std::end(kManual),
                       [&identifier](const char* manual) { return identifier == manual; });
}

bool IMainWindow::isToolbarItemValidatedManually(const IToolbarItem& item) const {
    return isToolbarItemWithIdentifierValidatedManually(item.itemIdentifier());
}

// Applies one state to the manually validated items, with exceptions by identifier taking
// precedence. With enable false and an exception of true for the side control, that control alone
// stays usable.
void IMainWindow::enableElevationViewControls(bool enable, const std::map<std::string, bool>& exceptions) {
    // Since the elevation is known to be visible past this point, the construct tools item is
    // included in the loop.
    if (!m_toolbar || !m_toolbar->isShown() || !isElevation2DViewVisible())
        return;
    for (IToolbarItem* item : m_toolbar->items()) {
        const std::string identifier = item->itemIdentifier();
        if (!isToolbarItemWithIdentifierValidatedManually(identifier))
            continue;
        const auto found = exceptions.find(identifier);
        item->setEnabled(found != exceptions.end() ? found->second : enable);
    }
}

// Handles a click on a tool button. Elevation tools are set on their controller by number, and the
// action string plays no part. In other contexts the named command runs and the number is not
// used.
void IMainWindow::activateToolbarTool(int context, const std::string& action, int tool) {
    if (context == IToolbarButtonBase::kContextElevation) {
        CView2DBaseResourcer* elevation = getElevationController();
        // A click is refused when the elevation is not active, when the window is in viewing mode,
        // or when the tool is negative, which stands for no tool and must not be cast to E2DTool.
        if (elevation && isElevationViewActive() && !m_inViewingMode && tool >= 0)
            elevation->setCurrent2DTool(E2DTool(tool), true);
    } else if (!action.empty()) {
        performAction(action, menuAction(action));
    }
    // The views report their tools; a refused click leaves the marks as they were.
    updateCommonToolbarTool();
    // The marks are read back from the controllers and not taken from the tool argument, so they
    // show the tool in force.
    if (const CView2DBaseResourcer* active = isElevationViewActive() ? getElevationController() : getPlanController())
        updateToolbar2DTools(int(active->getCurrent2DTool()));
    if (const CView3DResourcer* view = get3DController())
        updateToolbar3DTools(int(view->getCurrent3DTool()));
}

// Carries out the action of a toolbar control. The named cases need a mode, another command name
// or the tag; the rest is passed to performAction as it is. Whichever case applies, the visible
// items are validated again at the end.
void IMainWindow::performToolbarAction(const std::string& action, int tag) {
    if (action == "switchTo2DPressed") {
        setMainWindowViewMode(kViewPlan, true);
    } else if (action == "switchToElevationView") {
        switchToElevationView(kViewElevation);
    } else if (action == "switchTo3DWindow") {
        setMainWindowViewMode(kView3D, true);
    } else if (action == "switchToSplitMode") {
        performAction(action, menuAction(action));
    } else if (action == "quality2DVector" || action == "quality2DRaster") {
        if (!m_inViewingMode && isPlan2DViewVisible())
            performAction(action);
        // Posted even when the change was refused, so that a quality control which has already
        // moved to the clicked segment can go back to the quality in use.
        post("Render 2DQuality Changed");
    } else if (action == "changeSideInElevationView") {
        // Only sides 0 and 1 exist; the side command turns the view and refreshes.
        auto* elevation = dynamic_cast<CView2DPanelHostResourcer*>(getElevationController());
        // The cast gives null both without a controller and for one of another type, and then
        // nothing happens. The tag is the side asked for.
        if (elevation && elevation->getCurrentPanelHost() && m_elevationViewController) {
            m_elevationViewController->changeSideInElevationView(tag);
            if (CProject* project = getProject())
                if (UIController* controller = project->getUIController())
                    controller->updateUserInterface(true, false);
        }
    } else if (action == "addToPrintQueue") {
        // The toolbar's action name differs from the menu command's, so it is translated here.
        // validateToolbarMenuItem has to tell the two apart as well.
        performAction("addToPrintingQueue", menuAction("addToPrintingQueue"));
    } else if (action == "libShowWarehouse3D") {
        // The toolbar's own tag tells the browser where it was opened from.
        IAppDelegate* app = IAppDelegate::sharedAppDelegate();
        QAction* item = menuAction(action);
        // This action goes straight to the application object in order to pass the tag, so it is
        // validated here first. Without a menu entry for it nothing runs.
        if (app && item && validateMenuItem(item))
            app->performApplicationAction(action, tag);
    } else {
        performAction(action, menuAction(action));
    }
    // Done at once and not through the queued pass, so the buttons already fit when this call
    // returns.
    if (m_toolbar)
        m_toolbar->validateVisibleItems();
}

bool IMainWindow::validateToolbarMenuItem(QAction* item) {
    if (!item)
        return false;
    // A toolbar menu entry carries the toolbar's action name, so it is checked by the rule of the
    // toolbar item. The action is updated as well as reported, and other entries follow the
    // ordinary menu validation.
    if (item->objectName() == QLatin1String("addToPrintQueue")) {
        item->setEnabled(isToolbarItemWithIdentifierValid(AddPrintQueueItemIdentifier));
        return item->isEnabled();
    }
    return validateMenuItem(item);
}

} // namespace quillo
