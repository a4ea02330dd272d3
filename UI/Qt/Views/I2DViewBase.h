#pragma once

#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Qt/CPlanWidgetQt.h"
#include "Core/View2D/E2DTool.h"
#include "UI/Qt/App/IKeyEquivalentOffer.h"

#include <memory>
#include <string>

class QAction;
class QColor;
class QColorDialog;
class QFont;
class QFontDialog;
class QKeyEvent;
class QMenu;
class QMouseEvent;

namespace zelkcore {
class CProject;
class CView2DBaseResourcer;
} // namespace zelkcore

namespace quillo {

class IPanelComposerExtScrollView;
class IRulerView;
class IViewHostWindow;

// The view under both 2D views of a document window: the plan widget that owns the view's 2D
// controller and passes it every input event, with the zoom, ruler, guide, text and edit commands
// the plan and elevation views share. It lives in an `IPanelComposerExtScrollView`, which gives
// it scroll bars, rulers, the zoom box and the unit button. Menu actions are named by their
// action (`QAction::objectName`), as "viewZoomIn" or "cut".
class I2DViewBase : public zelkcore::CPlanWidgetQt {
public:
    // The factor of one Zoom In step; Zoom Out divides by it.
    static constexpr float kZoomStep = 1.414213f;
    static constexpr float kMinZoom = 0.1f;
    static constexpr float kMaxZoom = 25.0f;

    explicit I2DViewBase(QWidget* parent = nullptr);
    ~I2DViewBase() override;

    // Detaches the shared colour and font panels and releases the controller; the window calls it
    // before the document's project goes.
    virtual void destroy();
    zelkcore::CView2DBaseResourcer* getViewResourcer() const { return m_viewResourcer.get(); }
    zelkcore::CView2DBaseResourcer* getView2DResourcer() const { return m_viewResourcer.get(); }
    // The controller as a shared owner, for the document's interface controller.
    std::shared_ptr<zelkcore::CView2DBaseResourcer> sharedViewResourcer() const { return m_viewResourcer; }
    zelkcore::CProject* getProject() const;
    void setWindowController(IViewHostWindow* window) { m_window = window; }
    IViewHostWindow* getMainWindow() const { return m_window; }
    IPanelComposerExtScrollView* getEnclosingScrollView() const { return m_scrollView; }
    void setEnclosingScrollView(IPanelComposerExtScrollView* scrollView) { m_scrollView = scrollView; }
    bool isEditingText() const;

    // Zoom. The controller keeps the factor within 0.1 and 25; a plain zoom keeps the centre of
    // the visible rectangle.
    void viewZoomIn();
    void viewZoomOut();
    void viewActualSize() { setZoomByVal(1.0f); }
    // Fit modes 1 the plan, 2 the width, 3 the height.
    void viewZoomToFit(int mode);
    virtual void viewZoomToCustom() {}
    void setZoomByVal(float zoom);
    // The current factor; 1 without a zoom state or when it is not above 0.
    float getZoom() const;
    // The fit mode of the zoom state; 0 without one.
    int getZoomFitMode() const;
    // Called after every zoom change.
    virtual void afterZoomChanged() {}

    // Runs a menu action by name; false for an action this view does not have.
    bool performAction(const std::string& action);
    // Enables and checks a menu item by its action; true when enabled.
    bool validateMenuItem(QAction* item) const;
    // Adapts a context menu to the selection; `from2DView` for the plan and elevation views'
    // own menus. Null without a menu or a window.
    QMenu* CustomizeCustomMenu(QMenu* menu, bool from2DView) const;
    // Key equivalents, with Ctrl or Meta held, before the menus see them; true when taken.
    bool performKeyEquivalent(QKeyEvent* event);
    // One event of a magnify gesture: the first of a gesture and then every third one zoom about
    // the point (widget coordinates).
    void magnifyWithEvent(double magnification, const QPointF& point);
    // The count of magnify events since a gesture began, shared by all 2D views.
    static int magnifyEventCounter();

