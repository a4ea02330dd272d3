#pragma once

#include "Core/Model/Products/CFallbackVisitor.h"

#include <vector>

namespace zelkcore {

class CCamera;
class CMovieTrack;
class CProduct;
class CProject;
class CUserCamera;

// The project's cameras and movie tracks in the order of the walk: the site's fixed views, the
// user's cameras and the movie tracks, each in its own list.
class CCameraMoviePtrCollectorVisitor : public CFallbackVisitor {
public:
    void fallbackVisit(CProduct* product, Flags flags) override;
    // Empties the lists and walks the whole project, auxiliary products included.
    void collect(CProject* project);

    std::vector<CCamera*> m_predefinedCameras;
    std::vector<CUserCamera*> m_userCameras;
    std::vector<CMovieTrack*> m_movieTracks;
};

} // namespace zelkcore
