/*
 * Puts typed content on a pasteboard or a single pasteboard item and reads it back from a
 * pasteboard. Additions pass through addRawContent, which does nothing unless the object is
 * writable; the getters walk the pasteboard's items in order and return empty results without one.
 * Content vectors pack several buffers into one payload, written by encodeContentVector and
 * checked strictly by decodeContentVector. The asynchronous getters do their work at once on the
 * calling thread and return a completed task.
 */
#include "Core/Foundation/Data/CXClipboard.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Data/CXPasteboard.h"
#include "Core/Foundation/Data/CXPasteboardItem.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/CXStringFunctions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace zelkcore {

namespace {

// A content vector's payload: the magic, the number of buffers as 32 bits, then each buffer as its
// length in 64 bits followed by its bytes; numbers little-endian.
constexpr char kVectorMagic[4] = {'Q', 'L', 'C', 'V'};

// The image types the image decoder reads, as the pasteboard names them.
constexpr std::array<std::string_view, 12> kImageTypes = {
    "public.png",       "public.jpeg",      "public.tiff",         "com.compuserve.gif",
    "com.microsoft.bmp", "com.microsoft.ico", "com.truevision.tga-image", "org.webmproject.webp",
    "public.jpeg-2000", "com.ilm.openexr-image", "public.radiance", "com.adobe.photoshop-image"};

bool isImageType(const std::string& type) {
    return std::find(kImageTypes.begin(), kImageTypes.end(), type) != kImageTypes.end();
}

// Lowest byte first, whatever the machine's own order: 0x1234 in 4 bytes becomes 34 12 00 00.
void appendNumber(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The caller must have checked that this many bytes are there.
uint64_t readNumber(const unsigned char* in, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(in[i]) << (8 * i);
    return value;
}

// Only the text is lowered, so the prefix must be given in lower case. The cast matters because
// tolower is undefined for negative char values.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// The local path of a "file:" address, percent-decoded; nothing for another scheme, a remote
// host, a broken escape or a zero byte, raw or escaped, which would cut the path that the file
// system sees short of the one stored, or a path ending in "." or "..".
std::optional<std::string> localPathOfFileURL(std::string_view url) {
    if (!startsWithNoCase(url, "file:") || url.find('\0') != std::string_view::npos)
        return std::nullopt;
    url.remove_prefix(5);
    if (url.substr(0, 2) == "//") {
        url.remove_prefix(2);
        const size_t slash = url.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string_view host = url.substr(0, slash);
        // The length test makes this a full match; without it, a longer host that merely begins
        // with the same letters would pass as local.
        if (!host.empty() && !(host.size() == 9 && startsWithNoCase(host, "localhost")))
            return std::nullopt;
        url.remove_prefix(slash);
    }
    if (url.empty() || url.front() != '/')
        return std::nullopt;
    // Cut before decoding, so an escaped "%3F" stays a question mark in the name instead of
    // starting a query.
    url = url.substr(0, url.find_first_of("?#"));
    std::string path;
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] != '%') {
            path.push_back(url[i]);
            continue;
        }
        // Both digits must lie inside the text, so a "%4" at the end fails. "%41" gives 4 × 16 + 1
        // = 65, the letter A.
        const int high = i + 2 < url.size() ? CX_hexDigitValue(url[i + 1]) : -1;
        const int low = high >= 0 ? CX_hexDigitValue(url[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        path.push_back(static_cast<char>(high * 16 + low));
        // With the loop's own step this passes all three characters of the escape.
        i += 2;
    }
    // An item is named by its last component: "." or ".." would name the folder it stands in, or
    // the one above, and a copy of the item would copy that whole folder.
    const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    // Tested on the decoded path, so "%2E%2E" is refused as well.
    if (name == "." || name == "..")
        return std::nullopt;
    return path;
}

} // namespace

const std::string& CXClipboard::PlainTextFormatType() {
    static const std::string type = "public.utf8-plain-text";
    return type;
}

const std::string& CXClipboard::RtfFormatType() {
    static const std::string type = "public.rtf";
    return type;
}

const std::string& CXClipboard::PDFFormatType() {
    static const std::string type = "com.adobe.pdf";
    return type;
}

// Stands for a group: contains answers yes for it when any of the image types above is present,
// not just this exact name.
const std::string& CXClipboard::ImageFormatType() {
    static const std::string type = "public.image";
    return type;
}

