#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CUserCamera.h"
#include "Tests/Model/Products/ProductDoubles.h"
#include "Tests/Support/MemorySerializer.h"

#include <OgreMath.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zelkcore;
using quillotest::MemorySerializer;

// What a reader of a document of an older version sees.
class OldDocument : public MemorySerializer {
public:
    OldDocument(uint32_t version, std::map<std::string, std::string> values)
        : MemorySerializer(SM_Reader, std::move(values)) {
        m_serializeVersion = version;
    }
};

TEST(CCamera, predefinedTypesAreLockedAndLookTheirWay) {
    struct Case {
        CCamera::ECameraDefType type;
        Ogre::Vector3 direction;
    };
    const Case cases[] = {
        {CCamera::ECDT_North, Ogre::Vector3::UNIT_Y},        {CCamera::ECDT_South, Ogre::Vector3::NEGATIVE_UNIT_Y},
        {CCamera::ECDT_East, Ogre::Vector3::UNIT_X},         {CCamera::ECDT_West, Ogre::Vector3::NEGATIVE_UNIT_X},
        {CCamera::ECDT_Top, Ogre::Vector3::NEGATIVE_UNIT_Z}, {CCamera::ECDT_Bottom, Ogre::Vector3::UNIT_Z},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CObjPointer<CCamera> camera(new CCamera(nullptr, c.type, true));
        EXPECT_TRUE(camera->isLocked());
        EXPECT_TRUE(camera->getViewDirection().positionEquals(c.direction, 1e-5f));
        // The up axis of the side views stays vertical.
        if (c.type <= CCamera::ECDT_West) {
            EXPECT_TRUE((camera->getDirection() * Ogre::Vector3::UNIT_Z).positionEquals(Ogre::Vector3::UNIT_Z, 1e-5f));
        }
    }
    CObjPointer<CCamera> user(new CCamera(nullptr, CCamera::ECDT_None, true));
    EXPECT_FALSE(user->isLocked());
    EXPECT_FALSE(user->isPredefined());
}

TEST(CCamera, storesItsTypeAndProjectionAndKeepsWhatADocumentLacks) {
    CObjPointer<CCamera> camera(new CCamera(nullptr, CCamera::ECDT_Top, true));
    AdditionalCameraParameters parameters;
    parameters.m_projectionType = 2;
    parameters.m_orthoHeight = 7.5f;
    camera->setCameraParameters(parameters);
    MemorySerializer writer(0);
    camera->serialize(writer);

    CObjPointer<CCamera> read(new CCamera(nullptr, CCamera::ECDT_None, true));
    MemorySerializer reader(CRootSerializer::SM_Reader, writer.values());
    read->serialize(reader);
    EXPECT_EQ(read->getCameraDefType(), CCamera::ECDT_Top);
    EXPECT_EQ(read->getCameraParameters().m_projectionType, 2);
    EXPECT_FLOAT_EQ(read->getCameraParameters().m_orthoHeight, 7.5f);

    auto damaged = writer.values();
    damaged[key_cameraFOV] = "nan";
    damaged.erase(key_cameraOrthoNearClip);
    damaged[key_cameraType] = "42";
    CObjPointer<CCamera> kept(new CCamera(nullptr, CCamera::ECDT_None, true));
    MemorySerializer damagedReader(CRootSerializer::SM_Reader, damaged);
    kept->serialize(damagedReader);
    EXPECT_EQ(kept->getCameraDefType(), CCamera::ECDT_None);
    EXPECT_FLOAT_EQ(kept->getCameraParameters().m_fovY, 1.0471976f);
    EXPECT_FLOAT_EQ(kept->getCameraParameters().m_orthoNearClip, 0.1f);
}

TEST(CCamera, uprightCamerasOfOldDocumentsTurnIntoTodaysFrame) {
    // An old camera looking along +X kept its up axis along +Y turned up to +Z.
    const Ogre::Quaternion old(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X);
    for (uint32_t version : {130u, 131u}) {
        SCOPED_TRACE(version);
        CObjPointer<CCamera> camera(new CCamera(nullptr, CCamera::ECDT_None, true));
        camera->orientTo(old);
        OldDocument reader(version, {});
        camera->serialize(reader);
        const Ogre::Vector3 up = camera->getDirection() * Ogre::Vector3::UNIT_Y;
        if (version == 130)
            EXPECT_NEAR(up.z, 0.0f, 1e-5f);
        else
            EXPECT_NEAR(up.z, 1.0f, 1e-5f);
    }
}

