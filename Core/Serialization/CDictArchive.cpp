#include "Core/Serialization/CDictArchive.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Data/CXDictionary.h"
#include "Core/Foundation/Data/CXMutableDictionary.h"
#include "Core/Foundation/Data/CXPropertyList.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Serialization/ZipUtils.h"

#include <plist/plist.h>

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace zelkcore {

namespace {

const char kVersionKey[] = ".serializeVersion";
const char kClassKey[] = "classID";
const char kCountKey[] = ".count";
const char kGeneratorKey[] = "generator";
const char kResourceFolder[] = "/Contents/Resources/";
const char kDocumentName[] = "project.shx";
// The newest version whose documents may hold nested dictionaries as values.
constexpr uint32_t kLastVersionWithDictionaries = 217;

// Whether the path below `base` (which itself may be a link) is reached without passing a link.
bool reachedWithoutLinks(const std::string& base, const std::string& relative) {
    std::string path = base;
    size_t at = 0;
    while (at < relative.size()) {
        size_t next = relative.find('/', at);
        if (next == std::string::npos)
            next = relative.size();
        if (next > at) {
            path += "/" + relative.substr(at, next - at);
            struct stat info {};
            if (lstat(path.c_str(), &info) != 0)
                return true; // what is missing is no link; the read or write says the rest
            if (S_ISLNK(info.st_mode))
                return false;
        }
        at = next + 1;
    }
    return true;
}

std::string relativeToDocument(const std::string& name, uint32_t flags) {
    return (flags & CRootSerializer::WRF_DocumentRelative) ? name : std::string("Contents/Resources/") + name;
}

// A dictionary that archives objects of the original platform: nothing here can decode it.
bool isArchivedObject(const CXDictionary& dictionary) {
    const plist_t node = static_cast<plist_t>(const_cast<void*>(dictionary.nativeObject()));
    return plist_dict_get_item(node, "$archiver") || plist_dict_get_item(node, "$objects");
}

} // namespace

CDictArchive::CDictArchive(uint32_t mode) : CRootSerializer(mode) {}

CDictArchive::~CDictArchive() = default;

bool CDictArchive::looksLikePropertyList(const void* bytes, size_t length) {
    if (!bytes || length < 6)
        return false;
    const std::string_view head(static_cast<const char*>(bytes), std::min<size_t>(length, 512));
    if (head.substr(0, 6) == "bplist")
        return true;
    return head.find("<plist") != std::string_view::npos || head.find("<!DOCTYPE plist") != std::string_view::npos;
}

CObjPointer<CRootSerializer> CDictArchive::createDocumentReader(const std::string& path, uint32_t mode) {
    if (path.empty() || path.back() == '/' || !CXFileManager::directoryExistsAtPath(path) ||
        !reachedWithoutLinks(path, std::string("Contents/Resources/").append(kDocumentName)))
        return nullptr;
    const std::string file = path + kResourceFolder + kDocumentName;
    if (!CXFileManager::fileExistsAtPath(file))
        return nullptr;
    CObjPointer<CRootSerializer> reader = createDocumentReader(CXData::dataWithContentsOfFile(file.c_str()), mode);
    return reader;
}

CObjPointer<CRootSerializer> CDictArchive::createDocumentReader(std::shared_ptr<CXData> data, uint32_t mode) {
    if (!data || !looksLikePropertyList(data->bytes(), data->length()))
        return nullptr;
    void* tree = CXPropertyList::parse(data->bytes(), data->length());
    if (!tree)
        return nullptr;
    std::shared_ptr<CXDictionary> root = CXDictionary::dictionaryWithNativeObject(tree);
    plist_free(static_cast<plist_t>(tree));
    if (!root)
        return nullptr;
    CObjPointer<CDictArchive> reader(new CDictArchive(mode | SM_Reader));
    if (!reader->openWithDictionary(std::move(root)))
        return nullptr;
    return CObjPointer<CRootSerializer>(reader.get());
}

CObjPointer<CRootSerializer> CDictArchive::createDocumentWriter(SerializationFormat format, uint32_t mode) {
    if (format != SF_Dictionary)
        return nullptr;
    CObjPointer<CDictArchive> writer(new CDictArchive(mode & ~uint32_t(SM_Reader)));
    if (!writer->openWithCapasity(3))
        return nullptr;
    return CObjPointer<CRootSerializer>(writer.get());
}

bool CDictArchive::openWithDictionary(std::shared_ptr<CXDictionary> root) {
    if (!root)
        return false;
    m_readStack.clear();
    m_readStack.push_back(std::move(root));
    m_serializeVersion = 100;
    unsigned version = 0;
    if (m_readStack.front()->getValueForKey(kVersionKey, version))
        m_serializeVersion = version;
    return true;
}

bool CDictArchive::openWithCapasity(unsigned capacity) {
    std::shared_ptr<CXMutableDictionary> root = CXMutableDictionary::dictionaryWithCapacity(capacity + 1);
    if (!root)
        return false;
    m_writeStack.clear();
    m_writeStack.push_back(std::move(root));
    m_writeStack.front()->setValueForKey(kVersionKey, unsigned(m_serializeVersion));
    m_writeStack.front()->setValueForKey(kGeneratorKey, CXSettings::getDocumentGenerator());
    return true;
}

const CXDictionary* CDictArchive::current() const {
    if (!m_readStack.empty())
        return m_readStack.back().get();
    return m_writeStack.empty() ? nullptr : m_writeStack.back().get();
}

CXMutableDictionary* CDictArchive::currentWritable() const {
    return isReading() || m_writeStack.empty() ? nullptr : m_writeStack.back().get();
}

// --- The document ---

std::shared_ptr<CXData> CDictArchive::writeDocumentToData() {
    const CXDictionary* root = !m_writeStack.empty() ? m_writeStack.front().get()
                                                     : (!m_readStack.empty() ? m_readStack.front().get() : nullptr);
    return root ? root->dataWithFormat(CXDictionary::EPropertyListFormat::XML) : nullptr;
}

bool CDictArchive::writeDocumentToUrl(const std::string& path) {
    const std::shared_ptr<CXData> document = writeDocumentToData();
    if (!document || !writeResource(document, path, kDocumentName, WRF_Atomically))
        return false;
    const uint32_t mode = getMode();
    if (mode & SM_DocumentOnly)
        return true;
    if (m_preview && !writeResource(m_preview, path, "QuickLook/Preview.pdf", WRF_DocumentRelative | WRF_Atomically))
        return false;
    if (m_thumbnail && !writeResource(m_thumbnail, path, "Icon.jpg", WRF_Atomically))
        return false;
    if (!writeDocumentResources(path))
        return false;
    if (!(mode & SM_NoFileIcon) && m_thumbnail)
        setIconToURL(path, m_thumbnail);
    return true;
}

// --- Resources ---

std::string CDictArchive::getResourceUrl(const std::string& documentPath, const std::string& name, uint32_t flags) {
    if (documentPath.empty() || documentPath.back() == '/' || !isValidResourceName(name))
        return std::string();
    return documentPath + "/" + relativeToDocument(name, flags);
}

bool CDictArchive::readResourceNames(const std::string& documentPath, const std::string& folder,
                                     std::vector<std::string>& names) {
    names.clear();
    names.reserve(100);
    std::string sub = folder;
    while (!sub.empty() && sub.back() == '/')
        sub.pop_back();
    if (!sub.empty() && !isValidResourceName(sub))
        return false;
    const std::string base = getResourceUrl(documentPath, sub.empty() ? std::string(".") : sub, 0);
    if (base.empty() || !reachedWithoutLinks(documentPath, relativeToDocument(sub, 0)))
        return !base.empty();
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(base, error)))
        return true;
    // Links are neither followed into nor listed: a document names only what it holds itself.
    for (auto it = std::filesystem::recursive_directory_iterator(base, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::filesystem::file_status status = it->symlink_status(error);
        if (error || !std::filesystem::is_regular_file(status))
            continue;
        const std::string relative = it->path().lexically_relative(base).generic_string();
        if (isValidResourceName(relative))
            names.push_back(relative);
    }
    return true;
}

