#pragma once

#include <QDialog>
#include <QUrl>

class QTextBrowser;

namespace quillo {

// The program's own reader of its help pages, for a desktop that cannot open them in a web
// browser: one window, reused, that follows the pages' links within the help folder and opens
// other addresses through the desktop.
class IHelpWindow : public QDialog {
public:
    // The one window, made on first use; shown in front at the page.
    static IHelpWindow* showPage(const QUrl& page);
    // The window when one was made; for tests.
    static IHelpWindow* existing();
    static void destroyShared();

    QTextBrowser* browser() const { return m_browser; }

private:
    IHelpWindow();

    QTextBrowser* m_browser = nullptr;
};

} // namespace quillo
