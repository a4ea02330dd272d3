#pragma once

#include "Plugins/social-nets-uploader/SocialNetService.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

// The one object through which the application uploads to web services: at most one service
// object per web service, one progress function for all of them. Everything runs on the main
// thread.
class SocialNetsUploader {
public:
    using ProgressFunction = std::function<bool(SocialNetService::ProgressInfo&)>;
    using ServiceFunction = std::function<bool(std::shared_ptr<SocialNetService>&)>;

    static std::shared_ptr<SocialNetsUploader> create();

    virtual ~SocialNetsUploader() = default;
    // Makes a fresh service object for `service` (after storing the tokens of the one it replaces).
    virtual void addService(OAuth::Service service) = 0;
    // In ascending service number, until the function answers false.
    virtual void doForEachService(const ServiceFunction& function) = 0;
    // Starts an upload of the file; true when the service took it. A false from the progress
    // function cancels the upload.
    virtual bool uploadTo(OAuth::Service service, const std::string& path, const std::string& title,
                          const std::string& description, SocialNetService::Privacy privacy,
                          const std::vector<std::string>& tags, const ProgressFunction& progress) = 0;
    virtual bool resume(OAuth::Service service) = 0;
    virtual void cancel(OAuth::Service service) = 0;
    virtual void setProgress(const ProgressFunction& progress) = 0;
    virtual std::string getResponseBody(OAuth::Service service) = 0;

    // The MIME type of the file's extension (in any case), empty for one no service takes.
    static std::string mimeTypeOfFile(const std::string& path);
};

} // namespace zelkcore
