#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <string>

class QLabel;
class QProgressBar;

namespace quillo {

class IMainWindow;

// The attribution strip of a document window: it credits the source of a selected object that
// came from the model site, with a link to the object's page, and shows how far a model still
// arriving has come. It follows the window's selection; the window places it in the status bar.
// The page address comes from the document, which anyone may have written: only an https page
// on one of the site's hosts becomes a link, and nothing of the address is read as markup.
class IInternetView : public QWidget {
public:
    // Watches the window's "Selection Changed Notification".
    explicit IInternetView(IMainWindow* mainWindow, QWidget* parent = nullptr);
    ~IInternetView() override;
    IInternetView(const IInternetView&) = delete;
    IInternetView& operator=(const IInternetView&) = delete;

    // The credited page of the selection: the first selected element with a page, walking in
    // selection order. On the way each placeholder shows its progress and each other product
    // hides it. Empty when no element has a page.
    void selectionDetails(std::string& details);
    // Asks the window to show the strip for a newly credited page, or to hide it when the
    // selection credits none; the same page as before changes nothing.
    void updateInternet();
    void selectionChanged() { updateInternet(); }
    // The progress bar's value (percent, held to 0-100) and the stage's caption.
    void updateCompletedState(int percent);
    // "Waiting...", "Downloading...", "Importing..." and in development mode "Optimizing...".
    static QString captionForCompletedState(int percent, bool developmentMode);

    // An https address on one of the site's hosts, made of address characters only.
    static bool isLinkableAddress(const std::string& address);
    // The credit with the part between "[link]" and "[/link]" linked to the address, as rich
    // text with every piece escaped, when the address is linkable; the credit without markers
    // as plain text otherwise. Empty when a marker is missing or they are out of order.
    static QString creditText(const QString& credit, const std::string& address, bool& linked);

    // Opens the credited page with the desktop's handler, when it is linkable.
    void openCreditedAddress();
    // Where the linked word lies in the credit field; empty while the credit has no link.
    QRect linkRect() const;

    const std::string& creditedAddress() const { return m_strURL; }
    QLabel* urlField() const { return m_URLField; }
    QProgressBar* completedStateBar() const { return m_completedStateBar; }
    QLabel* caption() const { return m_caption; }

private:
    void showCredit();
    void setCompletedStateShown(bool shown);

    QLabel* m_URLField;
    IMainWindow* m_mainWindowController;
    QProgressBar* m_completedStateBar;
    QLabel* m_caption;
    std::string m_strURL;
    // The credit's text before its link and the linked word, for where the link lies.
    QString m_textBeforeLink;
    QString m_linkedWord;
    char m_observer = 0;
};

} // namespace quillo
