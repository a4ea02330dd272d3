/*
 * Shows a credit line for the first selected element that has a details address, with a linked
 * word when the address passes the checks, beside an import progress bar and its caption.
 * updateInternet gets the address from selectionDetails, keeps it in m_strURL, queues the showing
 * or hiding of the strip in the main window and fills the label through showCredit. The progress
 * bar is updated by that same walk over the selection. A click on the link goes back to m_strURL
 * and checks it again before it is opened.
 */
#include "UI/Qt/Window/IInternetView.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/System/CModelBrowserSite.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Import/CPendingElement.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Controls/ILinkTextFieldEx.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace quillo {

using namespace zelkcore;

namespace {

// The markers enclose the word that becomes the link. A translation that cannot be split at them
// gives an empty credit text, and showCredit then leaves the label as it is.
constexpr const char* kCredit = "Powered by Trimble 3D Warehouse. This [link]object[/link] may be subject to copyright.";
constexpr int kStripHeight = 18;
constexpr int kProgressBarWidth = 120;

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// The characters an address may hold as written: unreserved, reserved and the percent sign.
bool isAddressCharacter(unsigned char c) {
    // Plain ranges do not depend on the locale as isalnum does. Spaces, double quotes, angle
    // brackets, backslashes and bytes outside ASCII pass neither test, so an address that holds
    // one gets no link.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(char(c)) != std::string_view::npos;
}

} // namespace

IInternetView::IInternetView(IMainWindow* mainWindow, QWidget* parent)
    : QWidget(parent), m_URLField(new QLabel), m_mainWindowController(mainWindow),
      m_completedStateBar(new QProgressBar), m_caption(new QLabel) {
    setObjectName("licenseView");
    m_URLField->setObjectName("licenseLink");
    m_URLField->setTextFormat(Qt::PlainText);
    m_URLField->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // With this off a click emits linkActivated instead of opening the address directly, which
    // lets openCreditedAddress check it first.
    m_URLField->setOpenExternalLinks(false);
    m_completedStateBar->setObjectName("licenseProgress");
    m_completedStateBar->setRange(0, 100);
    m_completedStateBar->setTextVisible(false);
    m_completedStateBar->setFixedSize(kProgressBarWidth, 10);
    m_caption->setObjectName("licenseCaption");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_URLField, 1);
    row->addWidget(m_caption);
    row->addWidget(m_completedStateBar);
    setFixedHeight(kStripHeight);
    setCompletedStateShown(false);
    connect(m_URLField, &QLabel::linkActivated, this,
            [this](const QString&) { callQtHandler("attribution link", [&] { openCreditedAddress(); }); });
    if (m_mainWindowController)
        CXEventCenter::addObserver(&m_observer, [this] { selectionChanged(); }, "Selection Changed Notification",
                                   static_cast<const void*>(m_mainWindowController));
}

// The observer's callback captures this widget, so it has to be gone before the widget is.
IInternetView::~IInternetView() { CXEventCenter::removeObserver(&m_observer); }

void IInternetView::setCompletedStateShown(bool shown) {
    m_completedStateBar->setVisible(shown);
    m_caption->setVisible(shown);
}

void IInternetView::selectionDetails(std::string& details) {
    details.clear();
    CProject* project = m_mainWindowController ? m_mainWindowController->getProject() : nullptr;
    CSelection* selection = project ? project->getSelection() : nullptr;
    if (!selection)
        return;
    std::vector<CObjPointer<CProduct>> products;
    selection->getSortedSelectedProducts(products);
    // Each product visited shows or hides the progress bar, so the last one visited decides. A
    // pending element without an address followed by an ordinary element first shows the bar and
    // then hides it. An element with an address ends the walk, and later products have no say.
    for (const CObjPointer<CProduct>& product : products) {
        if (!product)
            continue;
        if (product->isKindOf(ECI_PendingElement)) {
            updateCompletedState(int(static_cast<const CPendingElement*>(product.get())->commonCompletedState()));
            setCompletedStateShown(true);
        } else {
            setCompletedStateShown(false);
        }
        if (!product->isKindOf(ECI_Element))
            continue;
        const auto* element = dynamic_cast<const CElement*>(product.get());
        if (element && !element->getDetailsURL().empty()) {
            details = element->getDetailsURL();
            return;
        }
    }
}

void IInternetView::updateInternet() {
    if (!m_mainWindowController)
        return;
    std::string details;
    selectionDetails(details);
    // The window changes its status bar once the current update is over; a strip gone by then
    // asks nothing.
    if (details.empty()) {
        // Forgetting the address lets the same element, when selected again, pass the comparison
        // below and bring the strip back.
        m_strURL.clear();
        QMetaObject::invokeMethod(
            this, [this] { m_mainWindowController->hideLicenseView(); }, Qt::QueuedConnection);
        return;
    }
    if (details == m_strURL)
        return;
    QMetaObject::invokeMethod(
        this, [this] { m_mainWindowController->showLicenseView(); }, Qt::QueuedConnection);
    // Must be set before showCredit, which builds the text and the tooltip from it.
    m_strURL = details;
    showCredit();
}

