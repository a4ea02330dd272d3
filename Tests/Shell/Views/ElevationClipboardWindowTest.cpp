// The elevation's edits in document windows, with the system clipboard: a wall panel and a text
// copied from one wall's side 0 and pasted on another wall's side 1, duplicates that repeat a
// learned offset, alignment and distribution, the printing queue, and the drag of products out of
// an elevation dropped onto another document's elevation. Each edit is one step whose undo and
// redo give back the saved documents.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Elevation/CopyPasteServiceInfo.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Qt/CPlanWidgetQt.h"
#include "Core/Qt/CXPasteboardQt.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/SavedDocuments.h"
#include "Tests/Support/XPointer.h"
#include "UI/Qt/Views/IElevationView.h"
#include "UI/Qt/App/MyDocument.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;
using quillo::MyDocument;

// Looks a type up under the name the pasteboard itself gives it, so the tests don't repeat that
// mapping.
QString mimeOf(const std::string& type) { return QString::fromStdString(CXPasteboardQt::mimeTypeOf(type)); }

const std::string kProducts = "com.vantrelsoft.quillo.arrayofzippedxmldocuments";
const std::string kRecord = "com.vantrelsoft.quillo.evcopypasteserviceinfo";
const std::string kCommon = "com.vantrelsoft.quillo.EVCommon";
// Expected on the clipboard after a copy, but not in the data of a drag out of the elevation.
const std::string kSliced = "com.vantrelsoft.quillo.EVSliced";
const std::string kPermanent = "com.vantrelsoft.quillo.EVPermanentSliced";

