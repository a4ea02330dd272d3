// The record of one representation: its kind, scale and flags, its items and its drawing settings.

#include "Core/Library/CRepresentation.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <cmath>

namespace zelkcore {

namespace {

// The length test must come first: for a text shorter than the suffix the unsigned subtraction
// would wrap round. Case counts, so "a.SVG" does not end with ".svg".
bool endsWith(const std::string& text, const char* suffix) {
    const std::string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Furniture shows its plan symbols as vector outlines. A PDF symbol is converted once into an SVG
// file of the same name among the user's images; the PDF that stood there is kept beside it as
// ".pdf.bak", so that nothing the user had is lost. Names other than SVG and PDF keep their
// raster item.
CObjPointer<CRepresentItem> vectorItemForFurnitureImage(const CRepresentItem& image) {
    const std::string& name = image.getName();
    const bool svg = endsWith(name, ".svg");
    const bool pdf = endsWith(name, ".pdf");
    // The name was read from a document and is used below to build file paths, so it has to pass
    // the serializer's name check first. A null result tells the caller to keep the raster item.
    if ((!svg && !pdf) || !CRootSerializer::isValidResourceName(name))
        return nullptr;
    CObjPointer<CRepresentItem> vector = CRepresentItem::create(ERIT_VectorImage);
    if (!vector)
        return nullptr;
    vector->setFlags(image.getFlags());
    vector->set2DBounds(image.get2DBounds());
    if (svg) {
        vector->setName(name);
        return vector;
    }
    // Both suffixes have four characters, so "chair.pdf" becomes "chair.svg".
    const std::string svgName = name.substr(0, name.size() - 4) + ".svg";
    vector->setName(svgName);
    // An outline already available under the SVG name ends the work here, which is why a converted
    // symbol is not converted again on the next read.
    if (vector->loadExternal())
        return vector;
    std::string pdfPath;
    // From here on a failure still returns the vector item: it carries the SVG name, flags and
    // rectangle but has no outline yet, and the caller puts it in place of the raster item.
    if (!CResourceLocator::getResourceLocation(CResourceLocator::Images, name, &pdfPath, CResourceLocator::SilentMiss) ||
        pdfPath.empty())
        return vector;
    const std::shared_ptr<CXBezierPath> shape = CXBezierPath::createWithContentsOfFile(pdfPath, false);
    if (!shape || shape->isEmpty())
        return vector;
    const std::string svgPath = CResourceLocator::constructUserPath(CResourceLocator::Images, svgName);
    // An SVG already standing at that path is not overwritten. If writing fails, the function
    // returns before the PDF is touched, so the PDF remains available for another try.
    if (!CXFileManager::fileExistsAtPath(svgPath) && !shape->writeToFile(svgPath)) {
        CXLogMessage(0, "CRepresentation: could not write %s", svgPath.c_str());
        return vector;
    }
    // Only the user's own copy is set aside; the PDFs of shipped content stay where they are.
    const std::string userPdf = CResourceLocator::constructUserPath(CResourceLocator::Images, name);
    // This must follow the write, or a failed conversion would leave neither file under its usual
    // name. An existing backup is kept, and the PDF then stays where it is.
    if (pdfPath == userPdf && !CXFileManager::fileExistsAtPath(userPdf + ".bak"))
        CXFileManager::moveItemAtPathToPath(userPdf, userPdf + ".bak");
    // The first attempt above found no outline; this one can pick up the file just written.
    vector->loadExternal();
    return vector;
}

// Checked before a stored number is used as an item type. Without it a stored 0 would pass through
// createNewItem() as a request for the view's natural item.
bool isKnownItemType(unsigned short type) {
    return type == ERIT_BezierPath || type == ERIT_Mesh3D || type == ERIT_Image || type == ERIT_Image2 ||
           type == ERIT_VectorImage;
}

} // namespace

// Handles both directions: the writing half returns early, and the rest reads the same keys back.
// Each group that was opened has to be closed under the same key, or the entries after it would
// land at the wrong level.
void CRepresentation::serialize(CRootSerializer& serializer) {
    CRoot::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_viewType, static_cast<unsigned short>(getViewKind()));
        serializer.storeValue(key_scale, getScale());
        serializer.storeValue(key_flags, m_flags);
        // One entry more than there are items, for the count stored at the end.
        if (serializer.beginGroup(key_items, unsigned(m_items.size()) + 1)) {
            unsigned written = 0;
            for (const CObjPointer<CRepresentItem>& item : m_items) {
                // Skipped slots use up no number, so the keys stay consecutive: items A, null, B
                // are written as 0 and 1 with a count of 2. Reading depends on this, as it walks
                // from 0 up to the count.
                if (!item || !serializer.beginGroup(serializer.ikey2str(int(written)), 2))
                    continue;
                serializer.storeValue(key_itemType, static_cast<unsigned short>(item->getRepresentType()));
                item->serialize(serializer);
                serializer.endGroup(serializer.ikey2str(int(written)));
                ++written;
            }
            serializer.storeValue(serializer.wkey2str(WKK_Count), written);
            serializer.endGroup(key_items);
        }
        if (!m_drawingInfos.empty() && serializer.beginGroup(key_drawingParamsItems, unsigned(m_drawingInfos.size()) + 1)) {
            for (size_t i = 0; i < m_drawingInfos.size(); ++i) {
                if (!serializer.beginGroup(serializer.ikey2str(int(i)), 5))
                    continue;
                m_drawingInfos[i]->serialize(serializer);
                serializer.endGroup(serializer.ikey2str(int(i)));
            }
            serializer.storeValue(serializer.wkey2str(WKK_Count), unsigned(m_drawingInfos.size()));
            serializer.endGroup(key_drawingParamsItems);
        }
        return;
    }

