#pragma once

#include <memory>
#include <string>

namespace zelkcore {

class CXData;

// Gives a written document file or package folder the icon made from its thumbnail. The
// application shell hands in a service that can draw icons; this one cannot, so it succeeds only
// when there is nothing to do (no thumbnail).
class CXFileIconService {
public:
    virtual ~CXFileIconService();

    // `thumbnail` is a JPEG image or null; `isPackage` tells a package folder from a zip file.
    virtual bool setIconToPath(const std::string& path, const std::shared_ptr<CXData>& thumbnail, bool isPackage);
};

} // namespace zelkcore
