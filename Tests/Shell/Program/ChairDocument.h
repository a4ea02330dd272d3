#pragma once

#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Library/LibraryMeshFiles.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace quillotest {

// A document of one chair, a 60 × 40 × 90 cm box made as `mesh`, at (-1, 0.5) m on the plan shown
// alone at zoom 1 about the origin, credited to `detailsURL` when one is given; written zipped as
// `fileName` in the folder. The path, or an empty one (and the test's failure).
inline std::string writeChairDocument(const TemporaryFolder& folder, const char* mesh, const std::string& fileName,
                                      const std::string& detailsURL = std::string()) {
    using namespace zelkcore;
    writeMeshFile(mesh, boxData({-0.3f, -0.2f, 0.0f}, {0.3f, 0.2f, 0.9f}), true);
    CProject project(nullptr);
    showPlanAloneAtZoomOne(project, CXPoint(0, 0));
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CFurniture> chair = CFurniture::create(storey, mesh, CPlacement(), "shared_square.svg", 1.0f, true);
    if (!chair) {
        ADD_FAILURE() << "no chair";
        return std::string();
    }
    storey->addProduct(chair.get());
    chair->moveTo(Ogre::Vector3(-1.0f, 0.5f, 0.0f), false);
    if (!detailsURL.empty())
        chair->setDetailsURL(detailsURL);
    return writeZippedDocument(project, (folder.path() / fileName).string());
}

} // namespace quillotest
