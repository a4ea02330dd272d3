#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QStackedWidget;

namespace zelkcore {
class CProject;
class CUndoManager;
} // namespace zelkcore

namespace quillo {

class I2DView;
class I3DView;
class IInspectorSubview;
class IMainWindow;
class IPProductController;
class IShadowedImageCell;
class IVAlignedTextFieldCell;
class ITabGroupSegmentedCtrl;
class IWindowMainObserver;
class MyDocument;

// The inspector of a document window: a switcher over six tabs (Object, Material, 2D, Cameras,
// Lights, Building), one pane a tab. It is bound to at most one main window; the window's
// selection and product notices reach the pane shown, notices of other windows reach nothing.
// An unbound inspector shows its panes empty.
class IInspectorController {
public:
    static constexpr int kTabCount = 6;

    IInspectorController();
    ~IInspectorController();
    IInspectorController(const IInspectorController&) = delete;
    IInspectorController& operator=(const IInspectorController&) = delete;

    QWidget* view() const { return m_view.data(); }

    // --- Binding ---
    // Binds to the window when it is a document main window showing no sheet; anything else
    // (none, another kind of window, a window with a sheet) leaves the inspector unbound.
    void setMainWindow(QWidget* window);
    QWidget* getMainWindow() const;
    IMainWindow* getInspectorMainWindow() const { return m_mainWindow; }
    MyDocument* getInspectorDocument() const { return m_inspectingDocument; }
    zelkcore::CProject* getInspectorProject() const;
    I2DView* getInspector2DView() const { return m_inspecting2DView; }
    I3DView* getInspector3DView() const { return m_inspecting3DView; }
    QWidget* getInspectorActive2DView() const;
    bool isInspectingWindowChangingNow() const { return m_isInspectingWindowChanging; }
    // The shared floating instance follows the main window: it binds to each window that
    // becomes main and lets go when that window stops being main. Embedded instances are bound
    // by their own window and ignore both.
    void setFloatingFlag(bool floating);
    bool isFloating() const { return m_isFloating; }
    void mainWindowChanged(QWidget* window);
    void mainWindowResigned(QWidget* window);
    // The floating window's undo manager follows the inspected document: whoever hosts the
    // floating instance gives the receiver, which takes the document's undo manager on every
    // binding (none when unbound), so that Undo there acts on that document.
    using UndoManagerReceiver = std::function<void(zelkcore::CUndoManager*)>;
    void setUndoManagerReceiver(UndoManagerReceiver receiver);
    void updateUndoManagerIfFloating();
    // The shell calls these; the inspector has nothing to do for them.
    void close() {}
    void resizeContentForFloatingState() {}
    // A window "has a sheet" while a window-modal dialog of it is shown.
    static bool windowHasSheet(const QWidget* window);

    // --- Tabs ---
    ITabGroupSegmentedCtrl* tabSwitcher() const { return m_switcher; }
    QStackedWidget* tabView() const { return m_tabView; }
    int getSelectedTabIndex() const;
    // The pane of a tab (not its scroll view).
    IInspectorSubview* pane(int tab) const;
    IInspectorSubview* selectedSubview() const;
    IPProductController* productController() const;
    IInspectorSubview* materialController() const { return pane(1); }
    bool isMaterialTabSelected() const { return getSelectedTabIndex() == 1; }
    // The switcher's action: the user chose a tab. It also ends material picking in both views.
    void inspectorTabChange();
    // A tab chosen by code; nothing when it is already shown.
    void selectTabByIndex(int index);
    void switchToPropertiesTab() { switchToTab(0); }
    void switchToMaterialsTab() { switchToTab(1); }
    void switchToGeneralTab() { switchToTab(2); }
    void switchToCamerasTab() { switchToTab(3); }
    void switchToLightTab() { switchToTab(4); }
    void switchToBuildingTab() { switchToTab(5); }

    // --- Shared cells ---
    // One outline text cell and one shadowed image cell for every pane that shows an outline,
    // made on the first request.
    IVAlignedTextFieldCell* getCommonOutlineCell();
    IShadowedImageCell* getCommonShadowedImageCell();

    // --- Forwarding ---
    void updateCurrentTab();
    void prepareCurrentTab();
    void prepareMaterialsTab();
    void updateCamerasTabIfNeeded();
    void visibilityWillChangeTo(bool visible);
    bool isVisible() const { return m_visible; }
    void view3DVisibilityChangedTo(bool visible);
    bool is3DViewVisible() const { return m_view3DVisible; }
    void inspectingViewDidChangeSelection();
    void inspectingViewDidDeleteProduct();
    void inspectingViewDidAddProduct();

private:
    void switchToTab(int index);
    void showTab(int index);
    void observeBoundWindow();
    void collectTabStatistics(int index) const;

    QPointer<QWidget> m_view;
    ITabGroupSegmentedCtrl* m_switcher = nullptr;
    QStackedWidget* m_tabView = nullptr;
    std::array<IInspectorSubview*, kTabCount> m_subViewsList{};
    IMainWindow* m_mainWindow = nullptr;
    MyDocument* m_inspectingDocument = nullptr;
    I2DView* m_inspecting2DView = nullptr;
    I3DView* m_inspecting3DView = nullptr;
    bool m_isFloating = false;
    std::unique_ptr<IWindowMainObserver> m_mainObserver;
    UndoManagerReceiver m_undoManagerReceiver;
    std::unique_ptr<IVAlignedTextFieldCell> m_outlineCell;
    std::unique_ptr<IShadowedImageCell> m_shadowedImageCell;
    bool m_isInspectingWindowChanging = false;
    bool m_visible = false;
    bool m_view3DVisible = false;
    // The event centre's observer identity.
    char m_observer = 0;
};

} // namespace quillo