std::shared_ptr<CXData> CDictArchive::readResource(const std::string& documentPath, const std::string& name,
                                                   uint32_t flags) {
    const std::string path = getResourceUrl(documentPath, name, 0);
    if (path.empty() || !reachedWithoutLinks(documentPath, relativeToDocument(name, 0)))
        return nullptr;
    std::shared_ptr<CXData> data = CXData::dataWithContentsOfFile(path.c_str());
    if (data && (flags & RRF_Gzipped) && !ZipUtils::hasGzipHeader(data))
        data = ZipUtils::gzipData(data);
    return data;
}

bool CDictArchive::writeResource(std::shared_ptr<CXData> data, const std::string& documentPath,
                                 const std::string& name, uint32_t flags) {
    const std::string path = getResourceUrl(documentPath, name, flags);
    if (!data || path.empty() || !reachedWithoutLinks(documentPath, relativeToDocument(name, flags)))
        return false;
    if ((flags & WRF_Gzip) && !ZipUtils::hasGzipHeader(data))
        data = ZipUtils::gzipData(data);
    // Written through a temporary file and a rename whatever the flags say: a failed write never
    // leaves half a file.
    return data && CXFileManager::createParentDirectoryForPath(path) &&
           CXFileManager::writeToFileAtomically(path.c_str(), data->bytes(), data->length());
}

