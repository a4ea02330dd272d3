#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace quillo {

// Tells when a window becomes the application's main window and when it stops being it. The main
// window is the active top-level window, except that panels (tool windows, pop-ups) never become
// it and a dialog stands for the window it belongs to: while a panel or a window's own dialog is
// active, that window stays main. The application going inactive changes nothing.
class IWindowMainObserver : public QObject {
public:
    using Callback = std::function<void(QWidget*)>;
    IWindowMainObserver(Callback becameMain, Callback resignedMain, QObject* parent = nullptr);
    ~IWindowMainObserver() override;

    // The window that an active window makes main, none for a panel.
    static QWidget* mainCandidateOf(QWidget* active);
    // The current main window by that rule.
    QWidget* mainWindow() const { return m_main.data(); }
    // Whether the widget's window is the application's main window now.
    static bool isInMainWindow(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activeWindowChanged();

    Callback m_becameMain;
    Callback m_resignedMain;
    QPointer<QWidget> m_main;
};

} // namespace quillo