TEST(CSite, findsCamerasByExactNameAndKeepsThemWhereTheBoxIsEmpty) {
    CProject project(nullptr, CProject::SKY_None);
    CSite* site = project.getSite();
    CObjPointer<CCamera> first(new CCamera(site, CCamera::ECDT_None, true));
    first->setCustomName("Hall");
    site->addProduct(first.get());
    EXPECT_EQ(site->getCameraWithName("Hall"), first.get());
    EXPECT_EQ(site->getCameraWithName("hall"), nullptr);

    // Without terrain or buildings the site has no box, and the cameras stay.
    std::vector<Ogre::Vector3> before;
    for (const CCamera* camera : site->getCameras())
        before.push_back(camera->getLocation());
    site->updateDefCameras(nullptr);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(site->getCameras()[i]->getLocation(), before[i]);
}

TEST(CCamera, userCamerasTakeTheFirstFreeNumberOfTheSite) {
    CProject project(nullptr, CProject::SKY_None);
    CSite* site = project.getSite();
    for (int number : {1, 2}) {
        CObjPointer<CUserCamera> camera = CCamera::createUserCamera(site, Ogre::Vector3::ZERO);
        ASSERT_TRUE(camera);
        EXPECT_EQ(camera->getCustomName(), "User Camera " + std::to_string(number));
        site->addProduct(camera.get());
    }
    // The name of a camera that went is free again; the one after it stays taken.
    site->removeProduct(site->getCameraWithName("User Camera 1"));
    CObjPointer<CUserCamera> third = CCamera::createUserCamera(site, Ogre::Vector3(1, 2, 0));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->getCustomName(), "User Camera 1");
    EXPECT_EQ(third->getLocation(), Ogre::Vector3(1, 2, 0));
    EXPECT_TRUE(third->isKindOf(ECI_Camera));
    EXPECT_EQ(third->getClassId(), ECI_UserCamera);
    EXPECT_FALSE(third->isPredefined());
    EXPECT_FALSE(third->isLocked());
    EXPECT_FALSE(CCamera::createUserCamera(nullptr, Ogre::Vector3::ZERO));
}

// The lever of the plan symbol keeps its size on paper and on screen.
TEST(CCamera, userCameraLeversFollowThePlanScaleAndZoom) {
    CProject project(nullptr, CProject::SKY_None);
    CSite* site = project.getSite();
    CObjPointer<CUserCamera> camera = CCamera::createUserCamera(site, Ogre::Vector3::ZERO);
    site->addProduct(camera.get());
    CViewContext* plan = project.getViewContext(PLAN_VIEW);
    struct Case {
        float scale, zoom, length;
    };
    for (const Case c : {Case{0.01f, 1.0f, 2.0f}, Case{0.02f, 1.0f, 1.0f}, Case{0.01f, 4.0f, 0.5f},
                         Case{0.01f, 0.25f, 2.0f}}) {
        SCOPED_TRACE(c.zoom);
        plan->setTargetScale(c.scale);
        plan->setZoom(c.zoom);
        // As when the plan view's context changes.
        site->setViewContextForDependentProducts(plan);
        EXPECT_FLOAT_EQ(camera->getBaseLeverLength(), c.length);
    }
    // The 3D context does not size it.
    camera->setupViewContextEvent(project.getViewContext(MODEL_VIEW));
    EXPECT_FLOAT_EQ(camera->getBaseLeverLength(), 2.0f);
}

// The refresh's per-product passes are fallback visitors: a user camera must reach them like any
// camera, or its marks would never be cleared.
TEST(CCamera, userCamerasReachFallbackVisitors) {
    struct Counter : CFallbackVisitor {
        void fallbackVisit(CProduct*, Flags) override { ++visits; }
        int visits = 0;
    } counter;
    CObjPointer<CUserCamera> camera(new CUserCamera(nullptr, true));
    camera->visit(&counter, CVisitor::kVisitAlone);
    EXPECT_EQ(counter.visits, 1);
}