// --- Groups ---

bool CDictArchive::beginGroup(const char* key, unsigned countHint) {
    if (!key || (m_readStack.empty() && m_writeStack.empty())) {
        m_failedGroups.emplace_back(m_readStack.size() + m_writeStack.size(), key ? key : "");
        return false;
    }
    if (isReading()) {
        std::shared_ptr<CXDictionary> group;
        if (!m_readStack.back()->getValueForKey(key, group) || !group) {
            m_failedGroups.emplace_back(m_readStack.size(), key);
            return false;
        }
        m_readStack.push_back(std::move(group));
        return true;
    }
    std::shared_ptr<CXMutableDictionary> group = CXMutableDictionary::dictionaryWithCapacity(countHint);
    if (!group) {
        m_failedGroups.emplace_back(m_writeStack.size(), key);
        return false;
    }
    m_writeStack.push_back(std::move(group));
    return true;
}

bool CDictArchive::endGroup(const char* key) {
    const size_t depth = isReading() ? m_readStack.size() : m_writeStack.size();
    while (!m_failedGroups.empty() && m_failedGroups.back().first > depth)
        m_failedGroups.pop_back();
    if (!m_failedGroups.empty() && m_failedGroups.back().first == depth) {
        if (key && m_failedGroups.back().second == key) {
            // The end of a group that was never entered: leaving now would leave its parent.
            m_failedGroups.pop_back();
            return false;
        }
        while (!m_failedGroups.empty() && m_failedGroups.back().first == depth)
            m_failedGroups.pop_back();
    }
    if (depth <= 1)
        return false;
    if (isReading()) {
        m_readStack.pop_back();
        return true;
    }
    if (!key)
        return false;
    std::shared_ptr<CXDictionary> group = std::move(m_writeStack.back());
    m_writeStack.pop_back();
    m_writeStack.back()->setValueForKey(key, group);
    return true;
}

unsigned CDictArchive::getCurrentGroupEntryCount() const {
    const CXDictionary* dictionary = current();
    if (!dictionary)
        return 0;
    return plist_dict_get_size(static_cast<plist_t>(const_cast<void*>(dictionary->nativeObject())));
}

// --- Values ---

bool CDictArchive::rawText(const char* key, std::string& text) const {
    const CXDictionary* dictionary = current();
    if (!dictionary || !key)
        return false;
    const plist_t node = plist_dict_get_item(static_cast<plist_t>(const_cast<void*>(dictionary->nativeObject())), key);
    if (!node)
        return false;
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
        return dictionary->getValueForKey(key, text);
    case PLIST_BOOLEAN: {
        uint8_t on = 0;
        plist_get_bool_val(node, &on);
        text = on ? "1" : "0";
        return true;
    }
    case PLIST_UINT: {
        long value = 0;
        if (!dictionary->getValueForKey(key, value))
            return false;
        text = std::to_string(value);
        return true;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        char buffer[32];
        const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
        text.assign(buffer, written.ptr);
        return true;
    }
    default:
        // Data, dates, arrays and dictionaries have no text: an archived object is never read as
        // the bytes of a value.
        return false;
    }
}

bool CDictArchive::loadValue(const char* key, char* buffer, unsigned& length) const {
    if (!buffer || length == 0)
        return false;
    std::string text;
    if (!rawText(key, text))
        return false;
    // Cut back to a whole UTF-8 character, as the dictionary's own copy does.
    size_t copied = std::min<size_t>(text.size(), length - 1);
    if (copied < text.size())
        while (copied > 0 && (static_cast<unsigned char>(text[copied]) & 0xC0) == 0x80)
            --copied;
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    length = unsigned(copied);
    return true;
}

bool CDictArchive::loadValue(const char* key, std::string& value) const {
    std::string text;
    if (!rawText(key, text))
        return false;
    value = std::move(text);
    return true;
}

