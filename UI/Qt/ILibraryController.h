#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace zelkcore {
class CUndoManager;
} // namespace zelkcore

namespace quillo {

class IMainWindow;
class IWindowMainObserver;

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
    void setMainWindow(IMainWindow* window);
    bool isFloating() const { return m_floating; }
    // The floating panel follows the main window: each document window that becomes main, none
    // for a window showing a sheet or for any other window. Embedded panels ignore both.
    void mainWindowChanged(QWidget* window);
    void mainWindowWillClose(IMainWindow* window);
    // The floating window's undo manager follows the followed window's document, as the
    // floating inspector's does.
    using UndoManagerReceiver = std::function<void(zelkcore::CUndoManager*)>;
    void setUndoManagerReceiver(UndoManagerReceiver receiver);
    void updateUndoManagerIfFloating();
    // The shell calls these; there is nothing to do for them yet.
    void resizeContentForFloatingState() {}
    void showHidePreviewPopover(bool) {}
    // The tag of the tab shown; -1 while there are no tabs.
    int getSelectedTabTag() const { return -1; }
    // False: there are no tabs to select yet.
    bool selectTabByTag(int tag);
    bool showFirstTab();

private:
    IMainWindow* m_window;
    bool m_floating;
    std::unique_ptr<IWindowMainObserver> m_mainObserver;
    UndoManagerReceiver m_undoManagerReceiver;
    // Deleted with the window that takes it as a child, else with the controller.
    QPointer<QWidget> m_view;
};

} // namespace quillo
