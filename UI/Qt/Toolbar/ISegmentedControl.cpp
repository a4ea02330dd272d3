/*
 * Turns a static tool table into a row of exclusive buttons, where segment i, button id i and
 * table entry i always belong together. A mouse click changes the checked button first; the
 * group's signal then leads to sendAction, which looks up the checked segment and passes its entry
 * to the subclass's performEntryAction. Selecting from code only moves the mark and runs nothing.
 * The menu form offers the same choices and goes through clickSegment.
 */
#include "UI/Qt/Toolbar/ISegmentedControl.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "UI/Qt/Toolbar/IToolbarButtonInfo.h"
#include "UI/Qt/Controls/UIUtils.h"
#include "UI/Qt/Controls/UidLocalization.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QMenu>
#include <QToolButton>

namespace quillo {

using namespace zelkcore;

// The table is kept by pointer and read on later calls, so it must outlive the control.
ISegmentedControl::ISegmentedControl(const IToolbarButtonInfo* info, int count)
    : m_toolsInfo(info), m_toolsInfoSize(count) {
    // Each segment takes 40 points and a gap of 1. Three segments start at 2, 43 and 84, the last
    // ends at 124, and the control is 128 wide.
    resize(41 * count + 5, kHeight);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (int i = 0; i < count; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(info[i].uid));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setGeometry(2 + 41 * i, 0, kSegmentWidth, kHeight);
        button->setIconSize(QSize(24, 20));
        if (const std::optional<std::string> tip = localizedStringForUid(info[i].uid, "Text"))
            button->setToolTip(QString::fromStdString(*tip));
        m_group->addButton(button, i);
        m_buttons.push_back(button);
        // The empty name must be there before setImageOfSegment reads it: segmentCount() already
        // gives the full count, so the range check there does not cover a missing slot.
        m_imageNames.emplace_back();
        setImageOfSegment(i, info[i].imageName);
    }
    // idClicked comes from clicks and not from setChecked, so setSelectedSegment cannot set off an
    // action. Clicking the selected segment again does run its action again.
    connect(m_group, &QButtonGroup::idClicked, this,
            [this](int) { callQtHandler("segmented control", [this] { sendAction(); }); });
}

ISegmentedControl::~ISegmentedControl() = default;

int ISegmentedControl::selectedSegment() const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked())
            return int(i);
    return -1;
}

// Any index out of range clears the selection, not just -1.
void ISegmentedControl::setSelectedSegment(int segment) {
    if (segment >= 0 && segment < segmentCount()) {
        m_buttons[size_t(segment)]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: it lets go only while not exclusive.
    m_group->setExclusive(false);
    for (QToolButton* button : m_buttons)
        button->setChecked(false);
    // Without this, later clicks could leave several segments checked.
    m_group->setExclusive(true);
}

void ISegmentedControl::selectSegmentWithTag(int tag) {
    for (int i = 0; i < segmentCount(); ++i)
        if (m_toolsInfo[i].tag == tag) {
            setSelectedSegment(i);
            return;
        }
    setSelectedSegment(-1);
}

int ISegmentedControl::tagOfSegment(int segment) const {
    return segment >= 0 && segment < segmentCount() ? m_toolsInfo[segment].tag : -1;
}

QString ISegmentedControl::toolTipOfSegment(int segment) const {
    return segment >= 0 && segment < segmentCount() ? m_buttons[size_t(segment)]->toolTip() : QString();
}

std::string ISegmentedControl::imageNameOfSegment(int segment) const {
    return segment >= 0 && segment < segmentCount() ? m_imageNames[size_t(segment)] : std::string();
}

void ISegmentedControl::setImageOfSegment(int segment, const std::string& name) {
    // The same name again returns early and saves loading the pixmap.
    if (segment < 0 || segment >= segmentCount() || m_imageNames[size_t(segment)] == name)
        return;
    m_imageNames[size_t(segment)] = name;
    m_buttons[size_t(segment)]->setIcon(QIcon(UIUtils::namedPixmap(name)));
}

QToolButton* ISegmentedControl::segmentButton(int segment) const {
    return segment >= 0 && segment < segmentCount() ? m_buttons[size_t(segment)] : nullptr;
}

bool ISegmentedControl::sendAction() {
    const int selected = selectedSegment();
    if (selected < 0 || selected >= segmentCount())
        return false;
    performEntryAction(m_toolsInfo[selected]);
    return true;
}

// Checking a button from code emits no click, so the action is sent here, once. An index out of
// range clears the selection and runs nothing.
void ISegmentedControl::clickSegment(int segment) {
    setSelectedSegment(segment);
    sendAction();
}

QAction* ISegmentedControl::menuRepresentationItem(QObject* parent) const {
    // The alternative image is used only in alt mode and only when the entry names one.
    const auto imageOf = [this](int i) {
        const char* alternative = m_toolsInfo[i].alternativeImageName;
        return std::string(m_altMode && alternative && *alternative ? alternative : m_toolsInfo[i].imageName);
    };
    const int selected = selectedSegment();
    // With nothing selected the item shows the first segment's image, so the table needs at least
    // one entry.
    auto* item = new QAction(QIcon(UIUtils::namedPixmap(imageOf(selected >= 0 ? selected : 0))), QString(), parent);
    // setMenu does not take ownership, so the submenu is tied to the item's destruction; the group
    // and the entries belong to the submenu and go with it.
    auto* submenu = new QMenu;
    QObject::connect(item, &QObject::destroyed, submenu, &QObject::deleteLater);
    auto* group = new QActionGroup(submenu);
    for (int i = 0; i < segmentCount(); ++i) {
        // A segment without a translated tool tip is named by its fallback title.
        const QString tip = toolTipOfSegment(i);
        QAction* entry = submenu->addAction(QIcon(UIUtils::namedPixmap(imageOf(i))),
                                            tip.isEmpty() ? QString::fromStdString(CXLocalizedString(m_toolsInfo[i].title))
                                                          : tip);
        entry->setObjectName(QString::fromLatin1(m_toolsInfo[i].action));
        entry->setProperty("tag", m_toolsInfo[i].tag);
        entry->setProperty("imageName", QString::fromStdString(imageOf(i)));
        entry->setCheckable(true);
        // The mark shows the selection at the time the menu is built; with none selected (-1) no
        // entry is checked.
        entry->setChecked(i == selected);
        group->addAction(entry);
        auto* self = const_cast<ISegmentedControl*>(this);
        // The control is the connection's context, so an entry that outlives it does nothing. The
        // const_cast is needed because a click changes the selection.
        QObject::connect(entry, &QAction::triggered, self, [self, i] { self->clickSegment(i); });
    }
    item->setMenu(submenu);
    return item;
}

} // namespace quillo
