/*
 * Builds a tool window with a header strip above a content slot, and keeps its frame in the user
 * defaults as base64 text. An event filter on the window saves the frame on moves, resizes and
 * closing, which has an effect once setFrameAutosaveName has given a name. Undo and Redo go
 * through a proxy to whichever document manager it holds, while the attach button runs a named
 * action on the front main window. The window, its content and the followed window are held by
 * guarded pointers, which turn null if one is destroyed elsewhere.
 */
#include "UI/Qt/Window/IFloatingWindowController.h"

#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <optional>
#include <variant>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr int kHeaderHeight = 20;

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// An empty name, a missing value and a value that is not a string all give an empty array, which
// the callers take as no kept frame.
QByteArray savedGeometry(const std::string& name) {
    if (name.empty())
        return QByteArray();
    const std::optional<CXUserDefaults::Value> value = CXUserDefaults::shared().value(name);
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text ? QByteArray::fromBase64(QByteArray::fromStdString(*text)) : QByteArray();
}

} // namespace

IFloatingWindowController::IFloatingWindowController(const QString& title, std::string attachAction)
    : m_attachAction(std::move(attachAction)) {
    // Without a parent the window has no Qt owner, so the destructor deletes it.
    m_window = new QWidget(nullptr, Qt::Tool);
    m_window->setObjectName("FloatingWindow");
    m_window->setWindowTitle(title);
    // Showing the panel must not take the keyboard from the document window it serves.
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_window->resize(int(IMainWindow::kInspectorWidth), 600);
    auto* column = new QVBoxLayout(m_window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget;
    header->setObjectName("FloatingWindowHeader");
    header->setFixedHeight(kHeaderHeight);
    auto* strip = new QHBoxLayout(header);
    strip->setContentsMargins(4, 0, 2, 0);
    strip->addStretch(1);
    m_attachButton = new QToolButton;
    m_attachButton->setObjectName("FloatingWindowAttachButton");
    m_attachButton->setProperty("tag", kAttachButtonTag);
    m_attachButton->setAutoRaise(true);
    // A click on the button leaves the keyboard focus where it was.
    m_attachButton->setFocusPolicy(Qt::NoFocus);
    m_attachButton->setFixedSize(kHeaderHeight - 2, kHeaderHeight - 2);
    const QPixmap image = UIUtils::namedPixmap("captionAttachedImage");
    if (image.isNull())
        m_attachButton->setText(QString::fromUtf8("\u21F1"));
    else
        m_attachButton->setIcon(QIcon(image));
    m_attachButton->setToolTip(localized("Attach"));
    connect(m_attachButton, &QToolButton::clicked, this, [this] { attachButtonClicked(); });
    strip->addWidget(m_attachButton);
    column->addWidget(header);
    // This stretch is item 1 of the column, after the header at 0. It holds the header at the top
    // until setContentView replaces it.
    column->addStretch(1);

    m_undo = new QAction(localized("Undo"), m_window);
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_undo->setShortcutContext(Qt::WindowShortcut);
    connect(m_undo, &QAction::triggered, this, [this] { undo(); });
    m_redo = new QAction(localized("Redo"), m_window);
    m_redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    m_redo->setShortcutContext(Qt::WindowShortcut);
    connect(m_redo, &QAction::triggered, this, [this] { redo(); });
    // A shortcut answers only for an action added to a widget; having the window as parent is not
    // enough.
    m_window->addAction(m_undo);
    m_window->addAction(m_redo);
    // With nothing else focused the window itself takes the keys, so that its shortcuts answer.
    m_window->setFocusPolicy(Qt::StrongFocus);
    m_window->installEventFilter(this);
}

IFloatingWindowController::~IFloatingWindowController() {
    if (m_window) {
        // The filter goes first, so that events sent while the window is torn down no longer save
        // the frame or call the closed handler.
        m_window->removeEventFilter(this);
        delete m_window.data();
    }
}

void IFloatingWindowController::setContentView(QWidget* view) {
    if (!m_window || !view || view == m_content)
        return;
    auto* column = static_cast<QVBoxLayout*>(m_window->layout());
    // The stretch that stands in for a missing view goes, and an earlier view goes back to its owner.
    if (m_content) {
        column->removeWidget(m_content);
        // Without a parent the earlier view is hidden, and the window no longer deletes it.
        m_content->setParent(nullptr);
    } else if (column->count() > 1) {
        // takeAt hands the layout item to the caller, hence the delete. If an earlier view was
        // destroyed elsewhere, the layout has already dropped it, so the count is 1 and this
        // branch is not entered.
        delete column->takeAt(1);
    }
    m_content = view;
    column->addWidget(view, 1);
    view->show();
}

void IFloatingWindowController::followWindow(QWidget* front) {
    QWidget* window = front ? front->window() : nullptr;
    m_followed = window;
    if (!m_window)
        return;
    // Asking for the id creates the native window; before that windowHandle is null and no
    // transient parent could be set.
    m_window->winId();
    if (QWindow* handle = m_window->windowHandle())
        handle->setTransientParent(window ? window->windowHandle() : nullptr);
}

bool IFloatingWindowController::hasSavedFrame(const std::string& name) {
    // The kept bytes are tried on a throwaway widget, so text that is present but cannot be
    // restored counts as no frame.
    QWidget probe(nullptr, Qt::Tool);
    const QByteArray geometry = savedGeometry(name);
    return !geometry.isEmpty() && probe.restoreGeometry(geometry);
}

bool IFloatingWindowController::setFrameAutosaveName(const std::string& name) {
    // Kept even when nothing is restored, because later saves need the name.
    m_autosaveName = name;
    const QByteArray geometry = savedGeometry(name);
    if (!m_window || geometry.isEmpty() || !m_window->restoreGeometry(geometry))
        return false;
    // A frame kept from another screen layout, or edited by hand, comes back onto the screen it
    // was left on, else the main one.
    const QRect kept = m_window->geometry();
    // The centre picks the screen. A frame at x 1800 that is 300 wide has its centre near 1950, so
    // beside a 1920 wide screen it belongs to the neighbour on the right, or to the primary screen
    // if there is none.
    const QScreen* screen = QGuiApplication::screenAt(kept.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return true;
    const QRect frame = IMainWindow::frameWithinScreen(float(kept.x()), float(kept.y()), float(kept.width()),
                                                       float(kept.height()), screen->availableGeometry());
    // An empty result leaves the window where restoreGeometry put it, and the answer is still
    // true.
    if (!frame.isEmpty() && frame != kept)
        m_window->setGeometry(frame);
    return true;
}

void IFloatingWindowController::saveFrame() const {
    if (!m_window || m_autosaveName.empty())
        return;
    CXUserDefaults::shared().setValue(m_autosaveName, m_window->saveGeometry().toBase64().toStdString());
}

bool IFloatingWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Close:
        // Hidden first, so that whoever is told sees the window closed.
        event->accept();
        saveFrame();
        m_window->hide();
        if (m_closed)
            m_closed();
        // The event ends here, so the window's own closeEvent does not run.
        return true;
    case QEvent::Move:
    case QEvent::Resize:
        // A hidden window also gets these events, for example when a frame is restored before it
        // is shown, and those must not overwrite the kept frame.
        if (m_window->isVisible())
            saveFrame();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void IFloatingWindowController::undo() { step(true); }

void IFloatingWindowController::redo() { step(false); }

void IFloatingWindowController::step(bool back) {
    // Read before the step, so that the handler is told the manager the step acted on even if the
    // step changes the proxy's target.
    CUndoManager* target = m_proxyUndoManager.getRealUndoManager();
    if (!(back ? m_proxyUndoManager.canUndo() : m_proxyUndoManager.canRedo()))
        return;
    back ? m_proxyUndoManager.undo() : m_proxyUndoManager.redo();
    if (m_stepped)
        m_stepped(target);
}

void IFloatingWindowController::attachButtonClicked() {
    // The action goes where the menus send it: the window of the front document.
    IAppDelegate* app = IAppDelegate::sharedAppDelegate();
    if (IMainWindow* window = app ? app->topMainWindow() : nullptr)
        window->performAction(m_attachAction);
}

} // namespace quillo
