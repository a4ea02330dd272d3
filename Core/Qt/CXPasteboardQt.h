#pragma once

#include "Core/Foundation/Data/CXPasteboard.h"

#include <string>
#include <utility>
#include <vector>

class QMimeData;

namespace zelkcore {

// The system clipboard behind the core's pasteboard: one item, the clipboard's content, whose
// type names map to MIME types (plain text, RTF, PDF, file URLs as a URI list, the image formats;
// the application's own types as "application/x-" and the type name). Images that another program
// offers only as an image object are read as PNG. Main thread only, with the application object.
class CXPasteboardQt : public CXPasteboard {
public:
    void clearContents() override;
    bool setData(const std::string& type, const std::shared_ptr<CXData>& data) override;
    std::vector<std::string> types() const override;
    size_t itemCount() const override;
    std::shared_ptr<CXData> dataForType(size_t index, const std::string& type) const override;

    // The MIME type of a type name, and the type name of a MIME type ("" when it has none).
    static std::string mimeTypeOf(const std::string& type);
    static std::string typeOfMimeType(const std::string& mimeType);
    // What any MIME data offers under the same mapping: its type names, and the data of one.
    static std::vector<std::string> typesOfMimeData(const QMimeData& mime);
    static std::shared_ptr<CXData> dataOfMimeData(const QMimeData& mime, const std::string& type);

private:
    // What this pasteboard put on the clipboard since it was last cleared, in order.
    std::vector<std::pair<std::string, std::string>> m_written;
    // The types the clipboard offered, for the content it held then (its change count and whether
    // this program owned it).
    mutable std::vector<std::string> m_types;
    mutable bool m_typesKnown = false;
    mutable int m_typesGeneration = 0;
    mutable bool m_typesOwned = false;
};

} // namespace zelkcore
