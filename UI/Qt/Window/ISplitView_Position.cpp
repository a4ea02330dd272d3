/*
 * Stores a split view's layout under a name in the user defaults and brings it back. On saving,
 * frames, collapsed flags and orientation are gathered in a QVariantMap, turned into a plist tree
 * and written; on loading, the tree is copied into variants, its version is checked and its frames
 * are clamped to the view's present size. An autosave name joins the two paths: setting one
 * restores the stored layout first, and later resize notifications save it again. The names in use
 * sit in one set shared by the split views.
 */
#include "UI/Qt/Window/ISplitView.h"

#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXEventCenter.h"

#include <plist/plist.h>

#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace quillo {

using zelkcore::CXEventCenter;
using zelkcore::CXUserDefaults;

namespace {

// Written into each saved layout and compared on loading; a layout with another number is left
// unapplied.
constexpr int kPositionVersion = 2;

// The names held by live split views: two views saving under one name would overwrite each other.
std::set<std::string>& inUsePositionNames() {
    static std::set<std::string> names;
    return names;
}

// The standard text form of a rectangle, "{{x, y}, {w, h}}".
QString textOfRect(const QRect& r) {
    return QString("{{%1, %2}, {%3, %4}}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Spaces in the pattern match any run of white space, even none. %n is not counted in sscanf's
// result and is reached only after both closing braces match, so `consumed` staying at -1 reveals
// a text cut short after the fourth number.
bool rectOfText(const QString& text, double (&v)[4]) {
    const QByteArray bytes = text.toUtf8();
    int consumed = -1;
    if (std::sscanf(bytes.constData(), " { { %lf , %lf } , { %lf , %lf } }%n", &v[0], &v[1], &v[2], &v[3],
                    &consumed) != 4 ||
        consumed < 0)
        return false;
    return true;
}

// A stored coordinate brought into [0, limit]: a value from another screen, a damaged file or a
// hand edit may be negative, huge or no number at all.
int clampedCoordinate(double value, double limit) {
    if (!std::isfinite(value))
        return 0;
    // With a limit of 800, 1200 gives 800, -20 gives 0 and 10.7 gives 10. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp does not allow.
    return int(std::clamp(value, 0.0, std::max(0.0, limit)));
}

// The caller owns the returned node. A dictionary or array takes over the children put into it, so
// one plist_free on the root releases the whole tree.
plist_t nodeOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        // A negative number wraps to a large unsigned one, and the qlonglong cast in variantOf
        // turns it back: -1 is held as 2^64 - 1.
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            if (plist_t item = nodeOf(it.value()))
                plist_dict_set_item(dict, it.key().toUtf8().constData(), item);
        return dict;
    }
    case QMetaType::QVariantList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : value.toList())
            if (plist_t node = nodeOf(item))
                plist_array_append_item(array, node);
        return array;
    }
    default:
        return plist_new_string(value.toString().toUtf8().constData());
    }
}

// Copies the whole tree, so the result stays valid after the node is freed. Node types without a
// case become an invalid QVariant.
QVariant variantOf(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return QVariant(b != 0);
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return QVariant(qlonglong(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return QVariant(d);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QVariant(QString::fromUtf8(text ? text : "", text ? qsizetype(length) : 0));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            list.push_back(variantOf(plist_array_get_item(node, i)));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            // A null key or item marks the end of the dictionary. The key is allocated for each
            // step and must be freed here, while the item still belongs to the dictionary.
            if (!key || !item) {
                std::free(key);
                break;
            }
            map.insert(QString::fromUtf8(key), variantOf(item));
            std::free(key);
        }
        std::free(it);
        return map;
    }
    default:
        return QVariant();
    }
}

} // namespace

std::string ISplitView::rwDefaultsKeyForName(const std::string& name) { return "RWSplitView Position " + name; }

// A name already in the set is refused before anything changes, and that includes this view's own
// current name. An empty name is accepted: it releases the old one and ends autosaving.
bool ISplitView::setPositionAutosaveName(const std::string& name) {
    if (!name.empty() && inUsePositionNames().count(name))
        return false;
    if (!m_positionAutosaveName.empty())
        inUsePositionNames().erase(m_positionAutosaveName);
    m_positionAutosaveName = name;
    CXEventCenter::removeObserver(&m_autosaveObserver);
    if (!name.empty()) {
        // Restoring before the observer is added keeps a resize caused by the restore from being
        // saved through it. The result is ignored, since a new name has nothing stored yet.
        setPositionUsingName(name);
        inUsePositionNames().insert(name);
        CXEventCenter::addObserver(&m_autosaveObserver, [this] { saveOwnPosition(); }, kDidResizeNotification, this);
    }
    return true;
}

void ISplitView::saveOwnPosition() {
    if (!m_positionAutosaveName.empty())
        savePositionUsingName(m_positionAutosaveName);
}

void ISplitView::savePositionUsingName(const std::string& name) {
    plist_t node = nodeOf(plistObjectWithSavedPosition());
    CXUserDefaults::shared().setPropertyList(rwDefaultsKeyForName(name), node);
    plist_free(node);
}

// True means that a value was stored under the name, not that its contents were accepted.
bool ISplitView::setPositionUsingName(const std::string& name) {
    plist_t node = static_cast<plist_t>(CXUserDefaults::shared().copyPropertyList(rwDefaultsKeyForName(name)));
    if (!node)
        return false;
    const QVariant object = variantOf(node);
    plist_free(node);
    setPositionFromPlistObject(object);
    return true;
}

void ISplitView::removePositionUsingName(const std::string& name) {
    CXUserDefaults::shared().removeValue(rwDefaultsKeyForName(name));
}

QVariantMap ISplitView::plistObjectWithSavedPosition() const {
    QVariantList subviews;
    for (QWidget* subview : m_subviews) {
        QVariantMap entry;
        entry.insert("frame", textOfRect(subview->geometry()));
        entry.insert("collapsed", isSubviewCollapsed(subview));
        subviews.push_back(entry);
    }
    QVariantMap position;
    position.insert("version", kPositionVersion);
    position.insert("subviews", subviews);
    position.insert("isVertical", m_isVertical);
    return position;
}

void ISplitView::setPositionFromPlistObject(const QVariant& object) {
    const QVariantMap position = object.toMap();
    if (object.typeId() == QMetaType::QVariantMap && position.value("version").toLongLong() == kPositionVersion) {
        const QVariantList entries = position.value("subviews").toList();
        // Entries are matched to subviews by position; surplus entries are ignored.
        const size_t count = std::min(m_subviews.size(), size_t(entries.size()));
        for (size_t i = 0; i < count; ++i) {
            const QVariantMap entry = entries[qsizetype(i)].toMap();
            double v[4] = {0, 0, 0, 0};
            if (rectOfText(entry.value("frame").toString(), v)) {
                // The size is limited to the room left beyond the origin: in a view 800 wide, x
                // 700 and width 300 give a width of 100.
                const int x = clampedCoordinate(v[0], width()), y = clampedCoordinate(v[1], height());
                m_subviews[i]->setGeometry(x, y, clampedCoordinate(v[2], width() - x),
                                           clampedCoordinate(v[3], height() - y));
            }
            // Applied even when the frame text cannot be read; a missing flag counts as not
            // collapsed.
            setSubviewIsCollapsed(m_subviews[i], entry.value("collapsed").toBool());
        }
        if (position.contains("isVertical"))
            setVertical(position.value("isVertical").toBool());
    }
    // Runs for a rejected object too, with the current size passed as the old one.
    resizeSubviewsWithOldSize(size());
}

} // namespace quillo
