/*
 * Holds the state of one upload body: the list of parts, how far each has been sent, and the
 * totals behind size and progress. A part carries its rendered header and either its text or an
 * open file, and `read` moves the counters forward only, so a body can't be read twice.
 */
#pragma once

#include "Plugins/social-nets-uploader/MultipartInputStream.h"

#include <map>
#include <vector>

namespace zelkcore {

class MultipartInputStreamImpl : public MultipartInputStream {
public:
    explicit MultipartInputStreamImpl(Type type);
    ~MultipartInputStreamImpl() override;

    Type getType() const override { return m_type; }
    void setProgress(ProgressCallback callback, void* context) override;
    std::string contentType() const override { return m_contentType; }
    std::string getBoundary() const override { return m_boundary; }
    ShareError getLastError() const override { return m_lastError; }
    ShareError addStringData(const std::string& data) override;
    ShareError addStringData(const std::string& data, const std::string& name,
                             const std::string& contentType) override;
    ShareError addFileData(const std::string& path) override;
    ShareError addFileDataFrom(const std::string& path, uint64_t from) override;
    ShareError addFileData(const std::string& path, const std::string& name, const std::string& mimeType) override;
    uint64_t size() const override { return m_totalSize; }
    size_t read(char* buffer, size_t capacity) override;

private:
    enum AttachmentType { FormString = 1, FormFile = 2, RawString = 3, RawFile = 4 };

    // Handled through shared pointers, as a copy would close the same descriptor a second time.
    struct Attachment {
        ~Attachment();
        bool hasHeader() const { return kind == FormString || kind == FormFile; }
        bool isFile() const { return kind == FormFile || kind == RawFile; }
        // For a file this is the length noted when it was added, not its present one.
        uint64_t dataLength() const { return isFile() ? fileLength : data.size(); }
        uint64_t size() const { return header.size() + dataLength(); }

        AttachmentType kind = RawString;
        std::map<std::string, std::string> headers;
        std::string header;
        size_t headerSent = 0;
        std::string data;
        int fd = -1;
        uint64_t fileLength = 0;
        // Where the part begins in the file; dataSent counts from here.
        uint64_t fileOffset = 0;
        uint64_t dataSent = 0;
    };

    ShareError addFile(const std::string& path, const std::string& name, const std::string& mimeType, bool raw,
                       uint64_t from = 0);
    ShareError fail(ShareError error);
    void makeHeader(Attachment& part) const;
    void updateTotalSize();
    void callProgress() const;

    Type m_type;
    // Success while the stream is usable, Eof after a complete body, otherwise the first failure.
    ShareError m_lastError;
    ProgressCallback m_progress = nullptr;
    // Handed back to the callback as it is; it must stay valid while the stream is read.
    void* m_progressContext = nullptr;
    std::string m_contentType;
    std::string m_boundary;
    std::vector<std::shared_ptr<Attachment>> m_parts;
    // Equals m_parts.size() once the parts are sent.
    size_t m_currentPart = 0;
    std::string m_closingDelimiter;
    size_t m_closingSent = 0;
    uint64_t m_totalSize = 0;
    // Counts headers and the closing delimiter too, so it reaches m_totalSize at the end.
    uint64_t m_bytesSent = 0;
};

} // namespace zelkcore
