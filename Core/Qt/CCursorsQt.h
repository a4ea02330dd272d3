#pragma once

#include "Core/View2D/ICursorService.h"

#include <QCursor>
#include <QHash>
#include <QString>

namespace zelkcore {

// The native cursors on Qt: the toolkit's shapes for the system types and, for the named types,
// the application's cursor table, which the shell fills with its images. A name the table does
// not hold gives the arrow.
class CCursorsQt : public ICursorService {
public:
    // The process's instance; it becomes the core's cursor service when first asked for.
    static CCursorsQt& instance();

    void registerCursor(const QString& name, const QCursor& cursor);
    void clearCursors();
    // False for the types without a cursor (0, 14, above 50).
    bool nativeCursor(ECursorType type, QCursor& out) const;
    // The application's override cursor while dragging over a view.
    void setCurrent(ECursorType type) override;

private:
    CCursorsQt() = default;
    QHash<QString, QCursor> m_cursors;
};

} // namespace zelkcore
