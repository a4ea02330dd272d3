#pragma once

#include <QDialog>
#include <QString>

#include <string>

class QLineEdit;

namespace quillo {

// The window-modal dialog asking for the name of a new library category. The name is cleaned as it
// is typed, so that it can serve as a folder name and a category path part.
class ILibraryCategoryManager : public QDialog {
public:
    explicit ILibraryCategoryManager(QWidget* parent = nullptr);

    bool allowSpaces() const { return m_bAllowSpaces; }
    void setAllowSpaces(bool allow) { m_bAllowSpaces = allow; }
    bool isNestedCategory() const { return m_bNestedCategory; }
    void setNestedCategory(bool nested) { m_bNestedCategory = nested; }
    // The typed name without white space and line breaks at either end.
    std::string categoryName() const;
    QLineEdit* nameField() const { return m_categoryName; }

    // What typing leaves of a text: line breaks go, "/" becomes "_" and ":" becomes "-", a tab
    // becomes a space (or "_" where spaces are not allowed), and spaces become "_" where they are
    // not allowed.
    static QString cleanedName(const QString& text, bool allowSpaces);

private:
    void controlTextDidChange(const QString& text);

    QLineEdit* m_categoryName = nullptr;
    bool m_bAllowSpaces = true;
    bool m_bNestedCategory = false;
};

} // namespace quillo
