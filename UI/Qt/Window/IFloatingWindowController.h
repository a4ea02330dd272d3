#pragma once

#include "UI/Qt/App/IProxyUndoManager.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

class QAction;
class QToolButton;
class QWidget;

namespace zelkcore {
class CUndoManager;
} // namespace zelkcore

namespace quillo {

// The controller of a floating panel's window (the inspector's, the library's): a tool window of
// its own, kept above the document window in front, with a header strip whose button attaches
// the panel again, and with Undo and Redo of its own that act on the document the panel shows.
// A tool window does not receive the document window's shortcuts, so it needs both.
class IFloatingWindowController : public QObject {
public:
    // The tag of the attach button, which tells where an attach or detach came from.
    static constexpr int kAttachButtonTag = 504;

    // `attachAction` is the main window action the attach button runs in the front document
    // window ("attachOrDetachInspector").
    IFloatingWindowController(const QString& title, std::string attachAction);
    ~IFloatingWindowController() override;

    QWidget* window() const { return m_window.data(); }
    // The panel's view, placed under the header strip; the window owns it from then on.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return m_content.data(); }
    QToolButton* attachButton() const { return m_attachButton; }
    QAction* undoAction() const { return m_undo; }
    QAction* redoAction() const { return m_redo; }

    // Every undo and redo of the window goes through this proxy.
    IProxyUndoManager* windowWillReturnUndoManager() { return &m_proxyUndoManager; }
    // The document manager the window's steps act on; anything but a document's undo manager
    // leaves the target as it is.
    void updateUndoManager(zelkcore::CUndoManager* manager) { m_proxyUndoManager.setRealUndoManager(manager); }

    // Keeps the window above `front` (a document window), so that it stays over the front
    // document and goes with it; null lets it stand alone.
    void followWindow(QWidget* front);
    QWidget* followedWindow() const { return m_followed.data(); }

    // The name the window's frame is kept under in the user defaults. Setting it restores a kept
    // frame, brought onto a screen, and answers whether there was one.
    bool setFrameAutosaveName(const std::string& name);
    const std::string& frameAutosaveName() const { return m_autosaveName; }
    // Whether the user defaults hold a frame under the name.
    static bool hasSavedFrame(const std::string& name);
    void saveFrame() const;

    // The user closed the window (its close button, the window manager); called once it is hidden.
    void setClosedHandler(std::function<void()> handler) { m_closed = std::move(handler); }
    // After each undo or redo step of the window, with the manager it acted on.
    void setStepHandler(std::function<void(zelkcore::CUndoManager*)> handler) { m_stepped = std::move(handler); }

    // The window's Undo and Redo: a step of the target document, nothing without one.
    void undo();
    void redo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(bool back);
    void attachButtonClicked();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_followed;
    QToolButton* m_attachButton = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    std::string m_attachAction;
    std::string m_autosaveName;
    std::function<void()> m_closed;
    std::function<void(zelkcore::CUndoManager*)> m_stepped;
    IProxyUndoManager m_proxyUndoManager;
};

} // namespace quillo
