// The companions of the document window's views: the storey list in the info strip, and the
// status bar under the views with the tool's help text, or in its place the attribution strip of a
// downloaded object, and the frame rate of the 3D view.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Commands/Events/CViewResourcer.h"
#include "Core/Commands/Events/IHostView.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Window/IInternetView.h"

#include <OgreRenderWindow.h>

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <cstdio>

namespace quillo {

using namespace zelkcore;

namespace {

// The fixed items after the storeys: the storey commands of the Plan menu.
struct FixedStoreyItem {
    // The command name handed to performAction and menuAction. It is stored through fromLatin1 and
    // later read back as a string, so keep it to plain Latin-1 text.
    const char* action;
    const char* title;
};
// updateStoreyList keeps the last kStoreyListFixedItems entries of the list, so that constant has
// to count the separator plus these rows: 1 + 4 = 5. Adding a row here means raising it as well.
constexpr FixedStoreyItem kFixedStoreyItems[] = {
    {"addStoreyAboveCurrent", "Add Storey Above"},
    {"addStoreyBelowCurrent", "Add Storey Below"},
    {"deleteCurrentStorey", "Delete Current Storey"},
    {"markCurrentStoreyAsGround", "Mark as Ground Storey"},
};

// Item data: the storey tag of a storey item, the action name of a fixed item.
constexpr int kTagRole = Qt::UserRole;
// A role of its own is what tells a command from a storey: insertItem puts a storey's tag under
// Qt::UserRole, which leaves this role invalid for storeys and for the separator.
constexpr int kActionRole = Qt::UserRole + 1;

// Where the help field starts, and the gap before the frame-rate field.
constexpr int kHelpFieldX = 6;
constexpr int kFpsFieldGap = 4;
constexpr int kFpsFieldWidth = 300;

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// The storey of a building at a level: the one whose level hint it is, else the one that many
// storeys from the ground storey.
CBuildingStorey* storeyAtLevel(const CBuilding& building, int level) {
    // The hint is the same value updateStoreyList packs into the tag, so a match finds the storey
    // the user saw. If two storeys carry one hint, the first in product order wins. Null entries
    // are skipped.
    for (const CObjPointer<CProduct>& product : building.getProducts())
        if (product && product->isKindOf(ECI_BuildingStorey) &&
            static_cast<const CBuildingStorey*>(product.get())->getLevelHint() == level)
            return static_cast<CBuildingStorey*>(product.get());
    return building.findStorey(level);
}

// Status bar children follow its width.
class StatusBarLayout : public QObject {
public:
    // The window is the QObject parent, so Qt deletes the filter together with the window it
    // points to.
    explicit StatusBarLayout(IMainWindow* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // QWidget stores its new size before it sends the resize event, so the layout already
        // reads the new height here. The event is then passed on, and the status bar still handles
        // it itself.
        if (event->type() == QEvent::Resize)
            callQtHandler("status bar layout", [&] { m_window->updateStatusBarControls(); });
        return QObject::eventFilter(watched, event);
    }

private:
    IMainWindow* m_window;
};

} // namespace

// Needs m_statusBarView to exist, because the labels and the strip become its children. Call it
// once per window: a second call would add another list and register the observers again.
void IMainWindow::buildStatusBarControls(QHBoxLayout* infoStrip) {
    m_storeyList = new QComboBox;
    m_storeyList->setObjectName("StoreyList");
    m_storeyList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_storeyList->setFocusPolicy(Qt::NoFocus);
    // The separator goes in first and the commands after it. Storeys are later inserted in front
    // of it, so the fixed items remain the tail of the list.
    m_storeyList->insertSeparator(0);
    for (const FixedStoreyItem& item : kFixedStoreyItems) {
        m_storeyList->addItem(localized(item.title));
        m_storeyList->setItemData(m_storeyList->count() - 1, QString::fromLatin1(item.action), kActionRole);
    }
    infoStrip->insertWidget(0, m_storeyList);
    // The activated signal fires on a user's choice only, not on setCurrentIndex, so moving the
    // mark in updateStoreyList does not run a storey change. It also fires when the shown entry is
    // picked again.
    connect(m_storeyList, &QComboBox::activated, this,
            [this](int index) { callQtHandler("storey list", [&] { storeyListActivated(index); }); });

    // The labels are in no layout, so updateStatusBarControls has to give them their place and
    // size.
    m_helpField = new QLabel(m_statusBarView);
    m_helpField->setObjectName("HelpField");
    m_fpsField = new QLabel(m_statusBarView);
    m_fpsField->setObjectName("FpsField");
    m_fpsField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_fpsField->hide();
    m_licenseView = new IInternetView(this, m_statusBarView);
    m_licenseView->hide();
    // Installed once the labels and the strip exist, because a resize leads straight to
    // updateStatusBarControls, which places them.
    m_statusBarView->installEventFilter(new StatusBarLayout(this));
    // Each of these notifications rebuilds the storeys from the project instead of patching the
    // list, so neither their order nor two of them for one change affects the result.
    CXEventCenter::addObserver(&m_observer, [this] { updateStoreyList(); }, "Building Structure Changed Notification",
                               this);
    CXEventCenter::addObserver(&m_observer, [this] { updateStoreyList(); }, "Should Reload Project Tree Notification",
                               this);
    CXEventCenter::addObserver(&m_observer, [this] { updateStoreyList(); },
                               "Current Spatial Structure Changed Notification", this);
}

// --- Storey list ---

int IMainWindow::storeyTag(size_t building, int level) {
    // Packs the building index into the high 16 bits and the level, shifted by 32768 to be
    // non-negative, into the low 16. Building 1 at level -2 gives 65536 + 32766 = 98302. Values
    // outside the ranges give -1, which no valid pair produces, since the largest is 2147483647.
    if (building > 32767 || level < -32768 || level > 32767)
        return -1;
    return int((unsigned(building) << 16) | (unsigned(level + 32768) & 65535u));
}

// Rebuilds the storey part of the list and marks the plan view's current storey. Without a project
// the old entries are left as they are.
void IMainWindow::updateStoreyList() {
    CProject* project = getProject();
    if (!m_storeyList || !project)
        return;
    // While this is set, storeyListActivated ignores whatever reaches it. It has to be cleared on
    // the way out, or the list would stop reacting.
    m_rebuildingStoreyList = true;
    while (m_storeyList->count() > kStoreyListFixedItems)
        m_storeyList->removeItem(0);
    // Stays -1, which makes the combo box show no entry, when the current structure is null or is
    // not one of the storeys listed.
    int selected = -1;
    const CSpatialStructure* current = project->getCurrentSpatialStructurePtr(PLAN_VIEW);
    if (const CSite* site = project->getSite()) {
        // The walk ends at the first index without a building, and that index becomes the building
        // half of the tag that storeySelected looks up again.
        for (size_t b = 0; const CBuilding* building = site->findBuilding(b); ++b) {
            const CSpatialStructure::Products& products = building->getProducts();
            // Goes from the last product to the first, so the last storey heads the list. Testing
            // before the decrement keeps the unsigned index from wrapping when there are no
            // products.
            for (size_t i = products.size(); i-- > 0;) {
                const CProduct* child = products[i].get();
                if (!child || !child->isKindOf(ECI_BuildingStorey))
                    continue;
                // The level the building gave the storey when it stacked its storeys.
                const int tag = storeyTag(b, static_cast<const CBuildingStorey*>(child)->getLevelHint());
                // A tag that would alias another storey's is not offered.
                if (tag < 0)
                    continue;
                // Equals the number of storeys inserted so far, which is the place just before the
                // separator. With 5 fixed items and 7 entries the next storey goes in at 2.
                const int at = m_storeyList->count() - kStoreyListFixedItems;
                m_storeyList->insertItem(at, QString::fromStdString(CProjectTreeHelper::getTitleName(child)), tag);
                if (child == current)
                    selected = at;
            }
        }
    }
    // Set after the inserts, because inserting and removing rows can move the combo box's current
    // index.
    m_storeyList->setCurrentIndex(selected);
    m_rebuildingStoreyList = false;
}

// Runs a fixed item's command or selects a storey, told apart by the item data and not by
// position, so the number of storeys does not matter.
void IMainWindow::storeyListActivated(int index) {
    if (m_rebuildingStoreyList || index < 0)
        return;
    const QVariant action = m_storeyList->itemData(index, kActionRole);
    if (action.isValid()) {
        const std::string name = action.toString().toStdString();
        performAction(name, menuAction(name));
        // The list shows the current storey again, whatever the command did.
        updateStoreyList();
        return;
    }
    const QVariant tag = m_storeyList->itemData(index, kTagRole);
    // An entry with neither role becomes -1, which storeySelected ignores.
    storeySelected(tag.isValid() ? tag.toInt() : -1);
}

void IMainWindow::storeySelected(int tag) {
    CProject* project = getProject();
    const CSite* site = project ? project->getSite() : nullptr;
    UIController* controller = project ? project->getUIController() : nullptr;
    if (!site || !controller || tag == -1)
        return;
    // Undoes storeyTag: 98302 gives building 1, and its low half 32766 - 32768 gives level -2. The
    // building is looked up afresh, so a tag for an index that no longer exists does nothing.
    CBuilding* building = site->findBuilding(size_t(tag >> 16));
    if (!building)
        return;
    CBuildingStorey* storey = storeyAtLevel(*building, (tag & 65535) - 32768);
    controller->setCurrentSpatialStructure(CObjPointer<CProduct>(storey));
}

// --- Status bar ---

bool IMainWindow::helpBarVisibleStatus() const { return !licenceBarVisibleStatus() && toolUsageHintsVisible(); }

// The display setting is shared by the windows, while the 3D view is a matter of each one, so
// switching it on shows the field only where a 3D view is visible.
bool IMainWindow::fpsBarVisibleStatus() const {
    const CSettings* settings = CSettings::getSingleton();
    return settings && is3DViewVisible() && settings->m_fpsDisplayEnabled;
}

// isHidden reports only the widget's own hide flag, so the field still counts as shown when a
// parent is what keeps it off screen.
bool IMainWindow::isFpsFieldVisible() const { return m_fpsField && !m_fpsField->isHidden() && fpsBarVisibleStatus(); }

// Decides which fields show and places them. It runs on a resize, on a frame-rate toggle and when
// the strip comes or goes, and it may be called before the controls are built.
void IMainWindow::updateStatusBarControls() {
    if (!m_statusBarView || !m_helpField || !m_fpsField)
        return;
    const bool help = helpBarVisibleStatus();
    const bool fps = fpsBarVisibleStatus();
    const bool strip = licenceBarVisibleStatus();
    const int height = m_statusBarView->height();
    // With a content width of 1000 and the frame rate on, 1000 - 6 - 304 leaves 690, so the text
    // ends at 696, where the frame-rate field begins. At 200 the result is -110, which is raised
    // to 0 below.
    int width = m_mainContentView->width() - kHelpFieldX;
    if (fps)
        width -= kFpsFieldWidth + kFpsFieldGap;
    if (help)
        m_helpField->setGeometry(kHelpFieldX, 0, std::max(0, width), height);
    if (strip) {
        // The strip keeps its own height up to that of the bar and is centred: 20 in a bar of 24
        // sits at 2. Help and strip can share x and width because helpBarVisibleStatus is false
        // while the strip has the place.
        const int stripHeight = std::min(height, m_licenseView->height());
        m_licenseView->setGeometry(kHelpFieldX, (height - stripHeight) / 2, std::max(0, width), stripHeight);
    }
    m_fpsField->setGeometry(m_mainContentView->width() - kFpsFieldWidth - kFpsFieldGap, 0, kFpsFieldWidth, height);
    m_helpField->setVisible(help);
    m_fpsField->setVisible(fps);
    // Has to follow setVisible, since updateFPSField returns early while the field is hidden.
    if (fps)
        updateFPSField();
}

// Flips the shared setting, then lays out each open document's window again, since the change
// concerns them too. Without an application object only this window follows.
void IMainWindow::view3DShowFPS() {
    CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return;
    settings->m_fpsDisplayEnabled = !settings->m_fpsDisplayEnabled;
    IAppDelegate* app = IAppDelegate::sharedAppDelegate();
    if (!app) {
        updateStatusBarControls();
        return;
    }
    for (MyDocument* document : app->documents())
        if (IMainWindow* window = document->getMainWindowController())
            window->updateStatusBarControls();
}

void IMainWindow::updateFPSField() {
    CView3DResourcer* controller = get3DController();
    Ogre::RenderWindow* target = controller ? controller->getRenderWindow() : nullptr;
    if (!isFpsFieldVisible() || !target)
        return;
    const Ogre::RenderTarget::FrameStats& stats = target->getStatistics();
    char text[160];
    std::snprintf(text, sizeof text, "Triangles: %ld  Batches: %ld  FPS: %.1f", long(stats.triangleCount),
                  long(stats.batchCount), double(stats.lastFPS));
    QString shown = QString::fromUtf8(text);
    const CSettings* settings = CSettings::getSingleton();
    if (settings && settings->APGetDevelopmentMode()) {
        // The draw time in microseconds becomes a rate: 20000 gives 50.0. A time of 0 prints as
        // -0.0, which avoids the division and stands apart from a real rate.
        const int64_t micros = controller->getLastDrawTime();
        std::snprintf(text, sizeof text, " (%.1f)", micros == 0 ? -0.0 : 1000000.0 / double(micros));
        shown += QString::fromUtf8(text);
    }
    m_fpsField->setText(shown);
}

std::optional<QFont> IMainWindow::helpStringInterfaceFont() const {
    if (!m_helpField)
        return std::nullopt;
    return m_helpField->font();
}

// --- Attribution strip ---

bool IMainWindow::isLicenseViewVisible() const { return m_licenseView && !m_licenseView->isHidden(); }

void IMainWindow::showLicenseView() {
    if (!m_licenseView || isLicenseViewVisible())
        return;
    m_licenseView->show();
    // The strip takes the help field's place and width.
    updateStatusBarControls();
}

void IMainWindow::hideLicenseView() {
    if (!isLicenseViewVisible())
        return;
    m_licenseView->hide();
    updateStatusBarControls();
}

// Drops the update when the view has no host, when the host's window is not an IMainWindow, or
// when the strip is not shown.
void updateLicenseViewProgressIndicator(CViewResourcer* view, unsigned short percent) {
    const IHostView* host = view ? view->getHostView() : nullptr;
    auto* window = host ? dynamic_cast<IMainWindow*>(static_cast<QWidget*>(host->getWindow())) : nullptr;
    if (!window || !window->isLicenseViewVisible())
        return;
    // Queued, so the strip changes in its own thread's event loop and not inside this call. As the
    // strip is the context object, Qt discards the call if the strip is destroyed first. The
    // percentage is captured by value.
    QMetaObject::invokeMethod(
        window->licenseView(), [strip = window->licenseView(), percent] { strip->updateCompletedState(percent); },
        Qt::QueuedConnection);
}

void IMainWindow::updateHelpStringInterface(const std::string& text) {
    if (!m_helpField)
        return;
    m_helpField->setText(QString::fromStdString(text));
    // A shown field redraws at once.
    if (!m_helpField->isHidden())
        m_helpField->repaint();
}

} // namespace quillo
