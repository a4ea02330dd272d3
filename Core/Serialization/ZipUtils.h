#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CXData;

// Gzip data as the document forms keep meshes, and the unpacking of zip files into a folder.
class ZipUtils {
public:
    ZipUtils() = delete;

    // Limits of unzipFileToFolder(). An entry above the entry size, or one that inflates more than
    // the ratio times its compressed size (once it is above the ratio floor), is left out; an
    // archive with more entries or more bytes in all is refused before anything is written.
    static constexpr uint64_t kMaxEntrySize = 0x8000000;  // 128 MiB
    static constexpr uint64_t kMaxTotalSize = 0x80000000; // 2 GiB
    static constexpr uint64_t kMaxEntryCount = 100000;
    static constexpr uint64_t kMaxCompressionRatio = 500;
    static constexpr uint64_t kCompressionRatioFloor = 0x100000; // 1 MiB

    // True when there are more than 17 bytes and they begin with 1F 8B.
    static bool hasGzipHeader(const std::shared_ptr<CXData>& data);
    static bool hasGzipHeader(const void* bytes, unsigned long length);

    // zlib's compression levels: its highest, and its default, whose files are a few tenths of a
    // percent larger and take a fraction of the time.
    static constexpr int kHighestCompression = 9;
    static constexpr int kDefaultCompression = -1;

    // The bytes gzip-compressed at the level (0 to 9, or the default), the highest unless given;
    // null on failure. No bytes give a valid gzip stream of an empty file.
    static std::shared_ptr<CXData> gzipData(const std::shared_ptr<CXData>& data);
    static std::shared_ptr<CXData> gzipData(const void* bytes, unsigned long length, int level = kHighestCompression);
    // The uncompressed bytes of one gzip stream; null for data that is not gzip, is damaged or
    // would inflate beyond `limit` bytes.
    static std::shared_ptr<CXData> gunzipData(const std::shared_ptr<CXData>& data, size_t limit = kMaxEntrySize);

    // Extracts every file entry of the zip into the folder, appending each extracted entry name to
    // `names` when it is given. Entries whose names are absolute or hold a ".." component, which
    // would land outside the folder, are left out, as are symbolic links, entries over the limits
    // above and entries whose data is damaged; the others are still extracted and the result is
    // then false. An archive whose entries share bytes of their data is refused before anything is
    // written. A file that cannot be written ends the walk with false; each refusal is logged with
    // the entry's name.
    static bool unzipFileToFolder(const std::string& zipPath, const std::string& folder,
                                  std::vector<std::string>* names);

    // Whether an entry of that name stays inside the folder it is extracted to.
    static bool isSafeEntryName(const std::string& name);
};

} // namespace zelkcore
