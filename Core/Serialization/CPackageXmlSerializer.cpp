/*
 * Keeps a document as a folder on disk and holds that folder as a tree in m_root while it is
 * worked on. A reader loads the tree, gives the text of "project.xml" to the XML base class and
 * later serves resources from the same tree. A writer has its XML built through the base class;
 * writeDocumentToUrl() then starts an empty tree, adds the text and the extras to it, and
 * releasePackageStructures(true) puts it on disk. Without a tree the resource calls fail. The
 * document text and the resources read share one byte budget, counted in m_bytesRead.
 */
#include "Core/Serialization/CPackageXmlSerializer.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXFileWrapper.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Serialization/ZipUtils.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace zelkcore {

namespace {

const char kDocumentEntry[] = "project.xml";
const char kDamagedDocument[] = "/Fx/corrupted_project.xml";
// Nothing a document holds is nested deeper.
constexpr int kMaxListingDepth = 64;

} // namespace

CPackageXmlSerializer::CPackageXmlSerializer(uint32_t mode) : CXmlSerializer(mode) {}

CPackageXmlSerializer::~CPackageXmlSerializer() = default;

CObjPointer<CRootSerializer> CPackageXmlSerializer::createDocumentReader(const std::string& path, uint32_t mode) {
    return createDocumentReader(path, mode, ReadLimits());
}

CObjPointer<CRootSerializer> CPackageXmlSerializer::createDocumentReader(const std::string& path, uint32_t mode,
                                                                         const ReadLimits& limits) {
    if (path.empty())
        return nullptr;
    CObjPointer<CPackageXmlSerializer> reader(new CPackageXmlSerializer(mode));
    // Set before anything is read, because readDocumentText() already charges "project.xml"
    // against these limits.
    reader->m_limits = limits;
    if (!reader->createPackageStructures(path))
        return nullptr;
    // A container-only reader stops with the tree loaded: "project.xml" is neither required,
    // parsed nor counted, and resources can still be listed and read.
    if ((mode & SM_Reader) && (mode & SM_ContainerOnly))
        return reader;
    // Uses m_path rather than the argument: when the argument is a link, the temporaries of a save
    // lie beside the folder it points to.
    CXFileManager::removeStaleTemporariesBeside(reader->m_path);
    // Only a missing entry leads to the damaged-project document. An entry that is present but is
    // a folder, a link or unreadable text makes the whole open fail.
    if (reader->m_root->child(kDocumentEntry)) {
        MallocBuffer text;
        size_t length = 0;
        if (!reader->readDocumentText(text, length) || !reader->createXmlReaderStructures(std::move(text), length))
            return nullptr;
        return reader;
    }
    // Just the XML comes from the application here. m_root still holds the folder that was opened,
    // so resource calls go on reading from it.
    const std::string damaged = CXSettings::getApplicationResourcesPath() + kDamagedDocument;
    if (!reader->createXmlReaderStructures(CXData::dataWithContentsOfFile(damaged.c_str())))
        return nullptr;
    return reader;
}

CObjPointer<CRootSerializer> CPackageXmlSerializer::createDocumentReader(std::shared_ptr<CXData> data, uint32_t mode) {
    CObjPointer<CPackageXmlSerializer> reader(new CPackageXmlSerializer(mode));
    if (!reader->createXmlReaderStructures(std::move(data)))
        return nullptr;
    return reader;
}

CObjPointer<CRootSerializer> CPackageXmlSerializer::createDocumentWriter(SerializationFormat, uint32_t mode) {
    // The reader bit is cleared whatever the caller passed, since the writing methods refuse to
    // work while isReading() holds.
    CObjPointer<CPackageXmlSerializer> writer(new CPackageXmlSerializer(mode & ~uint32_t(SM_Reader)));
    if (!writer->createXmlWriterStructures())
        return nullptr;
    return writer;
}

// Drops the previous tree, then gives a reader the folder's contents and a writer an empty folder,
// so nothing of an old package is carried into a save. The byte count restarts with each tree.
bool CPackageXmlSerializer::createPackageStructures(const std::string& path) {
    releasePackageStructures(false);
    m_path = path;
    m_bytesRead = 0;
    // The path the user named may be a link to the package: it is resolved once, here, so that
    // the package opens and a save replaces the package rather than the link.
    std::error_code error;
    // symlink_status() looks at the link itself, not at its target. A path that does not exist yet
    // is no link and stays as given, which a first save needs; a link whose target is missing
    // fails in canonical().
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
        const std::filesystem::path resolved = std::filesystem::canonical(path, error);
        if (error)
            return false;
        m_path = resolved.string();
    }
    m_root = isReading() ? CXFileWrapper::readFromPath(m_path) : CXFileWrapper::makeFolder();
    if (!m_root || !m_root->isFolder()) {
        releasePackageStructures(false);
        return false;
    }
    return true;
}

// The tree and the path are dropped even when the write fails, so a caller that needs m_path must
// use it before this call. The result is false only for a failed write.
bool CPackageXmlSerializer::releasePackageStructures(bool write) {
    bool ok = true;
    if (write && m_root)
        ok = m_root->writeReplacingPath(m_path);
    m_root.reset();
    m_path.clear();
    return ok;
}

