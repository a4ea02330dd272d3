/*
 * Builds an upload body from an ordered list of parts and hands it out in pieces. The add methods
 * append a part, open its file if it has one and recompute the total, so the length is known
 * before the first read. `read` walks the parts in the order they were added, sends each one's
 * header and then its data, and ends a multipart body with the closing delimiter. m_lastError is
 * shared by them all: once it is not Success, both adding and reading stop. Add all parts before
 * the first read, since a later one changes the announced length; a stream serves one upload.
 */
#include "Plugins/social-nets-uploader/MultipartInputStreamImpl.h"

#include "Plugins/social-nets-uploader/Logger.h"

#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/Text/CXStringFunctions.h"
#include "Core/Foundation/Text/FormatString.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelkcore {

namespace {

const char kLogFile[] = "MultipartInputStream";

// Formats a new GUID as 32 digits and 4 hyphens, 36 characters, so the 40-byte buffer has room for
// the ending NUL. The data of the parts is not searched for the boundary: that it is unique is
// what keeps it from turning up there.
std::string newBoundary() {
    _GUID guid = ZelkNullGuid;
    ZelkCreateGuid(&guid);
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", unsigned(guid.Data1),
                  unsigned(guid.Data2), unsigned(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

// A name goes between double quotes in a part header: a quote, a line break or a NUL in it would
// end the header early or add headers of the caller's choosing.
bool isSafeHeaderWord(const std::string& text) { return text.find_first_of(std::string("\"\r\n\0", 4)) == std::string::npos; }

} // namespace

std::ostream& operator<<(std::ostream& stream, MultipartInputStream::Type type) {
    switch (type) {
    case MultipartInputStream::Multipart: return stream << "Multipart";
    case MultipartInputStream::RawStream: return stream << "RawStream";
    }
    return stream << "Unknown Type";
}

std::shared_ptr<MultipartInputStream> MultipartInputStream::create(Type type) {
    return std::make_shared<MultipartInputStreamImpl>(type);
}

// A file part owns its descriptor. Sent parts stay in m_parts, so their files stay open until the
// stream itself goes; -1 marks a text part.
MultipartInputStreamImpl::Attachment::~Attachment() {
    if (fd != -1 && ::close(fd) != 0)
        SHARE_LOG(Error, kLogFile, "%s", (FormatString("close({}) failed, {}") % fd % Logger::formatErrno(errno)).str().c_str());
}

// The boundary is made once, before the texts below are put together, because the content type,
// the part headers and the closing delimiter must carry the same one.
MultipartInputStreamImpl::MultipartInputStreamImpl(Type type)
    : m_type(type), m_boundary(newBoundary()) {
    m_contentType = "multipart/mixed, boundary=\"";
    m_contentType += m_boundary;
    m_contentType += "\"\r\n";
    // With the 36-character boundary this is 2 + 2 + 36 + 2 + 2 = 44 bytes. The two hyphens after
    // the boundary tell the end of the body from the start of another part.
    m_closingDelimiter = "\r\n--";
    m_closingDelimiter += m_boundary;
    m_closingDelimiter += "--\r\n";
    updateTotalSize();
}

MultipartInputStreamImpl::~MultipartInputStreamImpl() = default;

void MultipartInputStreamImpl::setProgress(ProgressCallback callback, void* context) {
    m_progress = callback;
    m_progressContext = context;
}

// The error stays for good, as nothing resets it: after one failed add, later adds return that
// same error and `read` hands out nothing. A caller may therefore add several parts and check once
// at the end.
ShareError MultipartInputStreamImpl::fail(ShareError error) {
    m_lastError = error;
    SHARE_LOG(Error, kLogFile, "%s", (FormatString("{}") % error).str().c_str());
    return error;
}

// Renders the header when the part is added, so that its exact length goes into the total. It must
// run after `headers` is filled; a later change to the map would not be sent.
void MultipartInputStreamImpl::makeHeader(Attachment& part) const {
    // This line break belongs to the delimiter and not to the data before it, so the data is sent
    // without any addition. The first part has it too, so a form body starts with a line break.
    part.header = "\r\n--";
    part.header += m_boundary;
    part.header += "\r\n";
    // The map is ordered by key: the lines come out as Content-Disposition,
    // Content-Transfer-Encoding, Content-Type, whatever the order they were set in.
    for (const auto& [key, value] : part.headers) {
        part.header += key;
        part.header += ": ";
        part.header += value;
        part.header += "\r\n";
    }
    // The empty line ends the header; without it the data would be taken for more header lines.
    part.header += "\r\n";
}

// The part keeps an empty `header`, so `read` goes straight to its data and nothing is put around
// the bytes.
ShareError MultipartInputStreamImpl::addStringData(const std::string& data) {
    if (m_lastError.code != ShareError::Success)
        return m_lastError;
    auto part = std::make_shared<Attachment>();
    part->kind = RawString;
    part->data = data;
    m_parts.push_back(part);
    updateTotalSize();
    return ShareError();
}

ShareError MultipartInputStreamImpl::addStringData(const std::string& data, const std::string& name,
                                                   const std::string& contentType) {
    if (m_lastError.code != ShareError::Success)
        return m_lastError;
    if (!isSafeHeaderWord(name))
        return fail(SHARE_ERROR(WrongArgument, "Part name holds a quote, a line break or a NUL"));
    auto part = std::make_shared<Attachment>();
    part->kind = FormString;
    part->headers["Content-Disposition"] = (FormatString("form-data; name=\"{}\"") % name).str();
    part->headers["Content-Type"] = contentType.empty() ? std::string("text/plain") : contentType;
    part->headers["Content-Transfer-Encoding"] = "binary";
    makeHeader(*part);
    part->data = data;
    m_parts.push_back(part);
    updateTotalSize();
    return ShareError();
}

ShareError MultipartInputStreamImpl::addFileData(const std::string& path) { return addFile(path, {}, {}, true); }

ShareError MultipartInputStreamImpl::addFileDataFrom(const std::string& path, uint64_t from) {
    return addFile(path, {}, {}, true, from);
}

ShareError MultipartInputStreamImpl::addFileData(const std::string& path, const std::string& name,
                                                 const std::string& mimeType) {
    return addFile(path, name, mimeType, false);
}

// The three public file methods end here. A part joins m_parts only after the checks have passed,
// so a refused file leaves the size as it was, though the stream then counts as failed.
ShareError MultipartInputStreamImpl::addFile(const std::string& path, const std::string& name,
                                             const std::string& mimeType, bool raw, uint64_t from) {
    if (m_lastError.code != ShareError::Success)
        return m_lastError;
    if (raw != (m_type == RawStream)) {
        std::string message = "Stream type \"";
        message += (FormatString("{}") % m_type).str();
        message += "\" doesn't match attachment type";
        return fail(SHARE_ERROR(WrongArgument, message));
    }
    const std::string fileName = getFileNameWithExtension(path);
    if (!raw && (!isSafeHeaderWord(name) || !isSafeHeaderWord(fileName)))
        return fail(SHARE_ERROR(WrongArgument, "Part name or file name holds a quote, a line break or a NUL"));
    // The length is taken from this same descriptor and the later reads use it too, so a different
    // file put at the path meanwhile can't be mixed in.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(SHARE_ERROR(WrongArgument, (FormatString("Can't open file, {}") % Logger::formatErrno(errno)).str()));
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return fail(SHARE_ERROR(GeneralError, (FormatString("Can't get file status, {}") % Logger::formatErrno(error)).str()));
    }
    // A start equal to the file's length is accepted and gives an empty part. The check also keeps
    // the subtraction below from wrapping: start 1001 in a 1000-byte file would give a length near
    // 2^64.
    if (from > uint64_t(status.st_size)) {
        ::close(fd);
        return fail(SHARE_ERROR(WrongArgument, (FormatString("Start {} is past the file's end") % from).str()));
    }
    auto part = std::make_shared<Attachment>();
    part->kind = raw ? RawFile : FormFile;
    // From here on the part closes the descriptor.
    part->fd = fd;
    part->fileOffset = from;
    // For a 1000-byte file and start 400 the offset is 400 and the length 600. The length is fixed
    // now, as the total is built on it.
    part->fileLength = uint64_t(status.st_size) - from;
    if (!raw) {
        part->headers["Content-Disposition"] =
            (FormatString("form-data; name=\"{}\"; filename=\"{}\"") % name % fileName).str();
        part->headers["Content-Type"] = mimeType.empty() ? std::string("application/octet-stream") : mimeType;
        part->headers["Content-Transfer-Encoding"] = "binary";
        makeHeader(*part);
    }
    m_parts.push_back(part);
    updateTotalSize();
    return ShareError();
}

void MultipartInputStreamImpl::updateTotalSize() {
    uint64_t total = 0;
    for (const auto& part : m_parts)
        total += part->size();
    // Only a multipart body ends with the delimiter. One part with a 150-byte header and 1000
    // bytes of data gives 150 + 1000 + 44 = 1194.
    if (m_type == Multipart)
        total += m_closingDelimiter.size();
    m_totalSize = total;
}

// Runs inside `read`, so the callback is called before the reader gets its piece.
void MultipartInputStreamImpl::callProgress() const {
    if (!m_progress)
        return;
    ProgressInfo info;
    info.error = m_lastError;
    // An empty raw stream has a total of 0 and reports 0 percent instead of dividing by it. The
    // arithmetic is in double because a float can't hold every byte count above 16 MiB exactly.
    info.progress = m_totalSize == 0 ? 0.0f : float(double(m_bytesSent) * 100.0 / double(m_totalSize));
    m_progress(m_progressContext, info);
}

// The file is read straight into the caller's buffer rather than mapped: a mapping of a file that
// another program shortens while it is sent would end the process with SIGBUS.
size_t MultipartInputStreamImpl::read(char* buffer, size_t capacity) {
    // A null buffer or no capacity also gives 0 but leaves m_lastError at Success, so 0 alone does
    // not prove that the body has ended.
    if (m_lastError.code != ShareError::Success || !buffer || capacity == 0)
        return 0;
    // One call takes bytes from a single source: a header, a part's data or the closing delimiter.
    // With a large enough buffer a 100000-byte file goes out, after its header, as three pieces of
    // 32768 and one of 1696 if no read falls short.
    const size_t limit = std::min(capacity, kPieceSize);
    size_t written = 0;
    if (m_currentPart < m_parts.size()) {
        Attachment& part = *m_parts[m_currentPart];
        if (part.headerSent < part.header.size()) {
            written = std::min(limit, part.header.size() - part.headerSent);
            std::memcpy(buffer, part.header.data() + part.headerSent, written);
            part.headerSent += written;
        } else if (!part.isFile()) {
            written = size_t(std::min<uint64_t>(limit, part.data.size() - part.dataSent));
            std::memcpy(buffer, part.data.data() + part.dataSent, written);
            part.dataSent += written;
        } else if (part.dataSent < part.fileLength) {
            // Limited to the announced length, so bytes added to the file since then are not sent.
            const size_t want = size_t(std::min<uint64_t>(limit, part.fileLength - part.dataSent));
            // pread is given the position each time, so dataSent alone tells how far the file has
            // got. The loop repeats a read that a signal interrupted.
            ssize_t got;
            do
                got = ::pread(part.fd, buffer, want, off_t(part.fileOffset + part.dataSent));
            while (got < 0 && errno == EINTR);
            if (got < 0) {
                fail(SHARE_ERROR(StreamError, (FormatString("read({}, , {}) failed, {}") % part.fd % want %
                                               Logger::formatErrno(errno)).str()));
                callProgress();
                return 0;
            }
            if (got == 0) {
                // The file became shorter than the length announced for it: sending what is there
                // as a complete body would store a damaged file on the service.
                fail(SHARE_ERROR(StreamError, (FormatString("File ended {} bytes before its announced length") %
                                               (part.fileLength - part.dataSent)).str()));
                callProgress();
                return 0;
            }
            // Fewer bytes than wanted are no error: the next call goes on from the new dataSent.
            written = size_t(got);
            part.dataSent += written;
        }
        // Moves on together with the last byte, so the next call starts at the next part. A form
        // part without data is left right after its header.
        if (part.headerSent == part.header.size() && part.dataSent == part.dataLength())
            ++m_currentPart;
        // Returning 0 here would look like the end of the body while parts are still waiting.
        if (written == 0 && m_currentPart < m_parts.size())
            return read(buffer, capacity); // an empty part: go on with the next
    }
    if (written == 0) {
        // With room for 20 bytes a call, the 44 bytes go out as 20, 20 and 4.
        if (m_type == Multipart && m_closingSent < m_closingDelimiter.size()) {
            written = std::min(limit, m_closingDelimiter.size() - m_closingSent);
            std::memcpy(buffer, m_closingDelimiter.data() + m_closingSent, written);
            m_closingSent += written;
        } else {
            // A raw stream finds its end here, one call after its last byte, and reports progress
            // once more with Eof set.
            m_lastError = ShareError(ShareError::Eof, m_type == Multipart ? "All data has been sent" : "At end",
                                     {}, __FILE__, __LINE__, __func__);
            SHARE_LOG(Info, kLogFile, "End of file: %s", (FormatString("{}") % m_lastError).str().c_str());
            callProgress();
            return 0;
        }
    }
    m_bytesSent += written;
    // A multipart stream is marked as ended along with its last bytes: the callback gets the final
    // percentage and Eof in one report, while the caller still receives the count of these bytes.
    if (m_type == Multipart && m_closingSent == m_closingDelimiter.size()) {
        m_lastError = ShareError(ShareError::Eof, "All data has been sent", {}, __FILE__, __LINE__, __func__);
        SHARE_LOG(Info, kLogFile, "End of file: %s", (FormatString("{}") % m_lastError).str().c_str());
    }
    callProgress();
    return written;
}

} // namespace zelkcore
