/*
 * Shows a title with one mnemonic character underlined, switching to rich text only when there is
 * something to underline.
 */
#include "UI/Qt/Controls/ILabelField.h"

namespace quillo {

ILabelField::ILabelField(const QString& title, QWidget* parent) : QLabel(parent) { setTitleWithMnemonic(title); }

QString ILabelField::strippedTitle(const QString& title, int* underlined) {
    // No ampersand precedes the first one, so its index still fits after all are removed: "Save
    // &As" gives 5, the "A" of "Save As". In "Save&" the index 4 equals the stripped length, so
    // there is no mnemonic.
    const int first = int(title.indexOf('&'));
    QString stripped = title;
    stripped.remove('&');
    if (underlined)
        *underlined = first >= 0 && first < stripped.size() ? first : -1;
    return stripped;
}

void ILabelField::setTitleWithMnemonic(const QString& title) {
    int underlined = -1;
    const QString stripped = strippedTitle(title, &underlined);
    if (underlined < 0) {
        setTextFormat(Qt::PlainText);
        setText(stripped);
        return;
    }
    setTextFormat(Qt::RichText);
    setText(stripped.left(underlined).toHtmlEscaped() +
            "<span style=\"text-decoration: underline; text-decoration-color: gray\">" +
            stripped.mid(underlined, 1).toHtmlEscaped() + "</span>" + stripped.mid(underlined + 1).toHtmlEscaped());
}

} // namespace quillo
