#pragma once

#include "Core/Foundation/Data/CXPasteboard.h"

#include <QPointer>

class QMimeData;

namespace zelkcore {

// The data of a drag as a read-only pasteboard of one item, with the type mapping of the system
// clipboard, so that a drop is read like a paste. Qt owns the data and drops it when the drag ends;
// from then on the pasteboard offers nothing.
class CXDragPasteboardQt : public CXPasteboard {
public:
    explicit CXDragPasteboardQt(const QMimeData* mime);

    // A drag's data cannot be changed: nothing is cleared and nothing is written.
    void clearContents() override {}
    bool setData(const std::string& type, const std::shared_ptr<CXData>& data) override;
    std::vector<std::string> types() const override;
    size_t itemCount() const override;
    std::shared_ptr<CXData> dataForType(size_t index, const std::string& type) const override;

private:
    QPointer<const QMimeData> m_mime;
};

} // namespace zelkcore