#define ZELK_DICT_TYPED_LOAD(T)                                                                                        \
    bool CDictArchive::loadValue(const char* key, T& value) const {                                                    \
        const CXDictionary* dictionary = current();                                                                    \
        return dictionary && dictionary->getValueForKey(key, value);                                                   \
    }
ZELK_DICT_TYPED_LOAD(bool)
ZELK_DICT_TYPED_LOAD(short)
ZELK_DICT_TYPED_LOAD(int)
ZELK_DICT_TYPED_LOAD(long)
ZELK_DICT_TYPED_LOAD(unsigned short)
ZELK_DICT_TYPED_LOAD(unsigned int)
ZELK_DICT_TYPED_LOAD(unsigned long)
ZELK_DICT_TYPED_LOAD(std::shared_ptr<CXBezierPath>)
ZELK_DICT_TYPED_LOAD(std::shared_ptr<CXImage>)
ZELK_DICT_TYPED_LOAD(std::shared_ptr<CXText>)
#undef ZELK_DICT_TYPED_LOAD

bool CDictArchive::loadValue(const char* key, EClassIdentification& value) const {
    const CXDictionary* dictionary = current();
    unsigned number = 0;
    if (!dictionary || !dictionary->getValueForKey(key, number))
        return false;
    value = static_cast<EClassIdentification>(number);
    return true;
}

bool CDictArchive::loadValue(const char* key, _GUID& value) const {
    std::string text;
    _GUID guid;
    if (!rawText(key, text) || !getGuidFromString64(text.c_str(), &guid))
        return false;
    value = guid;
    return true;
}

bool CDictArchive::loadValue(const char* key, CXColor& value) const {
    const CXDictionary* dictionary = current();
    if (dictionary && dictionary->getValueForKey(key, value))
        return true;
    // Written by this form as the XML forms write a colour.
    return CRootSerializer::loadValue(key, value);
}

bool CDictArchive::loadValue(const char* key, std::shared_ptr<CXDictionary>& value) const {
    const CXDictionary* dictionary = current();
    if (!dictionary || m_serializeVersion > kLastVersionWithDictionaries)
        return false;
    std::shared_ptr<CXDictionary> nested;
    if (!dictionary->getValueForKey(key, nested) || !nested || isArchivedObject(*nested))
        return false;
    value = std::move(nested);
    return true;
}

void CDictArchive::storeValue(const char* key, const char* value) {
    if (CXMutableDictionary* dictionary = currentWritable())
        dictionary->setValueForKey(key, value);
}

void CDictArchive::storeValue(const char* key, const std::string& value) {
    if (CXMutableDictionary* dictionary = currentWritable())
        dictionary->setValueForKey(key, value);
}

#define ZELK_DICT_TYPED_STORE(T)                                                                                       \
    void CDictArchive::storeValue(const char* key, T value) {                                                          \
        if (CXMutableDictionary* dictionary = currentWritable())                                                       \
            dictionary->setValueForKey(key, value);                                                                    \
    }
ZELK_DICT_TYPED_STORE(bool)
ZELK_DICT_TYPED_STORE(short)
ZELK_DICT_TYPED_STORE(int)
ZELK_DICT_TYPED_STORE(long)
ZELK_DICT_TYPED_STORE(unsigned short)
ZELK_DICT_TYPED_STORE(unsigned int)
ZELK_DICT_TYPED_STORE(unsigned long)
ZELK_DICT_TYPED_STORE(const std::shared_ptr<CXBezierPath>&)
ZELK_DICT_TYPED_STORE(const std::shared_ptr<CXImage>&)
#undef ZELK_DICT_TYPED_STORE

void CDictArchive::storeValue(const char* key, EClassIdentification value) {
    if (CXMutableDictionary* dictionary = currentWritable())
        dictionary->setValueForKey(key, static_cast<unsigned int>(value));
}

void CDictArchive::storeValue(const char* key, const _GUID& value) {
    char text[32];
    if (getString64FromGuid(value, text, sizeof text))
        storeValue(key, static_cast<const char*>(text));
}

const char* CDictArchive::wkey2str(CRootSerializerWellKnownKey key) const {
    switch (key) {
    case WKK_SerializeVersion:
        return kVersionKey;
    case WKK_Class:
        return kClassKey;
    case WKK_Count:
        return kCountKey;
    }
    return nullptr;
}

const char* CDictArchive::ikey2str(int index) const {
    std::snprintf(m_indexKeyBuffer, sizeof m_indexKeyBuffer, "%u", static_cast<unsigned>(index));
    return m_indexKeyBuffer;
}

} // namespace zelkcore
