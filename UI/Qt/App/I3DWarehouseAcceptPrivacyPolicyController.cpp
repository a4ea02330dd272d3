/*
 * Builds a consent dialog whose message links to the policy page and whose two buttons end it with
 * 1 or 0. The constructor creates and lays out the widgets first and calls setOpenInBrowserUrl
 * last, because that writes into the label. The address comes from policyAddress, and messageText
 * turns it and the message into either rich or plain text. A clicked link goes to
 * IAppDelegate::openUrl.
 */
#include "UI/Qt/App/I3DWarehouseAcceptPrivacyPolicyController.h"

#include "Core/Foundation/System/CModelBrowserSite.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Controls/ILinkTextFieldEx.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillo {

using zelkcore::CModelBrowserSite;
using zelkcore::CSettings;

namespace {

// These must be the markers that splitAtLinkMarkers looks for and that the message text uses, or
// no link is made.
constexpr const char* kOpen = "[link]";
constexpr const char* kClose = "[/link]";

QString withoutMarkers(QString text) {
    return text.remove(QLatin1String(kOpen)).remove(QLatin1String(kClose));
}

} // namespace

I3DWarehouseAcceptPrivacyPolicyController::I3DWarehouseAcceptPrivacyPolicyController(QWidget* parent)
    : QDialog(parent), m_messageWithURLField(new QLabel(this)),
      m_acceptButton(new QPushButton(QString::fromStdString(CXLocalizedString("Accept")), this)),
      m_refuseButton(new QPushButton(QString::fromStdString(CXLocalizedString("Refuse")), this)) {
    setObjectName("warehouseAcceptPrivacyPolicy");
    setWindowTitle(QString::fromStdString(CXLocalizedString("3D Warehouse")));
    setWindowModality(Qt::WindowModal);
    m_messageWithURLField->setObjectName("warehousePrivacyMessage");
    m_messageWithURLField->setWordWrap(true);
    m_messageWithURLField->setMinimumWidth(360);
    // With external links on, the label would open the address itself and never emit
    // linkActivated.
    m_messageWithURLField->setOpenExternalLinks(false);
    m_messageWithURLField->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_messageWithURLField, &QLabel::linkActivated, this,
            [](const QString& link) { IAppDelegate::openUrl(QUrl(link)); });
    m_acceptButton->setObjectName("warehouseAcceptButton");
    m_refuseButton->setObjectName("warehouseRefuseButton");
    m_acceptButton->setDefault(true);
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_refuseButton, &QPushButton::clicked, this, [this] { done(0); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_refuseButton);
    buttons->addWidget(m_acceptButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_messageWithURLField);
    layout->addLayout(buttons);
    setOpenInBrowserUrl(policyAddress());
}

// An empty address is a normal result, without settings or with an address that is not allowed;
// the message then shows no link.
QUrl I3DWarehouseAcceptPrivacyPolicyController::policyAddress() {
    const CSettings* settings = CSettings::getSingleton();
    if (!settings || !CModelBrowserSite::isAllowedHttpsAddress(settings->m_warehousePrivacyPolicyURL))
        return QUrl();
    // Strict parsing makes a malformed address invalid instead of repairing it, and messageText
    // tests for that.
    return QUrl(QString::fromStdString(settings->m_warehousePrivacyPolicyURL), QUrl::StrictMode);
}

// Escapes the text before, inside and after the link separately, so only the anchor added here
// acts as markup. A closing marker found ahead of the link makes the whole message plain.
QString I3DWarehouseAcceptPrivacyPolicyController::messageText(const QString& message, const QUrl& target,
                                                               Qt::TextFormat* format) {
    QString before, inner, after;
    // The first markers of each kind, in order, with something between them.
    if (!target.isValid() || target.isEmpty() || !ILinkTextFieldEx::splitAtLinkMarkers(message, before, inner, after) ||
        inner.isEmpty() || message.indexOf(QLatin1String(kClose)) < before.size()) {
        if (format)
            *format = Qt::PlainText;
        return withoutMarkers(message);
    }
    if (format)
        *format = Qt::RichText;
    // Encoding comes first, then escaping: an ampersand in a query or a quote must not break the
    // attribute.
    const QString href = QString::fromUtf8(target.toEncoded()).toHtmlEscaped();
    return before.toHtmlEscaped() + "<a href=\"" + href + "\">" + inner.toHtmlEscaped() + "</a>" +
           withoutMarkers(after).toHtmlEscaped();
}

void I3DWarehouseAcceptPrivacyPolicyController::setOpenInBrowserUrl(const QUrl& url) {
    m_openInBrowserUrl = url;
    Qt::TextFormat format = Qt::PlainText;
    const QString text =
        messageText(QString::fromStdString(CXLocalizedString(kMessage)), m_openInBrowserUrl, &format);
    // Format and text belong together: the plain form is not escaped, so it must not be shown as
    // rich text.
    m_messageWithURLField->setTextFormat(format);
    m_messageWithURLField->setText(text);
}

} // namespace quillo
