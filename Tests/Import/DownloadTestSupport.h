/*
 * Shared helpers for tests of downloads and import tasks: they run the main loop until something
 * has happened, write and read files, and record what the downloader reports. A test typically
 * hands a recorder to the code it tests, then calls runMainLoopUntil with the recorder's ended
 * state as the condition. The functions are inline so that several test sources can include the
 * header.
 */
#pragma once

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXRunLoop.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Import/CBackgroundDownloaderAttachDelegate.h"
#include "Core/Import/CBackgroundDownloaderDelegate.h"
#include "Core/Import/CDownloadTask.h"
#include "Core/Import/CImportTask.h"
#include "Core/Serialization/CRootSerializer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace quillotest {

// Runs the core's main loop until `done` or the time-out; false on time-out.
inline bool runMainLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    // The cast is unchecked, so this works only while the main loop is a CXSimpleRunLoop.
    auto& loop = static_cast<zelkcore::CXSimpleRunLoop&>(zelkcore::CXRunLoop::main());
    return loop.runUntil(done, timeout);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Bytes that no shift of themselves repeats, so that a piece in the wrong place shows.
inline std::string patternedBytes(size_t count) {
    // The fixed seed gives the same bytes on every call, so a test can rebuild the expected
    // content from its size alone. A shorter result is the beginning of a longer one.
    std::mt19937 random(7);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = char(random() & 0xff);
    return bytes;
}

// A task file as the program writes it, with the document version given (0: the current one).
inline void writeTaskFile(const std::filesystem::path& folder, int type, int state, unsigned version = 0,
                          const std::string& url = "https://127.0.0.1:1/m.obj", const std::string& guid = "{T}",
                          const std::string& fileName = "m.obj") {
    using namespace zelkcore;
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Default, 0);
    // ASSERT returns from this helper only: the test is marked failed, but the caller carries on
    // without a task file.
    ASSERT_TRUE(writer);
    writer->storeValue("type", type);
    writer->storeValue("guid", guid);
    writer->storeValue("url", url);
    writer->storeValue("fileName", fileName);
    writer->storeValue("state", state);
    writer->storeValue("diagnosticMessage", "");
    std::shared_ptr<CXData> data = writer->writeDocumentToData();
    ASSERT_TRUE(data);
    std::string text(static_cast<const char*>(data->bytes()), data->length());
    // The pattern allows one to four characters that are not digits between the name and the
    // number, so both `serializeVersion="12"` and `serializeVersion: 12` match. Only the captured
    // digits are replaced, and the new number may be longer or shorter.
    if (version) {
        std::smatch found;
        ASSERT_TRUE(std::regex_search(text, found, std::regex("serializeVersion\\D{1,4}(\\d+)"))) << text;
        text.replace(size_t(found.position(1)), size_t(found.length(1)), std::to_string(version));
    }
    writeBytes(folder / CImportTask::mTaskInfoFileName, text);
}

// What a transfer told its listener.
struct RecordingDelegate : zelkcore::CBackgroundDownloaderDelegate {
    std::vector<std::pair<uint64_t, uint64_t>> progressed;
    std::string delivered;
    // Counted and not just flagged, so a report that comes twice shows.
    int errors = 0, cancels = 0;
    void progress(uint64_t written, uint64_t expected) override { progressed.emplace_back(written, expected); }
    void completed(const std::string& path, std::shared_ptr<zelkcore::BackgoundTaskInfo>) override { delivered = path; }
    void error() override { ++errors; }
    void canceled() override { ++cancels; }
    // True after any of the three endings. An empty delivered path does not count as one.
    bool ended() const { return !delivered.empty() || errors || cancels; }
};

// Claims the transfers found at start when `claim` says so.
struct RecordingAttacher : zelkcore::CBackgroundDownloaderAttachDelegate {
    // Left unset, no transfer is claimed.
    std::function<bool(const std::shared_ptr<zelkcore::CDownloadTask>&)> claim;
    std::vector<std::shared_ptr<zelkcore::CDownloadTask>> offered;
    bool ended = false;
    bool attachTask(std::shared_ptr<zelkcore::CDownloadTask> task) override {
        // Recorded before `claim` is asked, so refused transfers are listed too. The shared
        // pointers keep the tasks alive as long as the recorder.
        offered.push_back(task);
        return claim && claim(task);
    }
    void attachingDidEnd() override { ended = true; }
};

} // namespace quillotest
