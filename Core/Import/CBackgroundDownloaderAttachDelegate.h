#pragma once

#include <memory>

namespace zelkcore {

class CDownloadTask;

// Claims the transfers that the downloader finds when it starts. Main thread only.
class CBackgroundDownloaderAttachDelegate {
public:
    virtual ~CBackgroundDownloaderAttachDelegate() = default;
    // False refuses the transfer: the downloader then cancels and forgets it.
    virtual bool attachTask(std::shared_ptr<CDownloadTask> task) = 0;
    virtual void attachingDidEnd() = 0;
};

} // namespace zelkcore
