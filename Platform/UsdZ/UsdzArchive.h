#pragma once

#include <cstdint>
#include <string>

namespace usdz {

// A zip archive as the USDZ package wants it: every entry stored, file names in UTF-8 (flag
// 0x800), no dates, no comment, and each entry's data starting at a multiple of 64 bytes from the
// start of the file, reached by zero bytes in the entry's local extra field.
class UsdzArchive {
public:
    static constexpr uint64_t kAlignment = 64;

    UsdzArchive();
    ~UsdzArchive();
    UsdzArchive(const UsdzArchive&) = delete;
    UsdzArchive& operator=(const UsdzArchive&) = delete;

    // Creates (or truncates) the file.
    bool open(const std::string& path);
    // The file's bytes as one entry; an empty name, a missing, unreadable or empty file fails.
    bool addFile(const std::string& sourcePath, const std::string& entryName);
    bool addData(const void* data, size_t size, const std::string& entryName);
    // Writes the central directory; false when that or any earlier step failed.
    bool close();

    // The number of zero bytes the local extra field needs for a header at `headerOffset` with
    // a name of `nameLength` bytes.
    static uint16_t paddingFor(uint64_t headerOffset, size_t nameLength);

    struct Stream;

private:
    void* m_zip = nullptr;
    Stream* m_stream = nullptr;
    bool m_failed = false;
};

} // namespace usdz
