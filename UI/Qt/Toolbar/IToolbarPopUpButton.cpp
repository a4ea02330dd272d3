/*
 * Turns a static table of entries into a pull-down button and its menu. create checks the table,
 * the constructor takes the face from the first entry, and createMenu walks the rest, making each
 * action with createMenuItem. A triggered action sends its name to the window's performAction. The
 * overflow menu's form is built by the same two functions, so both menus stay alike. The button
 * keeps bare pointers to the table and the window, so both must outlive it.
 */
#include "UI/Qt/Toolbar/IToolbarPopUpButton.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Toolbar/IToolbarButtonPopUpInfo.h"
#include "UI/Qt/Controls/UIUtils.h"
#include "UI/Qt/Controls/UidLocalization.h"

#include <QMenu>

#include <cstring>

namespace quillo {

using namespace zelkcore;

namespace {

// Validates every item of the menu and of its submenus as the menu opens.
void validateOnShow(QMenu* menu, IMainWindow* controller) {
    if (!controller)
        return;
    // The actions are read when the menu opens, so ones added later are validated too. Items that
    // own a submenu are skipped, since each submenu gets a hook of its own.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, controller] {
        callQtHandler("toolbar menu validation", [&] {
            for (QAction* item : menu->actions())
                if (!item->isSeparator() && !item->menu() && !item->objectName().isEmpty())
                    controller->validateToolbarMenuItem(item);
        });
    });
}

} // namespace

// An entry's action must never be null, as it is compared at once; title, image and uid may be.
QAction* IToolbarPopUpButton::createMenuItem(const IToolbarButtonPopUpInfo& entry, QObject* parent) {
    // The desktop has no sharing service for these two.
    if (std::strcmp(entry.action, "toFacebook") == 0 || std::strcmp(entry.action, "toVimeo") == 0)
        return nullptr;
    // An ampersand in a title is shown, not taken as a mnemonic mark.
    const QString title = QString::fromStdString(CXLocalizedString(entry.title ? entry.title : ""));
    // Qt draws a doubled ampersand as one: "Openings & Panels Spacing" is stored with && and shown
    // with &.
    auto* item = new QAction(QString(title).replace(QLatin1Char('&'), QLatin1String("&&")), parent);
    item->setObjectName(QString::fromLatin1(entry.action));
    item->setProperty("tag", entry.tag);
    if (entry.imageName && *entry.imageName)
        item->setIcon(QIcon(UIUtils::namedPixmap(entry.imageName)));
    // An entry of kind 1 is made but hidden, so it can still be found by its object name.
    if (entry.kind == 1)
        item->setVisible(false);
    if (entry.uid && *entry.uid)
        applyUid(item, entry.uid);
    return item;
}

// count is the table's length, not the number of entries to take: first 1 and count 8 give rows 1
// to 7. A null table gives an empty menu.
QMenu* IToolbarPopUpButton::createMenu(const IToolbarButtonPopUpInfo* info, int first, int count,
                                       IMainWindow* controller, QWidget* parent) {
    auto* menu = new QMenu(parent);
    validateOnShow(menu, controller);
    // The submenu being filled, or null at the top level. This pointer is the whole nesting state,
    // so an entry of kind 4 leads back to the top menu.
    QMenu* open = nullptr;
    for (int i = std::max(first, 0); info && i < count; ++i) {
        const IToolbarButtonPopUpInfo& entry = info[i];
        QMenu* target = open ? open : menu;
        if (entry.kind == 4) {
            open = nullptr;
            continue;
        }
        if (entry.kind == 2) {
            target->addSeparator();
            continue;
        }
        QAction* item = createMenuItem(entry, target);
        if (!item)
            continue;
        target->addAction(item);
        if (*entry.action && controller) {
            const std::string action = entry.action;
            QObject::connect(item, &QAction::triggered, item, [controller, action, item] {
                callQtHandler("toolbar menu", [&] { controller->performAction(action, item); });
            });
        }
        if (entry.kind == 3) {
            // The submenu gets the enclosing menu as parent because setMenu does not take
            // ownership.
            auto* submenu = new QMenu(target);
            validateOnShow(submenu, controller);
            item->setMenu(submenu);
            open = submenu;
        }
    }
    return menu;
}

IToolbarPopUpButton* IToolbarPopUpButton::create(const IToolbarButtonPopUpInfo* info, int count,
                                                 IMainWindow* controller) {
    // With one entry there would be a face but nothing to list.
    if (!info || count < 2)
        return nullptr;
    return new IToolbarPopUpButton(info, count, controller);
}

IToolbarPopUpButton::IToolbarPopUpButton(const IToolbarButtonPopUpInfo* info, int count, IMainWindow* controller)
    : m_popUpInfo(info), m_popUpInfoSize(count), m_controller(controller) {
    setObjectName(QString::fromLatin1(info[0].title));
    resize(kWidth, kHeight);
    // The menu opens on the press itself; the face has no action of its own.
    setPopupMode(QToolButton::InstantPopup);
    setIconSize(QSize(24, 24));
    setAutoRaise(true);
    if (info[0].imageName && *info[0].imageName)
        setIcon(QIcon(UIUtils::namedPixmap(info[0].imageName)));
    // The face is the first entry; the menu lists the others.
    m_menu = createMenu(info, 1, count, controller, this);
    setMenu(m_menu);
}

QAction* IToolbarPopUpButton::menuRepresentationItem(QObject* parent) const {
    QAction* item = createMenuItem(m_popUpInfo[0], parent);
    if (!item)
        return nullptr;
    // This menu has no parent, so it is tied to the item's destruction below.
    QMenu* submenu = createMenu(m_popUpInfo, 1, m_popUpInfoSize, m_controller);
    QObject::connect(item, &QObject::destroyed, submenu, &QObject::deleteLater);
    item->setMenu(submenu);
    return item;
}

} // namespace quillo