std::shared_ptr<CXData> CPackageXmlSerializer::writeDocumentToData() {
    return writeXmlToData();
}

bool CPackageXmlSerializer::writeDocumentToUrl(const std::string& path) {
    if (path.empty() || isReading() || !createPackageStructures(path))
        return false;
    std::shared_ptr<CXData> document = writeDocumentToData();
    // The text goes in before the extras, and existing entries are not replaced, so no extra can
    // take the name "project.xml". The first failure skips the remaining steps and drops the tree
    // with nothing written to disk.
    if (!document || !writeResource(document, path, kDocumentEntry, WRF_Atomically) || !writeDocumentExtras(path)) {
        releasePackageStructures(false);
        return false;
    }
    // The tree stays in m_root for getRootWrapper(); the disk, the file icon and m_thumbnail are
    // left alone.
    if (getMode() & SM_PackageInMemory)
        return true;
    // Done before the write, which makes a temporary folder of its own beside the target, and
    // while m_path is still set.
    CXFileManager::removeStaleTemporariesBeside(m_path);
    const bool written = releasePackageStructures(true);
    const uint32_t mode = getMode();
    // The icon can be set only once the package stands at its path. It takes the argument because
    // m_path is empty by now. When the icon is skipped, m_thumbnail is kept.
    if (written && !(mode & (SM_DocumentOnly | SM_NoFileIcon))) {
        setIconToURL(path, m_thumbnail);
        if (!(mode & SM_KeepAfterWriting))
            m_thumbnail.reset();
    }
    return written;
}

// Walks the name one separator at a time, taking both slash forms. For "Textures/a/b.png",
// consumed becomes 9 and then 11, so name.substr(consumed) is "b.png". A name without a separator
// gives the root and 0. The last component is not checked here, and consumed means nothing when
// the result is null.
CXFileWrapper* CPackageXmlSerializer::getParentDir(const std::string& name, size_t& consumed, bool create) {
    consumed = 0;
    if (!m_root)
        return nullptr;
    CXFileWrapper* folder = m_root.get();
    size_t start = 0;
    for (size_t end = name.find_first_of("/\\"); end != std::string::npos; end = name.find_first_of("/\\", start)) {
        const std::string component = name.substr(start, end - start);
        if (!CXFileWrapper::isValidChildName(component))
            return nullptr;
        CXFileWrapper* next = folder->child(component);
        // addChild() is handed the new folder, so the pointer to go on with is looked up again in
        // the tree.
        if (!next && create && folder->addChild(component, CXFileWrapper::makeFolder()))
            next = folder->child(component);
        if (!next || !next->isFolder())
            return nullptr;
        folder = next;
        start = end + 1;
        consumed = start;
    }
    return folder;
}

bool CPackageXmlSerializer::readResourceNames(const std::string&, const std::string& folder,
                                              std::vector<std::string>& names) {
    names.clear();
    names.reserve(100);
    // The closing slash is what lets the loop below find a separator for every component. For
    // "a/b/", begin runs 0, 2, 4 and stops at the size.
    if (!folder.empty() && folder.back() != '/')
        return false;
    // A document without resources of a kind has no folder for them.
    CXFileWrapper* start = m_root.get();
    size_t begin = 0;
    while (start && begin < folder.size()) {
        const size_t end = folder.find('/', begin);
        const std::string component = folder.substr(begin, end - begin);
        if (!CXFileWrapper::isValidChildName(component))
            return false;
        // A missing component ends the loop with null and gives an empty list; a file in a
        // folder's place is an error.
        start = start->child(component);
        if (start && !start->isFolder())
            return false;
        begin = end + 1;
    }
    // Tells a missing folder, which succeeds with no names, from a serializer without any tree,
    // which fails.
    if (!start)
        return m_root != nullptr;
    // Sub-folders are put aside until the files of a folder are listed. Prefixes are relative to
    // the folder asked for, not to the package. The start has depth 0, so a folder 65 levels below
    // it ends the whole listing with false, and names may then be partly filled.
    std::function<bool(CXFileWrapper*, const std::string&, int)> walk = [&](CXFileWrapper* at,
                                                                           const std::string& prefix, int depth) {
        if (depth > kMaxListingDepth)
            return false;
        std::vector<std::string> folders;
        for (const std::string& child : at->childNames()) {
            CXFileWrapper* item = at->child(child);
            if (item->isRegularFile())
                names.push_back(prefix + child);
            else if (item->isFolder())
                folders.push_back(child);
            else
                CXLogMessage(0, "CPackageXmlSerializer: '%s%s%s' is neither a file nor a folder and is not read",
                             folder.c_str(), prefix.c_str(), child.c_str());
        }
        for (const std::string& child : folders)
            if (!walk(at->child(child), prefix + child + "/", depth + 1))
                return false;
        return true;
    };
    return walk(start, std::string(), 0);
}

