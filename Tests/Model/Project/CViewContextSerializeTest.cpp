#include "Core/Model/Project/CViewContext.h"

#include "Core/Model/Elements/CFurniture.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Support/MemorySerializer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;
using quillotest::MemorySerializer;

std::map<std::string, std::string> written(CViewContext& context) {
    MemorySerializer writer(0);
    context.serialize(writer);
    return writer.values();
}

TEST(CViewContextRecord, eachKindWritesItsOwnValuesAndReadsThemBack) {
    CObjPointer<CViewContext> model(new CViewContext(MODEL_VIEW, 0.01f));
    model->setCameraPositionAndOrientation(Ogre::Vector3(1, 2, 3), Ogre::Quaternion(Ogre::Radian(0.5f), Ogre::Vector3::UNIT_Z));
    model->setFieldOfView(0.8f);
    CObjPointer<CViewContext> plan(new CViewContext(PLAN_VIEW, 0.02f));
    plan->setZoomMode(CViewContext::EZM_Explicit);
    plan->setZoom(2.5f);
    plan->setLocation(CXPoint{4, 5});
    for (CViewContext* context : {model.get(), plan.get()}) {
        const auto values = written(*context);
        MemorySerializer reader(CRootSerializer::SM_Reader, values);
        CObjPointer<CViewContext> read(new CViewContext(context->getViewKind(), context->getTargetScale()));
        ASSERT_TRUE(read->isCameraUntouched());
        read->serialize(reader);
        EXPECT_EQ(written(*read), values);
        // A camera the document placed is never moved to frame the model.
        EXPECT_EQ(read->isCameraUntouched(), read->getViewKind() != MODEL_VIEW);
    }
    EXPECT_EQ(written(*model).count("zoom"), 0u);
    EXPECT_EQ(written(*plan).count("cameraPosition"), 0u);
}

TEST(CViewContextRecord, anElevationWithoutAnInspectedHostWritesOnlyItsKindAndScale) {
    CObjPointer<CViewContext> elevation(new CViewContext(ELEVATION_VIEW, 0.02f));
    const auto values = written(*elevation);
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(values.count("viewType"), 1u);
    EXPECT_EQ(values.count("scale"), 1u);
}

TEST(CViewContextRecord, theInspectedProductIsResolvedOnceItIsRead) {
    CObjPointer<CProduct> host(new CFurniture(nullptr, true));
    CObjPointer<CViewContext> elevation(new CViewContext(ELEVATION_VIEW, 0.02f));
    elevation->setInspectedProduct(host.get());
    elevation->setCurrentSide(2);
    const auto values = written(*elevation);
    EXPECT_EQ(values.count("contextDrawMatrix"), 1u);

    MemorySerializer reader(CRootSerializer::SM_Reader, values);
    CObjPointer<CViewContext> read(new CViewContext(ELEVATION_VIEW, 0.02f));
    read->serialize(reader);
    EXPECT_FALSE(read->getInspectedProduct());
    std::vector<CObjPointer<CProduct>> products{host};
    reader.resolveReferences2Products(products, true);
    EXPECT_EQ(read->getInspectedProduct(), host.get());
    EXPECT_EQ(read->getCurrentSide(), 2);
}

TEST(CViewContextRecord, zoomIsClampedOrAFitModeAndAnythingElseChangesNothing) {
    const struct {
        const char* zoom;
        CViewContext::EZoomMode mode;
        float factor;
    } cases[] = {
        {"40", CViewContext::EZM_Explicit, 25.0f},
        {"0.05", CViewContext::EZM_Explicit, 0.1f},
        {"3", CViewContext::EZM_Explicit, 3.0f},
        {"fit", CViewContext::EZM_Fit, 1.0f},
        {"fit width", CViewContext::EZM_FitWidth, 1.0f},
        {"fit height", CViewContext::EZM_FitHeight, 1.0f},
        {"fit heightxxxxxxxxxxx", CViewContext::EZM_FitWidth, 7.0f},
        {"zoomed", CViewContext::EZM_FitWidth, 7.0f},
        {"nan", CViewContext::EZM_FitWidth, 7.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        CObjPointer<CViewContext> plan(new CViewContext(PLAN_VIEW, 0.01f));
        plan->setZoomMode(CViewContext::EZM_FitWidth);
        plan->setZoom(7.0f);
        MemorySerializer reader(CRootSerializer::SM_Reader, {{"zoom", c.zoom}});
        plan->serialize(reader);
        EXPECT_EQ(plan->getZoomMode(), c.mode);
        EXPECT_FLOAT_EQ(plan->getZoom(), c.factor);
    }
}

} // namespace