void IInternetView::showCredit() {
    const QString credit = localized(kCredit);
    bool linked = false;
    const QString text = creditText(credit, m_strURL, linked);
    if (text.isEmpty())
        return;
    QString after;
    ILinkTextFieldEx::splitAtLinkMarkers(credit, m_textBeforeLink, m_linkedWord, after);
    // linkRect takes an empty word to mean that there is no link.
    if (!linked)
        m_linkedWord.clear();
    std::optional<QFont> font = m_mainWindowController ? m_mainWindowController->helpStringInterfaceFont() : std::nullopt;
    m_URLField->setFont(font ? *font : QApplication::font(m_URLField));
    m_URLField->setTextFormat(linked ? Qt::RichText : Qt::PlainText);
    m_URLField->setText(text);
    // The address as the user may read it, never as markup.
    m_URLField->setToolTip(Qt::convertFromPlainText(QString::fromStdString(m_strURL), Qt::WhiteSpaceNoWrap));
}

// Gives one of three results: empty when the credit has no link markers, the joined words as plain
// text when the address may not be linked, or escaped HTML with linked set to true. The plain form
// is not escaped, so the caller must choose the label's text format from linked.
QString IInternetView::creditText(const QString& credit, const std::string& address, bool& linked) {
    linked = false;
    QString before, inner, after;
    if (!ILinkTextFieldEx::splitAtLinkMarkers(credit, before, inner, after))
        return {};
    if (!isLinkableAddress(address))
        return before + inner + after;
    // The address is percent encoded and then escaped for HTML, so that an ampersand in a query
    // does not start an entity inside the attribute.
    const QString href = QUrl(QString::fromStdString(address), QUrl::StrictMode).toString(QUrl::FullyEncoded);
    linked = true;
    return before.toHtmlEscaped() + QStringLiteral("<a href=\"") + href.toHtmlEscaped() + QStringLiteral("\">") +
           inner.toHtmlEscaped() + QStringLiteral("</a>") + after.toHtmlEscaped();
}

// Measures the text as one line that starts at the left edge and is centred vertically. With a
// content height of 18 and a font height of 14 the rectangle starts 2 below the top.
QRect IInternetView::linkRect() const {
    if (m_linkedWord.isEmpty())
        return {};
    const QFontMetrics metrics(m_URLField->font());
    const QRect content = m_URLField->contentsRect();
    return QRect(content.left() + metrics.horizontalAdvance(m_textBeforeLink),
                 content.top() + (content.height() - metrics.height()) / 2, metrics.horizontalAdvance(m_linkedWord),
                 metrics.height());
}

bool IInternetView::isLinkableAddress(const std::string& address) {
    if (address.empty() || !std::all_of(address.begin(), address.end(), [](char c) { return isAddressCharacter(c); }))
        return false;
    if (!CModelBrowserSite::isAllowedHttpsAddress(address))
        return false;
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    // The host is checked as QUrl parses it, since the link and the opening both use that parsed
    // form.
    return url.isValid() && url.scheme() == QLatin1String("https") &&
           CModelBrowserSite::isAllowedHost(url.host().toStdString());
}

void IInternetView::openCreditedAddress() {
    if (isLinkableAddress(m_strURL))
        IAppDelegate::openUrl(QUrl(QString::fromStdString(m_strURL), QUrl::StrictMode));
}

void IInternetView::updateCompletedState(int percent) {
    // QProgressBar ignores a value outside its range, so an unclamped 120 would leave the earlier
    // value standing; clamped, it shows a full bar.
    percent = std::clamp(percent, 0, 100);
    m_completedStateBar->setValue(percent);
    const CSettings* settings = CSettings::getSingleton();
    m_caption->setText(captionForCompletedState(percent, settings && settings->APGetDevelopmentMode()));
}

// Zero or less reads as waiting in both modes. In development mode 33 is still downloading, 34 to
// 66 importing and 67 upwards optimizing; otherwise 50 is the last value for downloading. So 40
// reads as importing in development mode and as downloading without it.
QString IInternetView::captionForCompletedState(int percent, bool developmentMode) {
    if (percent <= 0)
        return localized("Waiting...");
    if (developmentMode) {
        if (percent <= 33)
            return localized("Downloading...");
        return localized(percent <= 66 ? "Importing..." : "Optimizing...");
    }
    return localized(percent <= 50 ? "Downloading..." : "Importing...");
}

} // namespace quillo