const std::string& CXClipboard::StorageItemFormatType() {
    static const std::string type = "public.file-url";
    return type;
}

// Clearing and write access go together: without clear, the existing contents stay and the add
// methods do nothing.
CXClipboard::CXClipboard(bool clear) : m_pasteboard(CXPasteboard::general()), m_isWritable(clear) {
    if (clear && m_pasteboard)
        m_pasteboard->clearContents();
}

CXClipboard::CXClipboard(std::shared_ptr<CXPasteboard> pasteboard) : m_pasteboard(std::move(pasteboard)) {}

// Only the item is set here, so the object serves for adding; the getters look at the pasteboard
// alone.
CXClipboard::CXClipboard(std::shared_ptr<CXPasteboardItem> item) : m_item(std::move(item)), m_isWritable(true) {}

// Returns the object for chaining, so a failed store shows only in the log. An item, when there is
// one, takes the data instead of the pasteboard.
CXClipboard& CXClipboard::addRawContent(const std::string& type, const std::shared_ptr<CXData>& data) {
    if (!m_isWritable || !data)
        return *this;
    const bool stored = m_item ? m_item->setData(type, data) : m_pasteboard && m_pasteboard->setData(type, data);
    if (!stored)
        CXLogMessage(0, "CXClipboard: the content of type '%s' could not be put on the pasteboard", type.c_str());
    return *this;
}

CXClipboard& CXClipboard::addContentVector(const std::string& type, const DataVector& list) {
    if (!m_isWritable || list.empty())
        return *this;
    return addRawContent(type, encodeContentVector(list));
}

// Wraps the buffer as a list of one, so that getContentVector can read it back.
CXClipboard& CXClipboard::addContentVector(const std::string& type, const std::shared_ptr<CXData>& data) {
    if (!data)
        return *this;
    return addContentVector(type, DataVector{data});
}