// One document window in elevation mode over two walls: A from (0, 0) to (6, 0), 0.2 thick, and B
// from (0, 4) to (6, 4), 0.3 thick; A's side 0 is shown.
struct ElevationWindow {
    ElevationWindow(quillo::IAppDelegate& delegate, int x) {
        document = delegate.newDocument();
        window = document->getMainWindowController();
        window->resize(1000, 700);
        window->move(x, 0);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        project = window->getProject();
        storey = project->getCurrentBuildingStorey();
        a = wall(Ogre::Vector3(0, 0, 0), CXPoint(6, 0), 0.2f);
        b = wall(Ogre::Vector3(0, 4, 0), CXPoint(6, 4), 0.3f);
        // The walls were placed by hand, so their connections are marked stale and worked out
        // again before the elevation is opened.
        storey->invalidateWallConnections(EWT_StoreyWall);
        storey->getRoomDatabase()->updateWallConnectionsIfRequired();
        // A is selected before the mode changes, so the elevation opens with a wall to show.
        project->getSelection()->selectProduct(CObjPointer<CProduct>(a.get()));
        window->viewModeAction(4)->trigger();
        view = dynamic_cast<CView2DPanelHostResourcer*>(window->getElevationController());
        pane = dynamic_cast<CPlanWidgetQt*>(window->getElevationView());
        show(a.get(), 0);
        // Building the walls is set-up: closing the open group and emptying the stack lets a
        // test's first edit start from no steps at all.
        stack()->closeImplicitGroup();
        stack()->removeAllActions();
    }
    // The undo steps go first, then the references to the walls. The document, window and views
    // are plain pointers that this struct does not free.
    ~ElevationWindow() {
        stack()->removeAllActions();
        a = b = CObjPointer<CWall>();
    }
    // The wall starts at `from`, and moving its control 2 to `to` gives it its length: for A that
    // is from (0, 0) to (6, 0).
    CObjPointer<CWall> wall(const Ogre::Vector3& from, CXPoint to, float thickness) {
        CObjPointer<CWall> made = CWall::createEmptyWall(storey, from, 2.5f, thickness);
        storey->addProduct(made.get());
        made->moveXYControlTo(2, to, false);
        return made;
    }
    CUndoStack* stack() const { return document->undoStack(); }
    void refresh() {
        // Three passes over the event queue give updates posted by an earlier pass their turn, so
        // that callers can measure or compare right after.
        project->getUIController()->updateUserInterface(true, true);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    void show(CWall* host, int side) {
        view->setPanelHost(host, side, -1);
        // The mode is derived from the same host and side as the line above, so the two calls have
        // to be changed together.
        view->getViewContext()->setViewMode(int16_t(CView2DPanelHostResourcer::determineElevationViewMode(host, side)));
        project->forceUpdateAllViewBoxes({view});
        view->setZoomToFit(1);
        refresh();
        // Fitted once, then fixed: a fitted view centres on the wall's outline, which edits and
        // their undo rebuild with float noise of some millionths, and the compared documents
        // would carry it.
        view->getViewContext()->setZoomMode(CViewContext::EZM_Explicit);
    }
    // Sends one mouse event at a draw-space point, turned first into view and then into widget
    // coordinates. As Qt expects, a move names no button of its own and `held` lists those still
    // down, so a release is sent with none. Control is held throughout.
    void send(QEvent::Type type, CXPoint drawn, Qt::MouseButtons held) {
        const QPointF local = pane->widgetPointOf(view->transformPoint(drawn));
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, pane->mapToGlobal(local), button, held, Qt::ControlModifier);
        // Timestamps are set by hand, 20 apart, so that timing does not depend on how fast the
        // test runs.
        clock += 20;
        event.setTimestamp(clock);
        QApplication::sendEvent(pane, &event);
        QApplication::processEvents();
    }
    // A drag between two points of draw space, in the view's own (mirrored on side 0) points.
    void drag(CXPoint from, CXPoint to) {
        send(QEvent::MouseMove, from, Qt::NoButton);
        // The gap parts the press from what came before, and the one after the release does the
        // same for the next drag. From a clock of 1000000, the first move is stamped 1000020, the
        // press 1005040 and the release 1005140.
        clock += 5000;
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Four equal steps, the last one on `to`, so the release happens where the pointer already
        // is. From x 1.5 to 2.7 the moves land on 1.8, 2.1, 2.4 and 2.7.
        for (int step = 1; step <= 4; ++step)
            send(QEvent::MouseMove, CXPoint(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4),
                 Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        clock += 5000;
    }
    // A product of the rectangle tool over a draw-space rectangle; the step is dropped.
    CObjPointer<CPanel> make(int tool, const CXRect& rect) {
        // The tool hands back no product, so the new one is found by comparing the storey's list
        // with this earlier one. If the drag made no panel the result is null, which callers have
        // to check.
        const std::vector<CObjPointer<CProduct>> before = storey->getProducts();
        view->setCurrent2DTool(E2DTool(tool), true);
        drag(rect.origin, CXPoint(rect.getMaxX(), rect.getMaxY()));
        view->setCurrent2DTool(E2DT_Selection, true);
        refresh();
        stack()->closeImplicitGroup();
        // This empties the whole stack, not just the last step, so call it before any edit whose
        // undo a test wants to look at.
        stack()->removeAllActions();
        for (const auto& product : storey->getProducts())
            if (product && product->isKindOf(ECI_Panel) &&
                std::find(before.begin(), before.end(), product) == before.end())
                return CObjPointer<CPanel>(static_cast<CPanel*>(product.get()));
        return CObjPointer<CPanel>();
    }
    void selectOnly(const std::vector<CProduct*>& products) {
        project->getSelection()->deselectAll();
        for (CProduct* product : products)
            project->getSelection()->selectProduct(CObjPointer<CProduct>(product));
        refresh();
    }
    // Validates the item before performing it, as a menu would, and returns false if the action is
    // missing or disabled. A true result means that it was performed, not that its effect is
    // already visible: paste is followed by a wait for that reason.
    bool runMenu(const char* action) {
        QAction* item = window->menuAction(action);
        if (!item || !window->validateMenuItem(item))
            return false;
        window->performAction(action, item);
        return true;
    }
    // The same validation as in runMenu, without performing the action.
    bool enabled(const char* action) {
        QAction* item = window->menuAction(action);
        return item && window->validateMenuItem(item);
    }
    // The pointer over a point of draw space, moved through the X server as a hand moves it, as
    // the menu's Paste takes it.
    bool pointAt(CXPoint drawn) {
        // The target is rounded to whole pixels, because the wait below compares it exactly with
        // the cursor position that Qt reports. Returning before Qt has caught up would let a paste
        // read the old position.
        const QPoint target = pane->mapToGlobal(pane->widgetPointOf(view->transformPoint(drawn)).toPoint());
        const QPoint now = QCursor::pos();
        if (!glideXPointer(now.x(), now.y(), target.x(), target.y(), 4))
            return false;
        return waitFor([&] { return QCursor::pos() == target; });
    }
    // Polls for up to 3000 ms and returns false if the condition never holds. The condition may
    // run many times, so it should only look and not change anything.
    bool waitFor(const std::function<bool()>& done) {
        return QTest::qWaitFor([&] {
            QApplication::processEvents();
            return done();
        }, 3000);
    }
    template <class T> std::vector<CObjPointer<T>> all(EClassIdentification id, const CSpatialStructure* in) const {
        std::vector<CObjPointer<T>> found;
        // A site is searched through its auxiliary products, where the pasted texts are found, and
        // other structures through their ordinary ones.
        const auto& list = in->isKindOf(ECI_Site) ? in->getAuxiliaryProducts() : in->getProducts();
        // The class must match exactly, unlike the isKindOf test in `make`, so asking for wall
        // panels does not return openings. The cast relies on the caller passing a T that fits the
        // id.
        for (const auto& product : list)
            if (product && product->getClassId() == id)
                found.emplace_back(static_cast<T*>(product.get()));
        return found;
    }
    // The rectangle is in the draw space of the side now shown, so bounds taken before and after a
    // call to `show` are not directly comparable. A product that is not shown fails the test
    // without stopping it.
    CXRect boundOf(const CProduct* product) const {
        CXRect r;
        EXPECT_TRUE(product->get2DBoundInEV(r, view)) << "shown in this elevation";
        return r;
    }
    // Compares by address and returns the first product that is not in `old`, or null. It is meant
    // for lists in which one product at most is new.
    const CProduct* newOne(const std::vector<CObjPointer<CPanel>>& now, const std::vector<const CProduct*>& old) const {
        for (const auto& product : now)
            if (std::find(old.begin(), old.end(), product.get()) == old.end())
                return product.get();
        return nullptr;
    }

    MyDocument* document = nullptr;
    IMainWindow* window = nullptr;
    CProject* project = nullptr;
    CBuildingStorey* storey = nullptr;
    CView2DPanelHostResourcer* view = nullptr;
    CPlanWidgetQt* pane = nullptr;
    CObjPointer<CWall> a, b;
    // Rises with each sent event and around each drag, so later events carry later times.
    uint64_t clock = 1000000;
};

class ElevationClipboardWindow : public ShellTest {};

// Each value may be off by 0.02 in draw space: a panel expected at x 1.5 passes from 1.48 to 1.52.
// Positions reached with the real pointer are rounded to pixels, so exact equality would be too
// strict.
void expectNear(const CXRect& r, const CXRect& expected) {
    EXPECT_NEAR(r.origin.x, expected.origin.x, 0.02f);
    EXPECT_NEAR(r.origin.y, expected.origin.y, 0.02f);
    EXPECT_NEAR(r.size.width, expected.size.width, 0.02f);
    EXPECT_NEAR(r.size.height, expected.size.height, 0.02f);
}

TEST_F(ElevationClipboardWindow, aPanelAndATextCopiedFromOneWallsSideZeroArePastedOnAnotherWallsSideOne) {
    ElevationWindow w(m_delegate, 0);
    ASSERT_TRUE(w.view && w.pane);
    const CXRect source(1.5f, 0.6f, 1.2f, 0.8f);
    // Tool 52 makes the kind of panel that is later counted as ECI_WallPanel. Here it covers x 1.5
    // to 2.7 and y 0.6 to 1.4, and the text is pasted clear of it at (4.5, 1.8).
    const CObjPointer<CPanel> panel = w.make(52, source);
    ASSERT_TRUE(panel);
    // A text pasted from the system clipboard at the pointer.
    QApplication::clipboard()->setText("Plinth");
    ASSERT_TRUE(w.pointAt(CXPoint(4.5f, 1.8f)));
    ASSERT_TRUE(w.runMenu("paste"));
    ASSERT_TRUE(w.waitFor([&] { return w.all<CText>(ECI_Text, w.project->getSite()).size() == 1; }));
    const CObjPointer<CText> text = w.all<CText>(ECI_Text, w.project->getSite())[0];
    // Pasting the text was itself an undoable edit. It is dropped so that only the paste on B is
    // left to be checked.
    w.stack()->closeImplicitGroup();
    w.stack()->removeAllActions();

    // Copy: the documents, the record and the three elevation types on the system clipboard.
    w.selectOnly({panel.get(), text.get()});
    ASSERT_TRUE(w.runMenu("copy"));
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    for (const std::string& type : {kProducts, kRecord, kCommon, kSliced, kPermanent})
        EXPECT_TRUE(mime->hasFormat(mimeOf(type))) << type;
    const QByteArray record = mime->data(mimeOf(kRecord));
    ASSERT_EQ(record.size(), 52);
    CopyPasteServiceInfo info;
    const auto bytes = CXData::dataWithBytes(record.constData(), size_t(record.size()));
    ASSERT_TRUE(CopyPasteServiceInfo::fromData(bytes.get(), info));
    EXPECT_EQ(info.side, 0);

    // Paste on B's side 1 with the pointer where the centre of the two was. The pair is turned
    // about that centre, so that it reads as it did: the panel's height stays and its place along
    // the wall is mirrored about the centre.
    const CXRect group = w.boundOf(panel.get()).unionRect(w.boundOf(text.get()), true);
    // Measured while A's side 0 is still shown, since the bounds depend on the current view. The
    // text's size is not known beforehand, so the centre has to come from the real bounds.
    const CXPoint centre(group.origin.x + group.size.width / 2, group.origin.y + group.size.height / 2);
    // Mirroring swaps the panel's ends, so its old right end gives the new origin. With a centre
    // at x 3.0, the panel from 1.5 to 2.7 would land at 2 * 3.0 - 2.7 = 3.3 and reach to 4.5.
    const CXRect expected(2 * centre.x - source.getMaxX(), source.origin.y, source.size.width, source.size.height);
    w.show(w.b.get(), 1);
    const std::vector<const CProduct*> old = {panel.get()};
    const auto paste = [&] {
        // The pointer is placed inside the edit itself, because the menu's Paste takes its
        // position from it.
        if (!w.pointAt(centre) || !w.runMenu("paste"))
            return false;
        return w.waitFor([&] { return w.all<CPanel>(ECI_WallPanel, w.storey).size() == 2; });
    };
    const auto check = [&] {
        const CProduct* pasted = w.newOne(w.all<CPanel>(ECI_WallPanel, w.storey), old);
        ASSERT_NE(pasted, nullptr);
        EXPECT_TRUE(w.b->isPanelLinked(static_cast<const CPanel*>(pasted)));
        EXPECT_TRUE(static_cast<const CPanel*>(pasted)->isPanelOnHostSide(1, w.b.get())) << "flipped onto B's face";
        expectNear(w.boundOf(pasted), expected);
        const auto texts = w.all<CText>(ECI_Text, w.project->getSite());
        ASSERT_EQ(texts.size(), 2u);
        // The site lists both texts in no order that the test relies on, so the copy is whichever
        // is not the original.
        const CText* copy = texts[0].get() == text.get() ? texts[1].get() : texts[0].get();
        EXPECT_TRUE(w.view->doesProductBelongToCurrentPanelHost(copy)) << "on B's plane";
    };
    expectOneUndoStep(*w.project, *w.stack(), paste, "Paste", check, [&] { w.refresh(); }, firstDifference);
}

TEST_F(ElevationClipboardWindow, duplicatesRepeatTheLearnedOffsetAndOpeningsAlignAndSpreadOnSideZero) {
    ElevationWindow w(m_delegate, 0);
    ASSERT_TRUE(w.view && w.pane);
    // Tool 48 makes an opening, which is why this test collects ECI_Opening.
    const CObjPointer<CPanel> first = w.make(48, CXRect(0.5f, 0.8f, 0.8f, 1.0f));
    ASSERT_TRUE(first);
    w.selectOnly({first.get()});
    const CXRect start = w.boundOf(first.get());
    ASSERT_TRUE(w.runMenu("duplicate"));
    w.refresh();
    w.stack()->closeImplicitGroup();
    auto openings = w.all<CPanel>(ECI_Opening, w.storey);
    ASSERT_EQ(openings.size(), 2u);
    const CProduct* second = w.newOne(openings, {first.get()});
    // Duplicating leaves the copy selected, so the next duplicate starts from the copy and not
    // from the first opening.
    ASSERT_TRUE(w.project->getSelection()->isSelectedProduct(second));
    // The user moves the copy: that teaches the offset from the first.
    const CXRect placed = w.boundOf(second);
    // The copy is gripped at its centre, so that the drag moves it as a whole.
    const CXPoint grip(placed.origin.x + placed.size.width / 2, placed.origin.y + placed.size.height / 2);
    w.drag(grip, CXPoint(grip.x + 1.3f, grip.y + 0.2f));
    w.refresh();
    w.stack()->closeImplicitGroup();
    const CXRect moved = w.boundOf(second);
    // The drag asks for 1.3, so a limit of 1.0 leaves some slack while still catching a drag that
    // missed the copy. Without real movement the offset check below would prove little.
    ASSERT_GT(moved.origin.x, placed.origin.x + 1.0f) << "the copy was dragged";
    w.stack()->removeAllActions();
    const auto duplicateAgain = [&] { return w.runMenu("duplicate"); };
    const auto check = [&] {
        const auto now = w.all<CPanel>(ECI_Opening, w.storey);
        ASSERT_EQ(now.size(), 3u);
        const CProduct* third = w.newOne(now, {first.get(), second});
        ASSERT_NE(third, nullptr);
        const CXRect r = w.boundOf(third);
        // The step from second to third must equal the step from first to second, which includes
        // the first duplicate's own shift as well as the drag. With the first at x 0.5 and the
        // second at 1.9, the third belongs at 3.3.
        EXPECT_NEAR(r.origin.x - moved.origin.x, moved.origin.x - start.origin.x, 0.02f);
        EXPECT_NEAR(r.origin.y - moved.origin.y, moved.origin.y - start.origin.y, 0.02f);
    };
    expectOneUndoStep(*w.project, *w.stack(), duplicateAgain, "Duplicate", check, [&] { w.refresh(); },
                      firstDifference);

    // Left Edges on side 0: the view's left is draw space's largest x + w.
    const auto three = w.all<CPanel>(ECI_Opening, w.storey);
    ASSERT_EQ(three.size(), 3u);
    w.selectOnly({three[0].get(), three[1].get(), three[2].get()});
    w.stack()->closeImplicitGroup();
    w.stack()->removeAllActions();
    // Starts below any real edge, so the first opening replaces it. An opening at x 0.5 that is
    // 0.8 wide has its edge at 1.3, and the largest such edge is the target. It is taken before
    // the command runs, so the openings can't all drift together unnoticed.
    float left = -1e9f;
    for (const auto& opening : three) {
        const CXRect r = w.boundOf(opening.get());
        left = std::max(left, r.origin.x + r.size.width);
    }
    // The comma expression runs the command and then yields true. If the command is not available,
    // nothing runs and the edit reports false.
    const auto align = [&] { return w.window->canExecute("AlignHLeft") && (w.window->execute("AlignHLeft"), true); };
    const auto aligned = [&] {
        for (const auto& opening : three) {
            const CXRect r = w.boundOf(opening.get());
            EXPECT_NEAR(r.origin.x + r.size.width, left, 0.02f);
        }
    };
    expectOneUndoStep(*w.project, *w.stack(), align, "Left Edges Alignment", aligned, [&] { w.refresh(); },
                      firstDifference);
    w.stack()->removeAllActions();
    const auto spread = [&] {
        return w.window->canExecute("DistributeVSpaces") && (w.window->execute("DistributeVSpaces"), true);
    };
    const auto spreaded = [&] {
        std::vector<CXRect> r;
        for (const auto& opening : three)
            r.push_back(w.boundOf(opening.get()));
        // Sorted by height first, because the list does not follow the vertical order. The gaps
        // may be negative when openings overlap: three of height 1.0 at y 0.8, 1.0 and 1.2 have
        // two gaps of -0.8 and count as evenly spread.
        std::sort(r.begin(), r.end(), [](const CXRect& p, const CXRect& q) { return p.origin.y < q.origin.y; });
        EXPECT_NEAR(r[1].origin.y - (r[0].origin.y + r[0].size.height), r[2].origin.y - (r[1].origin.y + r[1].size.height),
                    0.02f);
    };
    expectOneUndoStep(*w.project, *w.stack(), spread, "Vertical Spaces Distribution", spreaded, [&] { w.refresh(); },
                      firstDifference);

    // Delete with only the host selected is not offered; with an opening it is.
    w.selectOnly({w.a.get()});
    EXPECT_FALSE(w.enabled("delete"));
    // Copy follows the same rule as delete: the host alone is not enough.
    EXPECT_FALSE(w.enabled("copy"));
    w.selectOnly({w.a.get(), three[0].get()});
    EXPECT_TRUE(w.enabled("delete"));
}

TEST_F(ElevationClipboardWindow, thePrintingQueueEntryIsSavedWithTheDocument) {
    ElevationWindow w(m_delegate, 0);
    ASSERT_TRUE(w.view);
    // Queues what the window shows at this moment, A's side 0, which is what the reopened entry is
    // compared with.
    w.window->execute("AddToPrintingQueue");
    ASSERT_EQ(w.project->getEVPrintingElements().size(), 1u);
    const std::string path = file("Queued.qlzd");
    ASSERT_TRUE(saveAndWait(*w.document, path, MyDocument::SaveOperation::SaveTo));
    // A separate document read from the file, so the queue found in it can't come from the memory
    // of the first one.
    MyDocument reopened;
    std::string error;
    ASSERT_TRUE(reopened.readFromPath(path, error)) << error;
    const auto& queue = reopened.getProject()->getEVPrintingElements();
    ASSERT_EQ(queue.size(), 1u);
    // The reopened project has wall objects of its own, so the entry is matched by GUID and not by
    // address.
    EXPECT_TRUE(queue[0].GUID == w.a->getGUID());
    EXPECT_EQ(queue[0].contextCurSide, 0);
}

// Away from a contour point the elevation offers its own menu: its Delete takes the selected
// panel out of the saved document as one step that Undo brings back. The menu bar's elevation
// items run the elevation's tools and sides.
TEST_F(ElevationClipboardWindow, theContextMenusDeleteLeavesThePanelOutOfTheSavedDocumentAndUndoBringsItBack) {
    ElevationWindow w(m_delegate, 0);
    ASSERT_TRUE(w.view && w.pane);
    const CXRect source(1.5f, 0.6f, 1.2f, 0.8f);
    const CObjPointer<CPanel> panel = w.make(52, source);
    ASSERT_TRUE(panel);
    w.selectOnly({panel.get()});
    auto* elevation = dynamic_cast<quillo::IElevationView*>(w.window->getElevationView());
    ASSERT_TRUE(elevation);
    // The centre of the panel, (2.1, 1.0), well away from its corners.
    const QPointF at = w.pane->widgetPointOf(w.view->transformPoint(
        CXPoint(source.origin.x + source.size.width / 2, source.origin.y + source.size.height / 2)));
    QMenu* menu = elevation->menuForEvent(at);
    ASSERT_EQ(menu, elevation->viewMenu()) << "no contour point here";
    // The name alone is not enough: both side items are called changeSideInElevationView and
    // differ only in their tag, 0 or 1.
    const auto itemOf = [menu](const char* action, int tag) -> QAction* {
        for (QAction* item : menu->actions())
            if (item->objectName() == QLatin1String(action) && item->data().toInt() == tag)
                return item;
        return nullptr;
    };
    ASSERT_TRUE(itemOf("delete", 0) && itemOf("changeSideInElevationView", 1) && itemOf("addToPrintingQueue", 0));
    EXPECT_TRUE(itemOf("delete", 0)->isEnabled());
    // The tag counts sides from 0, the label in the message from 1. A's side 0 is on show, so its
    // item is off and the one with tag 1 can be chosen.
    EXPECT_FALSE(itemOf("changeSideInElevationView", 0)->isEnabled()) << "side 1 is shown";
    EXPECT_TRUE(itemOf("changeSideInElevationView", 1)->isEnabled());
    // Triggers the menu's own action instead of going through performAction, so the item's
    // connection is tested as well.
    itemOf("delete", 0)->trigger();
    w.refresh();
    // Takes the storey as a parameter, so that the open document and the one read back are counted
    // in the same way. Walls are not counted.
    const auto panelsIn = [](const CBuildingStorey* storey) {
        size_t n = 0;
        for (const auto& product : storey->getProducts())
            n += product && product->isKindOf(ECI_Panel) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(panelsIn(w.storey), 0u);

    const std::string path = file("NoPanel.qlzd");
    ASSERT_TRUE(saveAndWait(*w.document, path, MyDocument::SaveOperation::SaveTo));
    {
        MyDocument reopened;
        std::string error;
        ASSERT_TRUE(reopened.readFromPath(path, error)) << error;
        EXPECT_EQ(panelsIn(reopened.getProject()->getCurrentBuildingStorey()), 0u);
    }
    // `make` emptied the stack after creating the panel, so the step undone here is the delete and
    // not the creation.
    ASSERT_TRUE(w.runMenu("undo"));
    w.refresh();
    EXPECT_EQ(panelsIn(w.storey), 1u) << "one step";

    // The menu bar: a one-use niche marks neither item of its pair; the second side item turns the view.
    ASSERT_TRUE(w.runMenu("createRectNicheInElevationViewOnce"));
    EXPECT_EQ(int(w.view->getCurrent2DTool()), 57);
    QAction* staying = w.window->menuAction("createRectNicheInElevationView");
    // The item is validated before its check mark is read, so that the mark reflects the tool just
    // chosen.
    ASSERT_TRUE(staying && w.window->validateMenuItem(staying));
    EXPECT_FALSE(staying->isChecked());
    QMenu* sides = w.window->menuAt("Elevation/Side");
    ASSERT_TRUE(sides && sides->actions().size() == 2);
    QAction* second = sides->actions()[1];
    ASSERT_TRUE(w.window->validateMenuItem(second));
    // The name is shared by both side items, so the item passed along is what tells which side is
    // meant.
    w.window->performAction("changeSideInElevationView", second);
    EXPECT_EQ(w.view->getCurrentSide(), 1);
    // Back in the plan the elevation's items are off.
    w.window->viewModeAction(IMainWindow::kViewPlan)->trigger();
    w.refresh();
    EXPECT_FALSE(w.enabled("createRectNicheInElevationViewOnce"));
    EXPECT_FALSE(w.enabled("addToPrintingQueue"));
}

TEST_F(ElevationClipboardWindow, aDragOutOfAnElevationCarriesItsRecordAndDropsOnAnotherDocumentAsPaste) {
    ElevationWindow from(m_delegate, 0);
    ASSERT_TRUE(from.view);
    const CXRect source(1.5f, 0.6f, 1.2f, 0.8f);
    const CObjPointer<CPanel> panel = from.make(52, source);
    ASSERT_TRUE(panel);
    // The host wall is selected along with the panel, to show that a drag leaves it behind.
    from.selectOnly({panel.get(), from.a.get()});
    MyDocument::ProductsDrag drag;
    ASSERT_TRUE(from.document->prepareProductsDrag(drag));
    ASSERT_EQ(drag.products.size(), 1u) << "the host stays";
    for (const std::string& type : {kProducts, kRecord, kCommon, std::string("com.adobe.pdf")})
        EXPECT_TRUE(drag.mime->hasFormat(mimeOf(type))) << type;
    EXPECT_FALSE(drag.mime->hasFormat(mimeOf(kSliced)));
    EXPECT_EQ(drag.mime->data(mimeOf(kRecord)).size(), 52);
    ASSERT_TRUE(drag.image && !drag.image->isNull());

    ElevationWindow to(m_delegate, 200);
    ASSERT_TRUE(to.view);
    // The target differs from the source in document, wall and side, so nothing can match by
    // chance.
    to.show(to.b.get(), 1);
    const auto drop = [&] {
        // The drop point is the centre of the source rectangle. A single panel mirrored about its
        // own centre keeps its place, 2 * 2.1 - 2.7 = 1.5, so the result is compared with `source`
        // unchanged.
        const QPointF at =
            to.pane->widgetPointOf(to.view->transformPoint(CXPoint(source.origin.x + source.size.width / 2,
                                                                   source.origin.y + source.size.height / 2)));
        // The three events follow Qt's order for a drag, and a refused enter ends the attempt.
        // They only borrow the mime data, which `drag` keeps alive.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, drag.mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to.pane, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, drag.mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to.pane, &move);
        QDropEvent dropped(at, Qt::CopyAction, drag.mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to.pane, &dropped);
        // One panel is enough here, as the original lives in the other document.
        return to.waitFor([&] { return to.all<CPanel>(ECI_WallPanel, to.storey).size() == 1; });
    };
    const auto check = [&] {
        const auto panels = to.all<CPanel>(ECI_WallPanel, to.storey);
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_TRUE(to.b->isPanelLinked(panels[0].get()));
        EXPECT_TRUE(panels[0]->isPanelOnHostSide(1, to.b.get()));
        expectNear(to.boundOf(panels[0].get()), source);
    };
    expectOneUndoStep(*to.project, *to.stack(), drop, "Paste", check, [&] { to.refresh(); }, firstDifference);
}

// What a drag takes from the plan: a group without its member, no compass; and its picture's sizes.
TEST_F(ElevationClipboardWindow, aPlanDragTakesAGroupForItsMemberAndLeavesTheCompass) {
    MyDocument* document = m_delegate.newDocument();
    IMainWindow* window = document->getMainWindowController();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    CProject* project = window->getProject();
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    const CObjPointer<CGroup> group = CGroup::create(storey);
    storey->addProduct(group.get());
    CObjPointer<CFurniture> chair(new CFurniture(group.get(), true));
    group->addProduct(chair.get());
    CSelection* selection = project->getSelection();
    // The member is selected before its group, so the group has to replace an entry that was
    // already there.
    selection->selectProduct(CObjPointer<CProduct>(chair.get()));
    selection->selectProduct(CObjPointer<CProduct>(group.get()));
    // The compass is added to the selection only if the site has one.
    if (CCompass* compass = project->getSite()->getCompass())
        selection->selectProduct(CObjPointer<CProduct>(compass));
    CXRect bounds;
    const auto products = MyDocument::productsToDrag(*window->getPlanController(), bounds);
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0].get(), group.get());
    selection->deselectAll();
}

