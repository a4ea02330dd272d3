#pragma once

#include "Core/Foundation/System/CXStorageItem.h"

#include <pplx/pplxtasks.h>

#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CXData;
class CXPasteboard;
class CXPasteboardItem;

// The core's view of a pasteboard: the general one for copy and paste, a given one (drag and drop)
// or one item being filled for a drag. Content is written under type names as raw bytes or as lists
// of byte buffers, and read back as bytes, lists, text, images or files. Each reader has a form that
// returns a task, already complete, so that callers chain continuations the same way whatever the
// source. Main thread only.
class CXClipboard {
public:
    using DataVector = std::vector<std::shared_ptr<CXData>>;

    static const std::string& PlainTextFormatType();
    static const std::string& RtfFormatType();
    static const std::string& PDFFormatType();
    // Stands for every image type the image decoder reads, PDF excepted.
    static const std::string& ImageFormatType();
    static const std::string& StorageItemFormatType();

    // The general pasteboard; writable only with `clear`, which empties it at once to start a new copy.
    explicit CXClipboard(bool clear);
    // A pasteboard handed over by the platform (null allowed), read only.
    explicit CXClipboard(std::shared_ptr<CXPasteboard> pasteboard);
    // An item to fill (null allowed): writable, and reads nothing.
    explicit CXClipboard(std::shared_ptr<CXPasteboardItem> item);

    // Each adder does nothing unless the clipboard is writable, and nothing for empty content.
    CXClipboard& addRawContent(const std::string& type, const std::shared_ptr<CXData>& data);
    // The list is stored under `type` as one payload (`encodeContentVector`).
    CXClipboard& addContentVector(const std::string& type, const DataVector& list);
    CXClipboard& addContentVector(const std::string& type, const std::shared_ptr<CXData>& data);

    // For ImageFormatType, whether any image type other than PDF is on offer.
    bool contains(const std::string& type) const;
    // The first item's data for the type; empty when absent.
    std::shared_ptr<CXData> getRawContent(const std::string& type) const;
    // The lists of every item holding the type, joined in item order; empty entries and damaged
    // payloads are left out.
    DataVector getContentVector(const std::string& type) const;
    // The data of the first image type on offer in the pasteboard's order of preference, PDF excepted.
    std::shared_ptr<CXData> getImage() const;
    // The local files on the pasteboard; other kinds of address are left out.
    std::vector<CXStorageItem> getStorageItemsVector() const;

    pplx::task<std::shared_ptr<CXData>> getRawContentAsync(const std::string& type) const;
    pplx::task<DataVector> getContentVectorAsync(const std::string& type) const;
    pplx::task<std::shared_ptr<CXData>> getImageAsync() const;
    pplx::task<std::vector<CXStorageItem>> getStorageItemsVectorAsync() const;
    // The pasteboard's plain or RTF text in UTF-8; the empty string when there is none.
    pplx::task<std::string> getPlainTextAsync() const;
    pplx::task<std::string> getRtfAsync() const;

    // One payload holding the non-null buffers of `list` in order; empty for an empty list.
    static std::shared_ptr<CXData> encodeContentVector(const DataVector& list);
    // The buffers of a payload in order; false (and nothing appended) for a payload that is not one.
    static bool decodeContentVector(const CXData& payload, DataVector& list);

private:
    std::string textForType(const std::string& type) const;

    std::shared_ptr<CXPasteboard> m_pasteboard;
    std::shared_ptr<CXPasteboardItem> m_item;
    bool m_isWritable = false;
};

} // namespace zelkcore
