/*
 * Keeps one service object per service number and routes uploads, resumes, cancels and response
 * queries to it. An upload hands the service its file, MIME type and text parameters, with a
 * static callback and this object as its context. Progress records come back through that
 * callback, are logged and go on to the caller's function. That function is a single shared
 * member, so a new upload or setProgress replaces it for all services. A service must be added
 * first: calls for an absent one answer false or an empty string, or do nothing.
 */
#include "Plugins/social-nets-uploader/SocialNetsUploaderImpl.h"

#include "Plugins/social-nets-uploader/Logger.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXStringFunctions.h"
#include "Core/Foundation/Text/FormatString.h"

#include <cctype>

namespace zelkcore {

namespace {

const char kLogFile[] = "SocialNetsUploader";

} // namespace

std::shared_ptr<SocialNetsUploader> SocialNetsUploader::create() { return std::make_shared<SocialNetsUploaderImpl>(); }

// The file kinds the services take, by extension.
std::string SocialNetsUploader::mimeTypeOfFile(const std::string& path) {
    // Keys must stay in lower case, because the extension is lowered before the lookup: "MOV"
    // becomes "mov" and gives video/quicktime.
    static const std::map<std::string, std::string> kTypes = {
        {"jpg", "image/jpeg"},      {"jpeg", "image/jpeg"},     {"png", "image/png"},         {"gif", "image/gif"},
        {"mov", "video/quicktime"}, {"mp4", "video/mp4"},       {"m4v", "video/x-m4v"},       {"avi", "video/x-msvideo"},
        {"wmv", "video/x-ms-wmv"},  {"flv", "video/x-flv"},     {"3gp", "video/3gpp"},
    };
    std::string extension = getExtension(path);
    // The cast matters: tolower is undefined for negative values other than EOF, and a plain char
    // can hold them.
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const auto found = kTypes.find(extension);
    return found == kTypes.end() ? std::string() : found->second;
}

void SocialNetsUploaderImpl::addService(OAuth::Service service) {
    // Zero stands for no service; uploadProgressCallback logs that number for a record that names
    // none.
    if (service == 0)
        return;
    const auto held = m_services.find(service);
    if (held != m_services.end() && held->second)
        held->second->writeAccessTokensToKeychain();
    std::shared_ptr<SocialNetService> made = SocialNetService::create(service, CXSettings::getBaseApplicationName());
    // When no object could be made, the one held before stays in place and no empty entry is
    // added.
    if (made)
        m_services[service] = made;
}

void SocialNetsUploaderImpl::doForEachService(const ServiceFunction& function) {
    // The function gets the map's own pointer by reference and could replace or reset it, which is
    // one reason the other methods test for a null entry as well as a missing one.
    for (auto& [number, service] : m_services)
        if (!function(service))
            return;
}

bool SocialNetsUploaderImpl::uploadTo(OAuth::Service service, const std::string& path, const std::string& title,
                                      const std::string& description, SocialNetService::Privacy privacy,
                                      const std::vector<std::string>& tags, const ProgressFunction& progress) {
    const auto held = m_services.find(service);
    if (held == m_services.end() || !held->second)
        return false;
    // Set before the upload starts, so a report that arrives while uploadFile is still running
    // already finds it.
    m_progress = progress;
    // The tags "a" and "b" travel as "a,b"; the YouTube service splits them at the commas again.
    const SocialNetService::StringMap params = {
        {"title", title}, {"description", description}, {"tags", joinString(tags, ',')}};
    // The context is a plain pointer, so this object must exist for as long as the service can
    // call back.
    const ShareError error = held->second->uploadFile(path, mimeTypeOfFile(path), params, privacy,
                                                      &SocialNetsUploaderImpl::uploadProgressCallback, this);
    // A refusal leaves no progress function behind; records that come later are only logged.
    if (error.code != ShareError::Success) {
        SHARE_LOG(Error, kLogFile, "Can't upload file: error: %s\n", error.message.c_str());
        m_progress = nullptr;
        return false;
    }
    return true;
}

bool SocialNetsUploaderImpl::resume(OAuth::Service service) {
    const auto held = m_services.find(service);
    if (held == m_services.end() || !held->second)
        return false;
    // The progress function stays as it is, so a resumed upload reports to the same caller.
    const ShareError error = held->second->resumeUpload();
    if (error.code != ShareError::Success) {
        SHARE_LOG(Error, kLogFile, "%s",
                  (FormatString("Can't resume service: {}, error: {}") % service % error).str().c_str());
        return false;
    }
    return true;
}

void SocialNetsUploaderImpl::cancel(OAuth::Service service) {
    const auto held = m_services.find(service);
    if (held != m_services.end() && held->second)
        held->second->cancelUpload();
}

std::string SocialNetsUploaderImpl::getResponseBody(OAuth::Service service) {
    const auto held = m_services.find(service);
    return held != m_services.end() && held->second ? held->second->getResposeBody() : std::string();
}

SocialNetService::ProgressAction SocialNetsUploaderImpl::uploadProgressCallback(void* self,
                                                                                SocialNetService::ProgressInfo& info) {
    auto* uploader = static_cast<SocialNetsUploaderImpl*>(self);
    const OAuth::Service service = info.service ? info.service->getType() : OAuth::Service(0);
    // Success alone does not mean uploaded: a step on the way, such as a received token, reports
    // Success too, so the state must also be Done. Everything that is neither that nor a failure
    // is logged as progress.
    if (info.error.code != ShareError::InProgress && info.error.code != ShareError::Success)
        SHARE_LOG(Error, kLogFile, "%s",
                  (FormatString("{}: upload failed, error: {}, state: {}") % service % info.error % info.state)
                      .str()
                      .c_str());
    else if (info.error.code == ShareError::Success && info.state == SocialNetService::Done)
        SHARE_LOG(Info, kLogFile, "%s", (FormatString("{}: uploaded!") % service).str().c_str());
    else
        SHARE_LOG(Log, kLogFile, "%s",
                  (FormatString("{}: upload state: {}, progress: {}") % service % info.state % info.progress)
                      .str()
                      .c_str());
    if (!uploader->m_progress)
        return SocialNetService::Continue;
    return uploader->m_progress(info) ? SocialNetService::Continue : SocialNetService::Cancel;
}

} // namespace zelkcore