bool CXClipboard::contains(const std::string& type) const {
    if (!m_pasteboard)
        return false;
    const std::vector<std::string> types = m_pasteboard->types();
    if (type == ImageFormatType())
        return std::any_of(types.begin(), types.end(), isImageType);
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The first item that has data of this type wins; later ones are not looked at.
std::shared_ptr<CXData> CXClipboard::getRawContent(const std::string& type) const {
    if (!m_pasteboard)
        return nullptr;
    const size_t count = m_pasteboard->itemCount();
    for (size_t i = 0; i < count; ++i)
        if (std::shared_ptr<CXData> data = m_pasteboard->dataForType(i, type))
            return data;
    return nullptr;
}

// Joins the buffers of all items in item order. A damaged payload is logged and skipped without
// losing those of other items, and zero-length buffers are dropped.
CXClipboard::DataVector CXClipboard::getContentVector(const std::string& type) const {
    DataVector list;
    if (!m_pasteboard)
        return list;
    const size_t count = m_pasteboard->itemCount();
    for (size_t i = 0; i < count; ++i) {
        const std::shared_ptr<CXData> payload = m_pasteboard->dataForType(i, type);
        DataVector entries;
        if (!payload)
            continue;
        if (!decodeContentVector(*payload, entries)) {
            CXLogMessage(0, "CXClipboard: the content of type '%s' on the pasteboard is damaged", type.c_str());
            continue;
        }
        for (std::shared_ptr<CXData>& entry : entries)
            if (entry->length() > 0)
                list.push_back(std::move(entry));
    }
    return list;
}

std::shared_ptr<CXData> CXClipboard::getImage() const {
    if (!m_pasteboard)
        return nullptr;
    // The pasteboard's own order of types decides which format is returned; a type without data
    // falls through to the next.
    for (const std::string& type : m_pasteboard->types())
        if (isImageType(type))
            if (std::shared_ptr<CXData> data = getRawContent(type))
                return data;
    return nullptr;
}

std::vector<CXStorageItem> CXClipboard::getStorageItemsVector() const {
    std::vector<CXStorageItem> items;
    if (!m_pasteboard)
        return items;
    const size_t count = m_pasteboard->itemCount();
    for (size_t i = 0; i < count; ++i) {
        const std::shared_ptr<CXData> data = m_pasteboard->dataForType(i, StorageItemFormatType());
        if (!data)
            continue;
        // One address a line, as a URI list holds them; comment lines start with "#".
        std::string_view text(static_cast<const char*>(data->bytes()), data->length());
        while (!text.empty()) {
            const size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            // Steps past the newline, or to the end when none is left, so each round shortens the
            // text and the loop ends.
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            // Removes the carriage return of CR LF line ends along with trailing spaces, which
            // would otherwise become part of the path.
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.remove_suffix(1);
            if (line.empty() || line.front() == '#')
                continue;
            // Addresses that give no local path are skipped silently; the rest of the list still
            // counts.
            if (std::optional<std::string> path = localPathOfFileURL(line))
                items.emplace_back(*path, *path);
        }
    }
    return items;
}

// The bytes are taken as they are, without checking their encoding. A missing type and empty
// content both give an empty string.
std::string CXClipboard::textForType(const std::string& type) const {
    const std::shared_ptr<CXData> data = getRawContent(type);
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

pplx::task<std::shared_ptr<CXData>> CXClipboard::getRawContentAsync(const std::string& type) const {
    return pplx::task_from_result(getRawContent(type));
}

pplx::task<CXClipboard::DataVector> CXClipboard::getContentVectorAsync(const std::string& type) const {
    return pplx::task_from_result(getContentVector(type));
}

pplx::task<std::shared_ptr<CXData>> CXClipboard::getImageAsync() const { return pplx::task_from_result(getImage()); }

pplx::task<std::vector<CXStorageItem>> CXClipboard::getStorageItemsVectorAsync() const {
    return pplx::task_from_result(getStorageItemsVector());
}

pplx::task<std::string> CXClipboard::getPlainTextAsync() const {
    return pplx::task_from_result(textForType(PlainTextFormatType()));
}

pplx::task<std::string> CXClipboard::getRtfAsync() const { return pplx::task_from_result(textForType(RtfFormatType())); }

std::shared_ptr<CXData> CXClipboard::encodeContentVector(const DataVector& list) {
    if (list.empty())
        return nullptr;
    std::string payload(kVectorMagic, sizeof kVectorMagic);
    // Null entries are left out of the count as well as the body, since the decoder demands that
    // the two agree. One buffer of 3 bytes makes 4 + 4 + 8 + 3 = 19 bytes.
    const auto present = std::count_if(list.begin(), list.end(), [](const auto& entry) { return entry != nullptr; });
    appendNumber(payload, static_cast<uint64_t>(present), 4);
    for (const std::shared_ptr<CXData>& entry : list) {
        if (!entry)
            continue;
        appendNumber(payload, entry->length(), 8);
        payload.append(static_cast<const char*>(entry->bytes()), entry->length());
    }
    return CXData::dataWithBytes(payload.data(), payload.size());
}

// On false the list is unchanged: buffers are collected aside and appended only once the whole
// payload has proved valid.
bool CXClipboard::decodeContentVector(const CXData& payload, DataVector& list) {
    const auto* bytes = static_cast<const unsigned char*>(payload.bytes());
    size_t remaining = payload.length();
    if (remaining < sizeof kVectorMagic + 4 || std::memcmp(bytes, kVectorMagic, sizeof kVectorMagic) != 0)
        return false;
    const uint64_t count = readNumber(bytes + sizeof kVectorMagic, 4);
    bytes += sizeof kVectorMagic + 4;
    remaining -= sizeof kVectorMagic + 4;
    // Each buffer needs at least its 8 length bytes, so 20 remaining bytes allow a count of 2 at
    // most. Checking here keeps a damaged count from reserving a huge amount of memory.
    if (count > remaining / 8)
        return false;
    DataVector entries;
    entries.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        // Needed despite the check on the count, because the contents of earlier buffers use up
        // bytes too.
        if (remaining < 8)
            return false;
        const uint64_t length = readNumber(bytes, 8);
        bytes += 8;
        remaining -= 8;
        // Compared with what is left rather than added to a position, so a huge 64-bit length
        // cannot overflow.
        if (length > remaining)
            return false;
        std::shared_ptr<CXData> entry = CXData::dataWithBytes(bytes, static_cast<size_t>(length));
        if (!entry)
            return false;
        entries.push_back(std::move(entry));
        bytes += length;
        remaining -= static_cast<size_t>(length);
    }
    // Bytes after the last buffer mean the count and the contents disagree, so the payload is
    // rejected.
    if (remaining != 0)
        return false;
    list.insert(list.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    return true;
}

} // namespace zelkcore
