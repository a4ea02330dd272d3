#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

class QLabel;
class QPushButton;

namespace quillo {

// The sheet on the model browser that asks the user to accept the site's cookies and privacy
// policy: the message links to the policy page, Accept ends it with 1, Refuse (or closing it)
// with 0. The browser stores the answer.
class I3DWarehouseAcceptPrivacyPolicyController : public QDialog {
public:
    static constexpr const char* kMessage =
        "3D Warehouse is a web-based service powered by Trimble. To enable the service you must accept Trimble "
        "cookies and [link]privacy policy[/link].";

    explicit I3DWarehouseAcceptPrivacyPolicyController(QWidget* parent);

    // The policy page of the settings when it is an https page of the site; empty otherwise.
    static QUrl policyAddress();
    // The message as rich text, the part between the first "[link]" and the first "[/link]" a
    // link to `target`. Without a target, or without both markers in order around some text, the
    // message is plain text with the markers taken out.
    static QString messageText(const QString& message, const QUrl& target, Qt::TextFormat* format = nullptr);

    const QUrl& openInBrowserUrl() const { return m_openInBrowserUrl; }
    void setOpenInBrowserUrl(const QUrl& url);
    QLabel* messageField() const { return m_messageWithURLField; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QPushButton* refuseButton() const { return m_refuseButton; }

private:
    QLabel* m_messageWithURLField;
    QPushButton* m_acceptButton;
    QPushButton* m_refuseButton;
    QUrl m_openInBrowserUrl;
};

} // namespace quillo
