#pragma once

#include <QPointer>
#include <QWidget>

namespace quillo {

class IMainWindow;

// The object library panel of a document window, embedded beside its content or floating. Its
// browsers come later: for now its view is an empty pane.
class ILibraryController {
public:
    ILibraryController(IMainWindow* window, bool floating);
    ~ILibraryController();
    ILibraryController(const ILibraryController&) = delete;
    ILibraryController& operator=(const ILibraryController&) = delete;

    // Owned by the controller until a window takes it as a child.
    QWidget* view() const { return m_view.data(); }
    IMainWindow* getMainWindow() const { return m_window; }
    void setMainWindow(IMainWindow* window) { m_window = window; }
    bool isFloating() const { return m_floating; }
    // The tag of the tab shown; -1 while there are no tabs.
    int getSelectedTabTag() const { return -1; }
    // False: there are no tabs to select yet.
    bool selectTabByTag(int tag);
    bool showFirstTab();

private:
    IMainWindow* m_window;
    bool m_floating;
    // Deleted with the window that takes it as a child, else with the controller.
    QPointer<QWidget> m_view;
};

} // namespace quillo
