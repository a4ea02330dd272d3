/*
 * Gives Qt cursors for the core's cursor types, either from Qt's standard shapes or from a table
 * of registered images, and can show one as the application's override cursor.
 */
#include "Core/Qt/CCursorsQt.h"

#include "Core/Qt/CHostViewQt.h"
#include "Core/View2D/Cursors.h"

#include <QGuiApplication>

namespace zelkcore {

CCursorsQt& CCursorsQt::instance() {
    static CCursorsQt* cursors = [] {
        auto* made = new CCursorsQt;
        Cursors::setService(made);
        return made;
    }();
    return *cursors;
}

void CCursorsQt::registerCursor(const QString& name, const QCursor& cursor) { m_cursors.insert(name, cursor); }

void CCursorsQt::clearCursors() { m_cursors.clear(); }

bool CCursorsQt::nativeCursor(ECursorType type, QCursor& out) const {
    if (!Cursors::hasNativeCursor(type))
        return false;
    if (Cursors::isSystemCursor(type)) {
        out = QCursor(CHostViewQt::cursorShapeOf(type));
        return true;
    }
    const auto found = m_cursors.constFind(QString::fromUtf8(Cursors::getCursorName(type)));
    out = found != m_cursors.constEnd() ? *found : QCursor(Qt::ArrowCursor);
    return true;
}

void CCursorsQt::setCurrent(ECursorType type) {
    QCursor cursor;
    if (!nativeCursor(type, cursor))
        return;
    // Qt keeps override cursors on a stack, so an existing one is replaced in place; pushing on
    // each call would need as many restores to undo.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(cursor);
    else
        QGuiApplication::setOverrideCursor(cursor);
}

} // namespace zelkcore
