#pragma once

#include "Platform/FbxSdk/FbxRecords.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace zelkcore {

// Reads FBX files (binary or text, version 7.1 and later) into plain records. Node visibility,
// line geometry and animation are not read. Every failure answers false with a reason, and
// leaves no written file behind. The file's structure is checked here before the parsing library
// sees it.
class CFbxReader {
public:
    // Larger files are refused before they are read.
    static constexpr uint64_t kMaxFileSize = 512ull * 1024 * 1024;

    struct Options {
        // Where embedded textures are written, under safe base names; empty: they are not.
        std::string textureFolder;
        // Runs the parsing library's part of a read of the file's bytes where a fault of the
        // library cannot harm the caller (readerAnswer, made there), and hands back its answer;
        // false, with a reason in `error` or none, when no answer came. The checks before the
        // library and the writing of embedded textures stay with the caller. Unset: the library
        // runs here.
        std::function<bool(const void* data, size_t size, std::string& answer, std::string& error)> isolate;
    };

    static bool readFile(const std::string& path, const Options& options, FbxSceneRecord& scene,
                         std::string& error);
    static bool readMemory(const void* data, size_t size, const Options& options, FbxSceneRecord& scene,
                           std::string& error);

    // The parsing library's part of a read of the bytes, as the bytes that `isolate` hands back.
    static std::string readerAnswer(const void* data, size_t size, const Options& options);

    // Whether the bytes begin like an FBX file of a version that is read.
    static bool looksLikeSupportedFbx(const void* data, size_t size, std::string& error);
    // A file name of letters, digits, '-' and '_', then a dot and the extension (without its dot),
    // at most 64 characters; never empty, never beginning with a dot.
    static std::string safeBaseName(const std::string& name, const std::string& extension);
};

} // namespace zelkcore
