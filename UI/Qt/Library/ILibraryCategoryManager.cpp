/*
 * Asks for a category name and cleans the text while the user types. An edit runs through
 * cleanedName(), and the field is rewritten only when that changed something. Ok ends the dialog
 * with 1 and Cancel with 0.
 */
#include "UI/Qt/Library/ILibraryCategoryManager.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace quillo {

ILibraryCategoryManager::ILibraryCategoryManager(QWidget* parent) : QDialog(parent) {
    setObjectName("LibraryCategoryManager");
    setWindowTitle(tr("New Category"));
    setWindowModality(Qt::WindowModal);
    m_categoryName = new QLineEdit(this);
    m_categoryName->setObjectName("categoryName");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(1); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(0); });
    connect(m_categoryName, &QLineEdit::textEdited, this, [this](const QString& text) { controlTextDidChange(text); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Category name:"), this));
    layout->addWidget(m_categoryName);
    layout->addWidget(buttons);
}

// With spaces barred "a/b c" becomes "a_b_c", with spaces allowed "a_b c".
QString ILibraryCategoryManager::cleanedName(const QString& text, bool allowSpaces) {
    QString name = text;
    name.remove(QLatin1Char('\n'));
    name.remove(QLatin1Char('\r'));
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char(':'), QLatin1Char('-'));
    name.replace(QLatin1Char('\t'), allowSpaces ? QLatin1Char(' ') : QLatin1Char('_'));
    if (!allowSpaces)
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name;
}

void ILibraryCategoryManager::controlTextDidChange(const QString& text) {
    if (text.isEmpty())
        return;
    const QString cleaned = cleanedName(text, m_bAllowSpaces);
    if (cleaned != text) {
        // Only removed line breaks shorten the text, so the cursor steps back by their number; the
        // other replacements are one for one. setText() does not emit textEdited, so this slot is
        // not entered again.
        const int cursor = m_categoryName->cursorPosition() - int(text.size() - cleaned.size());
        m_categoryName->setText(cleaned);
        m_categoryName->setCursorPosition(std::max(0, cursor));
    }
}

std::string ILibraryCategoryManager::categoryName() const { return m_categoryName->text().trimmed().toStdString(); }

} // namespace quillo
