#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

namespace quillo {

class IMainWindowToolbar;

// The customisation palette of a toolbar: the items the toolbar offers beside the items it shows,
// which the user adds, removes and drags into order; Use Default Set restores the delegate's set.
// Done applies the shown list to the toolbar and closes.
class IToolbarCustomizationPalette : public QDialog {
public:
    IToolbarCustomizationPalette(IMainWindowToolbar& toolbar, QWidget* parent);

    std::vector<std::string> shownIdentifiers() const;
    void setShownIdentifiers(const std::vector<std::string>& identifiers);
    void useDefaultSet();
    // Adds the offered item at the end of the shown list (or before `before`, when in range).
    void addIdentifier(const std::string& identifier, int before = -1);
    void removeShownAt(int row);
    // Applies the shown list and closes.
    void finish();

    QListWidget* availableList() const { return m_available; }
    QListWidget* shownList() const { return m_shown; }

private:
    QString paletteLabelOf(const std::string& identifier) const;
    void fillAvailable();

    IMainWindowToolbar& m_toolbar;
    QListWidget* m_available = nullptr;
    QListWidget* m_shown = nullptr;
};

} // namespace quillo
