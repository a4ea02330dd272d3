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

void ILinkTextFieldEx::setAttributedStringValue(const std::vector<Run>& runs) { setText(markupFor(runs)); }

} // namespace quillo
