#pragma once

#include "UI/Qt/Controls/IMenuRepresentable.h"

#include <QToolButton>

class QMenu;

namespace quillo {

class IMainWindow;
struct IToolbarButtonPopUpInfo;

// A pull-down button of the toolbar, 47 x 27 points: its face is the table's first entry and its
// menu the others. The menu's items are validated by the window's menu rules each time it opens
// and run the window's actions.
class IToolbarPopUpButton : public QToolButton, public IMenuRepresentable {
public:
    static constexpr int kWidth = 47;
    static constexpr int kHeight = 27;

    // Null for a missing table or one of fewer than 2 entries.
    static IToolbarPopUpButton* create(const IToolbarButtonPopUpInfo* info, int count, IMainWindow* controller);

    QMenu* popUpMenu() const { return m_menu; }
    const IToolbarButtonPopUpInfo* popUpInfo() const { return m_popUpInfo; }
    int popUpInfoSize() const { return m_popUpInfoSize; }
    QAction* menuRepresentationItem(QObject* parent) const override;

    // A menu of the entries first ... count - 1 (see the kinds); its items run the controller's
    // actions and are validated by it as the menu opens. Null controller: items do nothing.
    static QMenu* createMenu(const IToolbarButtonPopUpInfo* info, int first, int count, IMainWindow* controller,
                             QWidget* parent = nullptr);
    // The item of one entry; null for an entry the desktop does not offer (Facebook, Vimeo).
    static QAction* createMenuItem(const IToolbarButtonPopUpInfo& entry, QObject* parent);

private:
    IToolbarPopUpButton(const IToolbarButtonPopUpInfo* info, int count, IMainWindow* controller);

    const IToolbarButtonPopUpInfo* m_popUpInfo;
    int m_popUpInfoSize;
    IMainWindow* m_controller;
    QMenu* m_menu = nullptr;
};

} // namespace quillo
