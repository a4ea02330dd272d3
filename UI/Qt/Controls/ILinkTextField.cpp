/*
 * Turns a whole label into one link and sends the address to an opener shared by every such label,
 * which other code can also reach through openLink.
 */
#include "UI/Qt/Controls/ILinkTextField.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace quillo {

namespace {

// A static inside the function is built on first use, so an opener can be installed even while
// other globals are still being initialised.
ILinkTextField::Opener& opener() {
    static ILinkTextField::Opener s_opener;
    return s_opener;
}

} // namespace

ILinkTextField::ILinkTextField(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void ILinkTextField::setLink(const QString& text, const QUrl& url) {
    setText(text);
    m_url = url;
}

void ILinkTextField::setOpener(Opener o) { opener() = std::move(o); }

void ILinkTextField::mousePressEvent(QMouseEvent* event) {
    // The click is the link's alone: the label does not handle it further.
    event->accept();
    if (text().isEmpty() || !m_url.isValid())
        return;
    openLink(m_url);
}

bool ILinkTextField::openLink(const QUrl& url) {
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

} // namespace quillo
