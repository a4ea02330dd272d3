#pragma once

#include <QPointer>
#include <QWidget>

namespace quillo {

// The inspector of a document window. Its panes come later: for now its view is an empty pane
// that follows the window it is bound to.
class IInspectorController {
public:
    IInspectorController();
    ~IInspectorController();
    IInspectorController(const IInspectorController&) = delete;
    IInspectorController& operator=(const IInspectorController&) = delete;

    QWidget* view() const { return m_view.data(); }
    QWidget* getMainWindow() const { return m_window; }
    void setMainWindow(QWidget* window) { m_window = window; }
    void visibilityWillChangeTo(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void view3DVisibilityChangedTo(bool visible) { m_view3DVisible = visible; }
    bool is3DViewVisible() const { return m_view3DVisible; }
    // The index of the tab shown; -1 while there are no tabs.
    int getSelectedTabIndex() const { return -1; }
    void updateCurrentTab() {}

private:
    QWidget* m_window = nullptr;
    // Deleted with the window that takes it as a child, else with the controller.
    QPointer<QWidget> m_view;
    bool m_visible = false;
    bool m_view3DVisible = false;
};

} // namespace quillo
