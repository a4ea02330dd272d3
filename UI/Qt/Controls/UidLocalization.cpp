/*
 * Turns a uid into interface texts and sets them on a control. A key is built from the uid, an
 * optional segment index and a part name, then looked up in the string table or through the
 * caller's own lookup. A part without a text leaves that property of the control untouched. The
 * two string functions share the key building and the table reading with applyUid, which chooses
 * the parts by the object's class.
 */
#include "UI/Qt/Controls/UidLocalization.h"

#include "Core/Foundation/Text/CXStringTables.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QWidget>

namespace quillo {
namespace {

const char* const kTable = "Resources";

// The index comes as a pointer so that segment 0 differs from no index: uid "Mode" with index 0
// and part "Text" gives "Mode0.Text", with a null index "Mode.Text".
std::string keyFor(const std::string& uid, const unsigned* index, const std::string& part) {
    return index ? uid + std::to_string(*index) + "." + part : uid + "." + part;
}

std::optional<std::string> tableLookup(const std::string& key) {
    std::optional<std::string> text = zelkcore::CXStringTables::shared().find(key, kTable);
    if (text && *text == key)
        return std::nullopt;
    return text;
}

} // namespace

std::optional<std::string> localizedStringForUidImpl(const std::string& uid, const unsigned* index,
                                                     const std::string& part) {
    if (uid.empty() || part.empty())
        return std::nullopt;
    return tableLookup(keyFor(uid, index, part));
}

std::optional<std::string> localizedStringForUid(const std::string& uid, const std::string& part) {
    return localizedStringForUidImpl(uid, nullptr, part);
}

void applyUid(QObject* object, const std::string& uid, const UidLookup& lookup) {
    if (!object || uid.empty())
        return;
    // A caller's lookup bypasses tableLookup, so the test for a text equal to its key is repeated
    // here; without it a raw key could appear in the interface.
    auto find = [&](const std::string& part, const unsigned* index = nullptr) -> std::optional<QString> {
        const std::string key = keyFor(uid, index, part);
        std::optional<std::string> text = lookup ? lookup(key) : tableLookup(key);
        if (!text || *text == key)
            return std::nullopt;
        return QString::fromStdString(*text);
    };
    auto toolTipOf = [&](QWidget* widget) {
        if (auto text = find("ToolTip"))
            widget->setToolTip(*text);
    };

    // Menus, buttons, labels and the other named kinds are QWidgets too, so the plain QWidget
    // branch must stay last or it would take them all. QAction is no widget and needs its own
    // branch.
    if (auto* action = qobject_cast<QAction*>(object)) {
        if (auto text = find("Text"))
            action->setText(*text);
        if (auto text = find("ToolTip"))
            action->setToolTip(*text);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        if (auto text = find("Text"))
            menu->setTitle(*text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        if (auto text = find("Content"))
            button->setText(*text);
        toolTipOf(button);
    } else if (auto* box = qobject_cast<QGroupBox*>(object)) {
        if (auto text = find("Text"))
            box->setTitle(*text);
        toolTipOf(box);
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        if (auto text = find("Text"))
            label->setText(*text);
        toolTipOf(label);
    } else if (auto* edit = qobject_cast<QLineEdit*>(object)) {
        if (auto text = find("Text"))
            edit->setText(*text);
        if (auto text = find("PlaceholderText"))
            edit->setPlaceholderText(*text);
        toolTipOf(edit);
    } else if (auto* tabs = qobject_cast<QTabBar*>(object)) {
        // The control's own tool tip first, then each segment's texts in order.
        toolTipOf(tabs);
        for (unsigned i = 0; i < unsigned(tabs->count()); ++i) {
            if (auto text = find("Text", &i))
                tabs->setTabText(int(i), *text);
            if (auto text = find("ToolTip", &i))
                tabs->setTabToolTip(int(i), *text);
        }
    } else if (auto* widget = qobject_cast<QWidget*>(object)) {
        if (widget->isWindow()) {
            if (auto text = find("Text"))
                widget->setWindowTitle(*text);
        } else {
            toolTipOf(widget);
        }
    }
}

} // namespace quillo
