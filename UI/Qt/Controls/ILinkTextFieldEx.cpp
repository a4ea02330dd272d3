/*
 * Builds a label's rich text from runs of plain text and links, and leaves opening the links to
 * QLabel. Text is HTML-escaped on its way into the markup, so characters such as "<" show as
 * typed.
 */
#include "UI/Qt/Controls/ILinkTextFieldEx.h"

namespace quillo {

ILinkTextFieldEx::ILinkTextFieldEx(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    setOpenExternalLinks(true);
}

QString ILinkTextFieldEx::markupFor(const std::vector<Run>& runs) {
    QString markup;
    for (const Run& run : runs) {
        const QString text = run.text.toHtmlEscaped();
        // The link branch passes the raw text, because hyperlinkFromString escapes it itself;
        // escaping twice would show "&amp;" to the reader.
        if (run.link.isValid())
            markup += hyperlinkFromString(run.text, run.link);
        else
            markup += text;
    }
    return markup;
}

QString ILinkTextFieldEx::hyperlinkFromString(const QString& text, const QUrl& url) {
    return "<a href=\"" + url.toString(QUrl::FullyEncoded).toHtmlEscaped() +
           "\" style=\"color: blue; text-decoration: underline\">" + text.toHtmlEscaped() + "</a>";
}

bool ILinkTextFieldEx::splitAtLinkMarkers(const QString& text, QString& before, QString& inner, QString& after) {
    const QString open = QStringLiteral("[link]");
    const QString close = QStringLiteral("[/link]");
    const qsizetype from = text.indexOf(open);
    // The closing marker is sought only after the opening one. "See [link]here[/link]." gives from
    // 4 and to 14, so the inner text is 4 characters from index 10. On false the three outputs are
    // left untouched.
    const qsizetype to = from < 0 ? -1 : text.indexOf(close, from + open.size());
    if (from < 0 || to < 0)
        return false;
    before = text.left(from);
    inner = text.mid(from + open.size(), to - from - open.size());
    after = text.mid(to + close.size());
    return true;
}

void ILinkTextFieldEx::setAttributedStringValue(const std::vector<Run>& runs) { setText(markupFor(runs)); }

} // namespace quillo
