/*
 * Answers pasteboard reads from a drag's QMimeData through CXPasteboardQt's static mapping; a null
 * m_mime, passed in or cleared by QPointer, gives empty results.
 */
#include "Core/Qt/CXDragPasteboardQt.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Qt/CXPasteboardQt.h"

#include <QMimeData>

namespace zelkcore {

CXDragPasteboardQt::CXDragPasteboardQt(const QMimeData* mime) : m_mime(mime) {}

bool CXDragPasteboardQt::setData(const std::string&, const std::shared_ptr<CXData>&) { return false; }

std::vector<std::string> CXDragPasteboardQt::types() const {
    return m_mime ? CXPasteboardQt::typesOfMimeData(*m_mime) : std::vector<std::string>();
}

size_t CXDragPasteboardQt::itemCount() const { return m_mime && !m_mime->formats().isEmpty() ? 1 : 0; }

std::shared_ptr<CXData> CXDragPasteboardQt::dataForType(size_t index, const std::string& type) const {
    // itemCount is at most 1, so 0 is the only valid index.
    if (index != 0 || !m_mime)
        return nullptr;
    return CXPasteboardQt::dataOfMimeData(*m_mime, type);
}

} // namespace zelkcore
