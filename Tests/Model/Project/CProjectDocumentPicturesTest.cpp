// The pictures of an opened document: a plan picture or a piece's plan symbol whose header claims
// more pixels than may be held is left out without being decoded.
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CZippedXmlSerializer.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/MemoryBoundChild.h"
#include "Tests/Support/PngClaiming.h"
#include "Tests/Support/SavedDocuments.h"
#include "Tests/Support/TemporaryFolder.h"

#include <OgreMeshManager.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

using DocumentPictures = EngineSuite;

// The file's bytes imported into the picture resources; the name they are found under.
std::string importedPicture(const TemporaryFolder& folder, const std::string& name, const std::string& bytes) {
    const std::string path = (folder.path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return CResourceLocator::importResourceFile(path, 2);
}

// A piece with a model the engine holds, so that its plan symbol is what it shows.
CObjPointer<CProduct> pieceWithSymbol(CBuildingStorey* storey, const std::string& mesh) {
    CObjPointer<CFurniture> piece(new CFurniture(storey, true));
    CRepresentation* model = piece->createRepresentation(MODEL_VIEW, 1.0f);
    model->getItems().front()->setName(mesh);
    piece->createRepresentation(PLAN_VIEW, 0.01f)->changeItemType(ERIT_Image, 0);
    return CObjPointer<CProduct>(piece.get());
}

// A document whose picture claims 60000 x 60000 pixels opens without it, within a bound far below
// what its pixels would take, and names it once as refused; a picture within the limits beside it
// still shows.
TEST_F(DocumentPictures, aPictureClaimingTooManyPixelsIsLeftOutAndNamedOnceAndTheDocumentOpens) {
    TemporaryFolder folder;
    CXImage pixels;
    pixels.attachNativeImage(CXPixelBuffer::create(8, 8));
    const std::string small = importedPicture(folder, "small.png", bytesOf(pixels.PNGRepresentation()));
    const std::string huge = importedPicture(folder, "huge.png", pngClaiming(60000, 60000));
    ASSERT_FALSE(small.empty());
    ASSERT_FALSE(huge.empty());
    const std::string mesh = "document-pictures.mesh";
    {
        CXOgreLockGuard lock;
        Ogre::MeshManager::getSingleton().createManual(mesh, "General");
    }
    enum Holder { PlanPicture, PieceSymbol };
    for (const Holder holder : {PlanPicture, PieceSymbol}) {
        SCOPED_TRACE(holder == PlanPicture ? "plan picture" : "piece symbol");
        auto project = std::make_unique<CProject>(nullptr);
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        for (const std::string& name : {small, huge}) {
            CObjPointer<CProduct> product;
            if (holder == PlanPicture) {
                product = CObjPointer<CProduct>(new CImage(storey, true));
                product->createRepresentation(PLAN_VIEW, 0.01f)->insertItemAt(CRepresentItem::create(ERIT_Image), 0);
            } else {
                product = pieceWithSymbol(storey, mesh);
            }
            product->getRepresentations().getFirstRepresentation(PLAN_VIEW)->getItems().front()->setName(name);
            storey->addProduct(product.get());
        }
        const std::string text = documentOf(*project);
        ASSERT_NE(text.find(huge), std::string::npos);
        CXPictureLimits::takeRefused();
        const ChildOutcome outcome = runWithinAddedMemory(size_t(500) << 20, [&] {
            CObjPointer<CRootSerializer> reader = CZippedXmlSerializer::createDocumentReader(
                CXData::dataWithBytes(text.data(), text.size()), CRootSerializer::SM_Reader);
            CProject read(nullptr);
            if (!reader || !read.loadDocument(*reader) || read.isCorrupted())
                return false;
            read.afterLoadEvent(IfcGeometricProjectionEnum(0));
            std::vector<std::string> shown;
            CBuildingStorey* opened = read.getCurrentBuildingStorey();
            for (const auto* list : {&opened->getProducts(), &opened->getAuxiliaryProducts()})
                for (const auto& product : *list)
                    if (const CRepresentation* plan = product->getRepresentations().getFirstRepresentation(PLAN_VIEW))
                        for (const auto& item : plan->getItems())
                            if (item->getRepresentType() == ERIT_Image && item->isLoaded())
                                shown.push_back(item->getName());
            return shown == std::vector<std::string>{small} && CXPictureLimits::takeRefused() == std::vector<std::string>{huge};
        });
        EXPECT_EQ(outcome, ChildOutcome::True);
    }
    CXOgreLockGuard lock;
    Ogre::MeshManager::getSingleton().remove(mesh, "General");
}

} // namespace
} // namespace quillotest