TEST(ProductsDragPicture, sizesBetween64And256PointsShowAt256AndLargePicturesAreHalved) {
    // The second argument is the size of a point in the caller's units. 100 points lie between 64
    // and 256 and are raised to 256; 1.0 at 0.01 per point is also 100 points, which gives 256 *
    // 0.01 = 2.56. Sizes of 40 and 300 points lie outside that range and stay as they are.
    EXPECT_FLOAT_EQ(MyDocument::dragPictureExtent(100.0f, 1.0f), 256.0f);
    EXPECT_FLOAT_EQ(MyDocument::dragPictureExtent(1.0f, 0.01f), 2.56f);
    EXPECT_FLOAT_EQ(MyDocument::dragPictureExtent(40.0f, 1.0f), 40.0f);
    EXPECT_FLOAT_EQ(MyDocument::dragPictureExtent(300.0f, 1.0f), 300.0f);
    // Both sides are halved together, which keeps the proportions, whichever of the two is the
    // long one. A longest side of 1800 is still left alone, as the last case shows.
    float width = 3600.0f, height = 900.0f;
    MyDocument::limitDragPicture(width, height);
    EXPECT_FLOAT_EQ(width, 1800.0f);
    EXPECT_FLOAT_EQ(height, 450.0f);
    width = 900.0f, height = 3600.0f;
    MyDocument::limitDragPicture(width, height);
    EXPECT_FLOAT_EQ(width, 450.0f);
    EXPECT_FLOAT_EQ(height, 1800.0f);
    width = 1000.0f, height = 1800.0f;
    MyDocument::limitDragPicture(width, height);
    EXPECT_FLOAT_EQ(width, 1000.0f);
}

} // namespace
} // namespace quillotest
