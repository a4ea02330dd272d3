#include "Core/Import/CDownloadTask.h"

#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Import/CBackgroundDownloader.h"

#include <pugixml.hpp>

#include <sstream>

namespace zelkcore {

namespace {

bool readCount(const pugi::xml_node& node, const char* name, uint64_t& value) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return true;
    const std::string text = attribute.value();
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    try {
        value = std::stoull(text);
    } catch (const std::exception&) {
        return false;
    }
    return value <= CBackgroundDownloader::kMaxBodySize;
}

} // namespace

std::string CDownloadTask::writeRecord(const Record& record) {
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("transfer");
    node.append_attribute("guid") = record.guid.c_str();
    node.append_attribute("url") = record.url.c_str();
    node.append_attribute("partial") = record.partialName.c_str();
    node.append_attribute("bytes") = std::to_string(record.bytes).c_str();
    node.append_attribute("expected") = std::to_string(record.expected).c_str();
    node.append_attribute("etag") = record.etag.c_str();
    node.append_attribute("lastModified") = record.lastModified.c_str();
    node.append_attribute("name") = record.suggestedName.c_str();
    if (!record.modelId.empty())
        node.append_attribute("modelId") = record.modelId.c_str();
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return out.str();
}

bool CDownloadTask::readRecord(const std::string& text, Record& record) {
    pugi::xml_document document;
    if (text.empty() || text.size() > 64 * 1024 || !document.load_buffer(text.data(), text.size()))
        return false;
    const pugi::xml_node node = document.child("transfer");
    if (!node)
        return false;
    Record read;
    read.guid = node.attribute("guid").value();
    read.url = node.attribute("url").value();
    read.partialName = node.attribute("partial").value();
    read.etag = node.attribute("etag").value();
    read.lastModified = node.attribute("lastModified").value();
    read.suggestedName = node.attribute("name").value();
    read.modelId = node.attribute("modelId").value();
    if (!readCount(node, "bytes", read.bytes) || !readCount(node, "expected", read.expected))
        return false;
    // The partial file must lie in the record's own folder.
    if (read.guid.empty() || read.url.empty() || read.partialName.empty() ||
        CBackgroundDownloader::safeFileName(read.partialName) != read.partialName ||
        read.partialName == kRecordFileName)
        return false;
    record = std::move(read);
    return true;
}

CDownloadTask::CDownloadTask(CBackgroundDownloader* downloader, const std::string& folder, const Record& record,
                             State state, Ending ending)
    : m_downloader(downloader), m_folder(folder), m_record(record), m_state(state), m_ending(ending) {}

CDownloadTask::~CDownloadTask() = default;

bool CDownloadTask::isSuccessfullyCompleted(bool& noError) const {
    if (!isCompleted())
        return false;
    noError = m_ending == Ending::None;
    return true;
}

std::string CDownloadTask::getUrl() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_record.url;
}

std::string CDownloadTask::getGuid() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_record.guid;
}

CDownloadTask::Record CDownloadTask::getRecord() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_record;
}

std::string CDownloadTask::getPartialPath() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return CXFileManager::stringByAppendingPathComponent(m_folder, m_record.partialName);
}

std::string CDownloadTask::getRecordPath() const {
    return CXFileManager::stringByAppendingPathComponent(m_folder, kRecordFileName);
}

void CDownloadTask::setState(State state, Ending ending) {
    m_ending = ending;
    m_state = state;
}

void CDownloadTask::updateRecord(const Record& record) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_record = record;
}

bool CDownloadTask::saveRecord() const {
    const std::string text = writeRecord(getRecord());
    if (!CXFileManager::directoryExistsAtPath(m_folder) && !CXFileManager::createDirectoryAtPath(m_folder, true))
        return false;
    return CXFileManager::writeToFileAtomically(getRecordPath().c_str(), text.data(), text.size());
}

void CDownloadTask::removeFiles() const {
    CXFileManager::removeItemAtPath(getPartialPath());
    CXFileManager::removeItemAtPath(getRecordPath());
}

void CDownloadTask::suspend() {
    if (m_downloader && isRunning())
        m_downloader->stopTransfer(shared_from_this(), false);
}

void CDownloadTask::resume() {
    if (m_downloader && isSuspended())
        m_downloader->startTransfer(shared_from_this());
}

void CDownloadTask::cancel() {
    if (isCompleted()) {
        if (m_ending == Ending::Interrupted) {
            removeFiles();
            m_ending = Ending::CanceledByUser;
        }
        return;
    }
    if (m_downloader)
        m_downloader->stopTransfer(shared_from_this(), true);
    else {
        removeFiles();
        setState(State::Completed, Ending::CanceledByUser);
    }
}

} // namespace zelkcore