    unsigned short view = 0;
    // A missing or unsupported kind leaves the one the representation already has.
    if (serializer.loadValue(key_viewType, view) &&
        isSupportedViewKind(static_cast<IfcGeometricProjectionEnum>(view)))
        m_targetContext.setViewKind(static_cast<IfcGeometricProjectionEnum>(view));
    float scale = 0.0f;
    // Zero, negative, infinite and NaN scales are ignored, so the scale set at construction
    // remains.
    if (serializer.loadValue(key_scale, scale) && std::isfinite(scale) && scale > 0.0f)
        m_targetContext.setTargetScale(scale);
    serializer.loadValue(key_flags, m_flags);

    if (serializer.beginGroup(key_items, 0)) {
        const unsigned count = serializer.loadListCount();
        for (unsigned i = 0; i < count; ++i) {
            if (!serializer.beginGroup(serializer.ikey2str(int(i)), 0))
                continue;
            unsigned short type = 0;
            if (serializer.loadValue(key_itemType, type) && isKnownItemType(type)) {
                // An item of the same type already in this place is read into rather than
                // replaced. When the list starts empty, each entry finds no item at its index and
                // is appended, which keeps the stored order.
                CRepresentItem* item = i < m_items.size() ? m_items[i].get() : nullptr;
                const ERepresentItemType wanted = type == ERIT_Image2 ? ERIT_Image : ERepresentItemType(type);
                if (!item || item->getRepresentType() != wanted)
                    item = createNewItem(ERepresentItemType(type), unsigned(m_items.size()));
                if (item) {
                    item->serialize(serializer);
                    if (wanted == ERIT_Image && (serializer.getMode() & CRootSerializer::SM_FurnitureRepresentations)) {
                        // Only possible after the item has been read, since its name, flags and
                        // rectangle feed the vector item. The list may hold the last reference to
                        // the raster item, so `item` must not be dereferenced once its slot is
                        // replaced.
                        if (CObjPointer<CRepresentItem> vector = vectorItemForFurnitureImage(*item)) {
                            for (CObjPointer<CRepresentItem>& slot : m_items)
                                if (slot.get() == item)
                                    slot = vector;
                        }
                    }
                }
            }
            // Reached for unknown item types as well, so they are skipped without upsetting the
            // group nesting.
            serializer.endGroup(serializer.ikey2str(int(i)));
        }
        serializer.endGroup(key_items);
    }

    if (serializer.beginGroup(key_drawingParamsItems, 0)) {
        int count = 0;
        serializer.loadValue(serializer.wkey2str(WKK_Count), count);
        // The stored count is not taken at its word: a count of 1000000 in a group with 3 entries
        // gives at most 3 rounds, and a negative one gives none.
        const unsigned limit = serializer.getCurrentGroupEntryCount();
        for (int i = 0; i < count && unsigned(i) < limit; ++i) {
            if (!serializer.beginGroup(serializer.ikey2str(i), 0))
                continue;
            auto info = std::make_unique<CDrawingInfo>();
            info->serialize(serializer);
            m_drawingInfos.push_back(std::move(info));
            serializer.endGroup(serializer.ikey2str(i));
        }
        serializer.endGroup(key_drawingParamsItems);
    }
}

} // namespace zelkcore