    // Tools.
    int get2DToolState() const;
    void set2DToolState(int tool);
    virtual void after2DToolChanged();
    // Whether a move snaps now; Ctrl held or snapping suspended drops the guides and answers no.
    bool shouldUseSnapWithModifiers(Qt::KeyboardModifiers modifiers) const;

    // Rulers.
    void toggleRulerText();
    void updateRulerText();
    void updateRulersPosition();
    // A press on a ruler selects the layout-guide tool of that direction; a drag then draws a new
    // guide from the ruler, a release without one gives the previous tool back.
    void rulerMousePressed(IRulerView* ruler, QMouseEvent* event);
    void rulerMouseMoved(IRulerView* ruler, QMouseEvent* event);
    void rulerMouseReleased(IRulerView* ruler, QMouseEvent* event);
    bool isWaitingForRulerDrag() const { return m_rulerClick.waiting; }

    // The extent of a moved object shown as lines on both rulers (view points, y down).
    void beginEchoingMoveToRulers(const QRectF& rect);
    void continueEchoingMoveToRulers(const QRectF& rect);
    void stopEchoingMoveToRulers();
    void pauseEchoingMoveToRulers();
    void resumeEchoingMoveToRulers();
    bool isEchoingMoveToRulers() const { return m_echoingMoveToRulers; }

    // The colour and font panels act on the texts of the selection. There is one of each, not
    // modal, acting on the view that opened it last; null until first opened.
    void changeTextColor(const QColor& colour);
    void changeFont(const QFont& font);
    static QColorDialog* sharedColorPanel();
    static QFontDialog* sharedFontPanel();
    // The view the panels act on; null when none.
    static I2DViewBase* colorPanelTarget();
    // While the font panel shows: it takes the font of the selected texts, the first one found,
    // and tells whether they hold other fonts too.
    void updateFontPanelIfRequired();
    // Closes the font panel when it shows; otherwise opens it over this view (Ctrl+T).
    void toggleFontPanel();
    static bool sharedFontPanelShowsMixedFonts();
    // Closes and deletes both panels (at exit).
    static void releaseSharedPanels();

    // I2DHostView: the scroll view and the rulers follow the document and the controller's news.
    void setDocument(const zelkcore::CXRect& document, const zelkcore::CXPoint& visibleOrigin,
                     double unitsPerPoint) override;
    void setRulerUnits(const std::string& unitName) override;
    void notify(const std::string& message) override;

protected:
    // The subclass makes the controller; it is held here from then on.
    void setViewResourcer(const std::shared_ptr<zelkcore::CView2DBaseResourcer>& controller);
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool offerKeyEquivalent(QKeyEvent* event);
    void resizeEvent(QResizeEvent* event) override;
    // A wheel the controller left scrolls the scroll view.
    void wheelEvent(QWheelEvent* event) override;

private:
    bool rulersShown() const;
    bool echoAllowed() const;
    void drawEchoLines(const QRectF& rect);

    std::shared_ptr<zelkcore::CView2DBaseResourcer> m_viewResourcer;
    IViewHostWindow* m_window = nullptr;
    IPanelComposerExtScrollView* m_scrollView = nullptr;
    IKeyEquivalentOffer m_keyEquivalent;

    struct RulerClick {
        bool waiting = false;
        bool dragging = false;
        int previousTool = 0;
    } m_rulerClick;

    // Echo lines: the ruler extents last drawn (horizontal min and max x, vertical min and max y),
    // the view rectangle of the last continue, and whether the lines show.
    QRectF m_horizontalRulerLineRect;
    QRectF m_verticalRulerLineRect;
    QRectF m_lastEchoRect;
    bool m_echoingMoveToRulers = false;
    // Paused lines are off the rulers while the flag stays set.
    bool m_pausedEcho = false;
};

// Shows or hides the first item of the menu with that action.
void ValidateMenuItem(QMenu* menu, const std::string& action, bool visible);
// Enables or disables the first item of the menu with that action.
void EnableMenuItem(QMenu* menu, const std::string& action, bool enabled);
// After items were hidden: a separator shows only between visible items, once.
void ValidateMenuSeparators(QMenu* menu);

} // namespace quillo