CXFileWrapper* CPackageXmlSerializer::findFile(const std::string& name) {
    size_t consumed = 0;
    CXFileWrapper* folder = getParentDir(name, consumed, false);
    if (!folder)
        return nullptr;
    CXFileWrapper* file = folder->child(name.substr(consumed));
    return file && file->isRegularFile() ? file : nullptr;
}

// Called with a file's length before its bytes are loaded. With a limit of 100 and 60 already
// counted, 40 more passes and 41 is refused; a refusal leaves the count at 60, so a smaller file
// can still be read. Reading the same file twice counts it twice.
bool CPackageXmlSerializer::takeBytes(const std::string& name, uint64_t length) {
    if (length > m_limits.totalBytes || m_bytesRead + length > m_limits.totalBytes) {
        CXLogMessage(0, "CPackageXmlSerializer: '%s' of %llu bytes is not read: the document is larger than allowed",
                     name.c_str(), static_cast<unsigned long long>(length));
        return false;
    }
    m_bytesRead += length;
    return true;
}

bool CPackageXmlSerializer::readDocumentText(MallocBuffer& text, size_t& length) {
    // Read once into memory the parser takes over: mapping the file and then copying it would
    // cost twice the document's length.
    const std::string file = m_path + "/" + kDocumentEntry;
    const CXFileWrapper* entry = m_root ? m_root->child(kDocumentEntry) : nullptr;
    if (!entry || !entry->isRegularFile()) {
        CXLogMessage(0, "CPackageXmlSerializer: '%s' is no file", file.c_str());
        return false;
    }
    // Without blocking: a FIFO put in its place since the listing must not hang the reader.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        CXLogMessage(0, "CPackageXmlSerializer: '%s' cannot be read", file.c_str());
        return false;
    }
    // Type and size are taken from the open descriptor, so they describe the file that is read
    // even if the path is replaced meanwhile.
    struct stat status;
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const uint64_t size = regular ? static_cast<uint64_t>(status.st_size) : 0;
    if (!regular || !takeBytes(kDocumentEntry, size)) {
        ::close(fd);
        return false;
    }
    // At least one byte is asked for, because malloc(0) may return null and an empty file would
    // then look like a failed allocation.
    text.reset(static_cast<char*>(std::malloc(size > 0 ? static_cast<size_t>(size) : 1)));
    size_t done = 0;
    while (text && done < size) {
        // A read may return less than asked: 10 bytes can arrive as 6 and then 4. No more than the
        // counted size is read even if the file grows; a file that shrank gives 0 early and is
        // refused below.
        const ssize_t n = ::read(fd, text.get() + done, static_cast<size_t>(size) - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!text || done != size) {
        CXLogMessage(0, "CPackageXmlSerializer: '%s' cannot be read whole", file.c_str());
        text.reset();
        return false;
    }
    length = done;
    return true;
}

std::shared_ptr<CXData> CPackageXmlSerializer::readResource(const std::string&, const std::string& name,
                                                            uint32_t flags) {
    CXFileWrapper* file = findFile(name);
    uint64_t length = 0;
    // The stored length is charged before the contents are loaded; compressing afterwards does not
    // change the count.
    if (!file || !file->contentLength(length) || !takeBytes(name, length))
        return nullptr;
    std::shared_ptr<CXData> data = file->contents();
    if (data && (flags & RRF_Gzipped) && !ZipUtils::hasGzipHeader(data))
        data = ZipUtils::gzipData(data);
    return data;
}

bool CPackageXmlSerializer::getResourceLength(const std::string&, const std::string& name, uint64_t& length) {
    CXFileWrapper* file = findFile(name);
    return file && file->contentLength(length);
}

bool CPackageXmlSerializer::addFile(const std::string& name, std::unique_ptr<CXFileWrapper> file) {
    // The package is written where the document goes, so no name may lead outside it.
    if (!isValidResourceName(name))
        return false;
    size_t consumed = 0;
    CXFileWrapper* folder = getParentDir(name, consumed, true);
    return folder && folder->addChild(name.substr(consumed), std::move(file));
}

bool CPackageXmlSerializer::writeResource(std::shared_ptr<CXData> data, const std::string&, const std::string& name,
                                          uint32_t flags) {
    if (!data || isReading())
        return false;
    if ((flags & WRF_Gzip) && !ZipUtils::hasGzipHeader(data))
        data = ZipUtils::gzipData(data);
    return data && addFile(name, CXFileWrapper::makeFile(std::move(data)));
}

bool CPackageXmlSerializer::writeResource(const std::string& sourcePath, const std::string& documentPath,
                                          const std::string& name, uint32_t flags) {
    if (isReading())
        return false;
    // The base class compresses the file and calls the overload above, which sees the gzip header
    // and does not compress again.
    if (flags & WRF_Gzip)
        return CRootSerializer::writeResource(sourcePath, documentPath, name, flags);
    std::unique_ptr<CXFileWrapper> file = CXFileWrapper::readFromPath(sourcePath);
    return file && file->isRegularFile() && addFile(name, std::move(file));
}

} // namespace zelkcore