TEST(CSite, readingCompletesCompassesCamerasAndTerrain) {
    CProject project(nullptr, CProject::SKY_None);
    CSite* site = project.getSite();
    CViewContext* plan = project.getViewContext(PLAN_VIEW);
    const auto compasses = [site] {
        size_t count = 0;
        for (const auto& product : site->getAuxiliaryProducts())
            count += product && product->getClassId() == ECI_Compass;
        return count;
    };
    const auto predefined = [site] {
        size_t count = 0;
        for (const CCamera* camera : site->getCameras())
            count += camera->isPredefined();
        return count;
    };
    site->addProduct(CCompass::createCompass(site, CXPoint(3, 3), plan).get());
    CCompass* first = site->getCompass();
    ASSERT_EQ(compasses(), 2u);

    // A recent document keeps what it holds, and takes neither cameras nor terrain here.
    site->completeAfterReading(201, false, false);
    EXPECT_EQ(compasses(), 2u);
    EXPECT_EQ(predefined(), 5u);
    EXPECT_EQ(site->getTerrain(), nullptr);

    // An old one keeps only its first compass; the predefined cameras are replaced, not doubled.
    site->completeAfterReading(200, true, true);
    EXPECT_EQ(compasses(), 1u);
    EXPECT_EQ(site->getCompass(), first);
    EXPECT_EQ(predefined(), 5u);
    EXPECT_NE(site->getTerrain(), nullptr);

    // A site without a compass gets one for the plan.
    site->removeProduct(first);
    site->completeAfterReading(280, false, true);
    EXPECT_EQ(compasses(), 1u);
    EXPECT_EQ(predefined(), 5u);
}

// A product of the site that stands outside the storeys as a user camera does: it shows in the
// slices that hold its height.
class ExternalDouble : public quillotest::TestProduct {
public:
    ExternalDouble(CSpatialStructure* site, float z, bool picks) : TestProduct(site, ECI_UserCamera), m_picks(picks) {
        moveTo(Ogre::Vector3(0, 0, z), false);
    }
    void draw(CX2DContext*, CView2DBaseResourcer*) override { calls.push_back("draw"); }
    void drawSelection(CX2DContext*, CView2DBaseResourcer*, bool handles) override {
        calls.push_back(handles ? "selection with handles" : "selection");
    }
    bool pickXYProduct(const CXPoint&, float, CObjPointer<CProduct>& result, CView2DBaseResourcer*, CProduct*,
                       bool) override {
        calls.push_back("pick");
        if (m_picks)
            result = this;
        return m_picks;
    }

    bool m_picks;
    std::vector<std::string> calls;
};

TEST(CSite, externalProductsDrawAndPickInTheirSliceOnly) {
    CProject project(nullptr, CProject::SKY_None);
    CSite* site = project.getSite();
    CView2DBaseResourcer view(&project, project.getViewContext(PLAN_VIEW));
    CObjPointer<ExternalDouble> low(new ExternalDouble(site, 1.0f, false));
    CObjPointer<ExternalDouble> hidden(new ExternalDouble(site, 1.5f, false));
    CObjPointer<ExternalDouble> picked(new ExternalDouble(site, 2.0f, true));
    CObjPointer<ExternalDouble> high(new ExternalDouble(site, 9.0f, true));
    for (ExternalDouble* product : {low.get(), hidden.get(), picked.get(), high.get()})
        site->addAuxiliaryProduct(product);
    hidden->setVisible(false);

    site->drawExternalInSlice(nullptr, &view, false, 0.0f, 3.0f);
    EXPECT_EQ(low->calls, std::vector<std::string>{"draw"});
    EXPECT_TRUE(hidden->calls.empty());
    EXPECT_EQ(picked->calls, std::vector<std::string>{"draw"});
    EXPECT_TRUE(high->calls.empty());

    low->calls.clear();
    picked->calls.clear();
    project.getSelection()->selectProduct(low.get());
    site->drawExternalInSlice(nullptr, &view, true, 0.0f, 3.0f);
    EXPECT_EQ(low->calls, std::vector<std::string>{"selection with handles"});
    EXPECT_TRUE(picked->calls.empty());
    low->calls.clear();
    project.getSelection()->selectProduct(picked.get());
    site->drawExternalInSlice(nullptr, &view, true, 0.0f, 3.0f);
    EXPECT_EQ(low->calls, std::vector<std::string>{"selection"});
    low->calls.clear();
    picked->calls.clear();

    // Picking asks the products in the slice, each deciding itself what it picks.
    CObjPointer<CProduct> result;
    EXPECT_TRUE(site->pickXYExternalProductInSlice(CXPoint(0, 0), 0.1f, result, &view, 0.0f, 3.0f));
    EXPECT_EQ(result.get(), picked.get());
    EXPECT_TRUE(high->calls.empty());
    result = nullptr;
    EXPECT_FALSE(site->pickXYExternalProductInSlice(CXPoint(0, 0), 0.1f, result, &view, -5.0f, -1.0f));
}

} // namespace
