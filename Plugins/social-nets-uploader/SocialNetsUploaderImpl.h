/*
 * Declares the uploader that holds the service objects by number and forwards calls to them. The
 * static callback given to each upload gets the uploader back as its context and reads the one
 * progress function kept here. Both fields are used without a lock.
 */
#pragma once

#include "Plugins/social-nets-uploader/SocialNetsUploader.h"

#include <map>

namespace zelkcore {

class SocialNetsUploaderImpl : public SocialNetsUploader {
public:
    void addService(OAuth::Service service) override;
    void doForEachService(const ServiceFunction& function) override;
    bool uploadTo(OAuth::Service service, const std::string& path, const std::string& title,
                  const std::string& description, SocialNetService::Privacy privacy,
                  const std::vector<std::string>& tags, const ProgressFunction& progress) override;
    bool resume(OAuth::Service service) override;
    void cancel(OAuth::Service service) override;
    void setProgress(const ProgressFunction& progress) override { m_progress = progress; }
    std::string getResponseBody(OAuth::Service service) override;

    // Logs the record and hands it to the progress function; without one it answers Continue.
    static SocialNetService::ProgressAction uploadProgressCallback(void* self, SocialNetService::ProgressInfo& info);

private:
    // Ordered by service number, which gives doForEachService its ascending order.
    std::map<OAuth::Service, std::shared_ptr<SocialNetService>> m_services;
    ProgressFunction m_progress;
};

} // namespace zelkcore
