#pragma once

#include <QString>

#include <string>

class QLabel;

namespace zelkcore {
class CView2DPanelHostResourcer;
}

namespace quillo {

class IElevationView;
class IMainWindow;
class IPanelComposerExtScrollView;

// The elevation pane of a document window: the elevation view in its scroll view with both
// rulers, the unit button and the zoom box; it picks the elevation's tools, turns the shown side
// and tells the toolbar what the shown host allows.
class IElevationViewController {
public:
    // What a menu item of the elevation shows: whether it is enabled and checked.
    struct ItemState {
        bool enabled = false;
        bool checked = false;
    };
    // What the validation looks at.
    struct Situation {
        bool hasController = false;
        bool viewingMode = false;
        bool elevationShown = false;
        bool panelHostActive = false;
        bool canFlipSide = false;
        int currentTool = -1;
    };

    explicit IElevationViewController(IMainWindow* mainWindow);
    ~IElevationViewController();
    IElevationViewController(const IElevationViewController&) = delete;
    IElevationViewController& operator=(const IElevationViewController&) = delete;

    IElevationView* getView() const { return m_view; }
    IPanelComposerExtScrollView* scrollView() const { return m_scrollView; }
    IMainWindow* getMainWindow() const { return m_mainWindow; }
    zelkcore::CView2DPanelHostResourcer* controller() const;

    // A wall or roof side is shown (not a default elevation camera).
    bool isPanelHostActive() const;
    // The zoom box's percentage; a factor that is no finite positive number leaves it as it is.
    void updateZoomView(float factor);
    // The percentage a factor shows, within the zoom range; false for a factor that is no finite
    // positive number.
    static bool zoomPercent(float factor, int& percent);
    void showCustomZoomField();

    // The tool actions ("createRectWallPanelInElevationView", ...): the view's tool becomes the
    // action's; false for an action of no tool.
    bool performToolAction(const std::string& action);
    // The tool an action sets; -1 for none.
    static int toolOfAction(const std::string& action);
    // Sides 0 and 1 only, and only with a controller.
    void changeSideInElevationView(int side);
    void addToPrintingQueue();

    // The actions of the elevation's own menu items: its tools, its side and its printing queue.
    static bool isElevationAction(const std::string& action);
    // The elevation's own menu items; anything else is disabled.
    static ItemState validateMenuAction(const std::string& action, const Situation& situation);
    ItemState validateMenuAction(const std::string& action) const;
    Situation situation() const;

    // The toolbar's elevation items follow the shown host; the side switch shows its side.
    void updateToolbarUI();
    // The window shows the elevation again (or a stored one is restored).
    void initAndRestoreUI();

private:
    IMainWindow* m_mainWindow;
    IElevationView* m_view;
    IPanelComposerExtScrollView* m_scrollView;
};

} // namespace quillo
