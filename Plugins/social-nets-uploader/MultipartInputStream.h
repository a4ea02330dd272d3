#pragma once

#include "Plugins/social-nets-uploader/ShareError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace zelkcore {

// The body of one upload request, produced piece by piece so that a large video is never held in
// memory: a multipart body (text fields and files as form-data parts between boundary lines) or
// a raw body (the bytes of one file). The HTTP link pulls it with `read`.
class MultipartInputStream {
public:
    enum Type : int32_t { Multipart = 0, RawStream = 1 };

    struct ProgressInfo {
        ShareError error;
        float progress = 0.0f; // percent of the body handed out
    };
    using ProgressCallback = void (*)(void* context, const ProgressInfo& info);

    // The largest piece one `read` hands out.
    static constexpr size_t kPieceSize = 32768;

    // A new stream; the caller checks `getLastError()` right after.
    static std::shared_ptr<MultipartInputStream> create(Type type);

    virtual ~MultipartInputStream() = default;
    virtual Type getType() const = 0;
    virtual void setProgress(ProgressCallback callback, void* context) = 0;
    // "multipart/mixed, boundary=\"B\"\r\n"; the services send "multipart/form-data; boundary=" and
    // the boundary instead.
    virtual std::string contentType() const = 0;
    // 36 upper-case hexadecimal digits and hyphens, new for every stream.
    virtual std::string getBoundary() const = 0;
    virtual ShareError getLastError() const = 0;
    // A raw part with the bytes of `data`.
    virtual ShareError addStringData(const std::string& data) = 0;
    // A form field; an empty content type becomes "text/plain".
    virtual ShareError addStringData(const std::string& data, const std::string& name,
                                     const std::string& contentType) = 0;
    // A raw file part (raw streams only).
    virtual ShareError addFileData(const std::string& path) = 0;
    // A raw file part of the bytes from `from` to the file's end (raw streams only): the rest of
    // an interrupted upload.
    virtual ShareError addFileDataFrom(const std::string& path, uint64_t from) = 0;
    // A form file part (multipart streams only); an empty MIME type becomes
    // "application/octet-stream".
    virtual ShareError addFileData(const std::string& path, const std::string& name, const std::string& mimeType) = 0;
    // The whole body's length in bytes.
    virtual uint64_t size() const = 0;
    // Copies the next piece (at most kPieceSize and `capacity` bytes) into `buffer` and reports the
    // progress. 0 ends the body: `getLastError()` is then `Eof` for a complete body and a failure
    // otherwise. Once the body has ended nothing more is handed out or reported.
    virtual size_t read(char* buffer, size_t capacity) = 0;
};

std::ostream& operator<<(std::ostream& stream, MultipartInputStream::Type type);

} // namespace zelkcore
