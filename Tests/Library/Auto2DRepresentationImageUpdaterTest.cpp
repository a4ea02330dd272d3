#include "Core/Library/Auto2DRepresentationImageUpdater.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXNamedImages.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentItemImage.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Tests/Foundation/System/ScopedMainLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zelkcore;
using quillotest::ScopedMainLoop;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

class RecordingController : public UIController {
public:
    void destroyOgreDependentResources() override {}
    void updateUserInterface(bool update2DViews, bool update3DViews) override {
        updates.emplace_back(update2DViews, update3DViews);
    }
    std::vector<std::pair<bool, bool>> updates;
};

// An element that notes when its automatic picture has been rebuilt.
class PictureElement : public CElement {
public:
    PictureElement(CSpatialStructure* parent, std::string label, std::vector<std::string>* rebuilt)
        : CElement(parent, false), m_label(std::move(label)), m_rebuilt(rebuilt) {}
    void invalidateAutoRepresentation(bool invalid) override {
        if (!invalid && m_rebuilt)
            m_rebuilt->push_back(m_label);
        CElement::invalidateAutoRepresentation(invalid);
    }

private:
    std::string m_label;
    std::vector<std::string>* m_rebuilt;
};

class ImageUpdater : public ::testing::Test {
protected:
    void SetUp() override {
        m_controller = new RecordingController;
        project = std::make_unique<CProject>(m_controller);
        storey = new CBuildingStorey(project->getSite(), true, 0.0f);
        project->getSite()->insertProduct(storey.get(), nullptr);
        updater = project->get2DRepresentationImageUpdater();
        ASSERT_NE(updater, nullptr);
    }
    void TearDown() override {
        // The steps after a pass end on the main queue; they must not outlive the test's loop.
        main.runUntil([] { return false; }, std::chrono::milliseconds(60));
        storey.reset();
        project.reset();
        CXNamedImages::releaseUnreferenced();
    }

    // An element in the storey whose plan shows an automatic raster picture named after it.
    CObjPointer<PictureElement> picture(const std::string& label) {
        CObjPointer<PictureElement> element(new PictureElement(storey.get(), label, &rebuilt));
        storey->insertProduct(element.get(), nullptr);
        CRepresentation* plan = element->createRepresentation(PLAN_VIEW, 1.0f);
        plan->getAutoRepresentItem(ERIT_Image, false, true)->setName(label + ".png");
        return element;
    }
    std::vector<std::pair<bool, bool>>& interfaceUpdates() { return m_controller->updates; }
    // Runs the loop until the queue is drained and no pass is pending.
    bool drain() {
        return main.runUntil([&] { return updater->getQueueSize() == 0 && !updater->isUpdateScheduled(); });
    }

    ScopedMainLoop main;
    std::unique_ptr<CProject> project;
    CObjPointer<CBuildingStorey> storey;
    Auto2DRepresentationImageUpdater* updater = nullptr;
    std::vector<std::string> rebuilt;

private:
    RecordingController* m_controller = nullptr;
};

const Ogre::Vector3 kUp = Ogre::Vector3::UNIT_Z;

Ogre::Vector3 tiltedBy(float degrees) {
    return Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_X) * kUp;
}

TEST_F(ImageUpdater, theLatestRequestIsOnTopAndARequeuedProductRisesWithItsNewestValues) {
    CObjPointer<PictureElement> a = picture("A"), b = picture("B"), c = picture("C");
    updater->addProduct(a.get(), CXSize(16, 16), PLAN_VIEW, kUp);
    updater->addProduct(b.get(), CXSize(16, 16), PLAN_VIEW, kUp);
    updater->addProduct(c.get(), CXSize(16, 16), PLAN_VIEW, kUp);
    ASSERT_EQ(updater->getQueueSize(), 3u);
    EXPECT_EQ(updater->getCurInfoFromQueue()->product.get(), c.get());
    EXPECT_TRUE(updater->isUpdateScheduled());

    a->createRepresentation(ELEVATION_VIEW, 1.0f)->getAutoRepresentItem(ERIT_Image, false, true);
    updater->addProduct(a.get(), CXSize(64, 32), ELEVATION_VIEW, tiltedBy(3));
    ASSERT_EQ(updater->getQueueSize(), 3u) << "a product is queued once";
    const std::shared_ptr<RImageUpdateInfo> top = updater->getCurInfoFromQueue();
    EXPECT_EQ(top->product.get(), a.get());
    EXPECT_EQ(top->size, CXSize(64, 32));
    EXPECT_EQ(top->view, ELEVATION_VIEW);
    EXPECT_TRUE(top->direction.positionEquals(tiltedBy(3), 1e-6f));

    std::vector<CProduct*> order;
    while (std::shared_ptr<RImageUpdateInfo> info = updater->getCurInfoFromQueue()) {
        order.push_back(info->product.get());
        updater->removeCurInfoFromQueue();
    }
    EXPECT_EQ(order, (std::vector<CProduct*>{a.get(), c.get(), b.get()}));
    EXPECT_FALSE(updater->isUpdateScheduled()) << "an emptied queue has nothing pending";
}

TEST_F(ImageUpdater, aRequeuedDirectionCountsAsChangedOnlyWhenItTurnedMoreThanADegree) {
    struct Case {
        float degrees;
        bool replaced;
    };
    for (const Case c : {Case{0.5f, false}, Case{2.0f, true}}) {
        SCOPED_TRACE(c.degrees);
        CObjPointer<PictureElement> element = picture("turned");
        updater->addProduct(element.get(), CXSize(16, 16), PLAN_VIEW, kUp);
        updater->addProduct(element.get(), CXSize(16, 16), PLAN_VIEW, tiltedBy(c.degrees));
        const Ogre::Vector3 stored = updater->getCurInfoFromQueue()->direction;
        EXPECT_TRUE(stored.positionEquals(c.replaced ? tiltedBy(c.degrees) : kUp, 1e-6f)) << stored;
        updater->removeCurInfoFromQueue();
    }
}

TEST_F(ImageUpdater, passesRebuildOneProductEachNewestFirstAndRedrawOnlyThe2DViews) {
    CObjPointer<PictureElement> a = picture("A"), b = picture("B"), c = picture("C");
    for (CProduct* product : {a.get(), b.get(), c.get()})
        updater->addProduct(product, CXSize(16, 16), PLAN_VIEW, kUp);
    ASSERT_TRUE(main.loop().runOnePass(std::chrono::seconds(1)));
    EXPECT_EQ(rebuilt, (std::vector<std::string>{"C"})) << "one product a pass";

    updater->addProduct(a.get(), CXSize(16, 16), PLAN_VIEW, kUp);
    ASSERT_TRUE(drain());
    EXPECT_EQ(rebuilt, (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(interfaceUpdates(), (std::vector<std::pair<bool, bool>>(3, {true, false})));
    for (const CObjPointer<PictureElement>& element : {a, b, c}) {
        EXPECT_TRUE(element->hasStateFlags(CProduct::SF_PlanDrawingChanged));
        EXPECT_FALSE(element->hasStateFlags(CProduct::SF_AutoRepresentationInvalid));
    }
}

TEST_F(ImageUpdater, aProductTakenOutOfItsStructureBeforeItsPassIsSkipped) {
    CObjPointer<PictureElement> kept = picture("kept"), removed = picture("removed");
    updater->addProduct(kept.get(), CXSize(16, 16), PLAN_VIEW, kUp);
    updater->addProduct(removed.get(), CXSize(16, 16), PLAN_VIEW, kUp);
    storey->removeProduct(removed.get());
    ASSERT_EQ(removed->getParent(), nullptr);

    ASSERT_TRUE(drain());
    EXPECT_EQ(rebuilt, (std::vector<std::string>{"kept"}));
    EXPECT_EQ(interfaceUpdates().size(), 1u);
}

TEST_F(ImageUpdater, nothingToDoSchedulesNoPass) {
    updater->scheduleUpdateOnIdle();
    EXPECT_FALSE(updater->isUpdateScheduled());

    CObjPointer<CElement> withoutPicture(new CElement(storey.get(), false));
    updater->addProduct(withoutPicture.get(), CXSize(16, 16), PLAN_VIEW, kUp);
    updater->addProduct(nullptr, CXSize(16, 16), PLAN_VIEW, kUp);
    EXPECT_EQ(updater->getQueueSize(), 0u);
    EXPECT_FALSE(updater->isUpdateScheduled());
    EXPECT_FALSE(main.loop().runOnePass(std::chrono::milliseconds(30))) << "nothing was posted to the loop";
}

TEST_F(ImageUpdater, aDestroyedUpdaterRunsNoPendingPass) {
    CObjPointer<PictureElement> element = picture("late");
    {
        auto own = std::make_shared<Auto2DRepresentationImageUpdater>();
        own->addProduct(element.get(), CXSize(16, 16), PLAN_VIEW, kUp);
        EXPECT_TRUE(own->isUpdateScheduled());
    }
    main.runUntil([] { return false; }, std::chrono::milliseconds(60));
    EXPECT_TRUE(rebuilt.empty());
}

// Registers a picture of the size under the name, as an earlier pass would have.
std::shared_ptr<CXImage> registerPicture(const std::string& name, int width, int height) {
    auto image = std::make_shared<CXImage>();
    image->attachNativeImage(CXPixelBuffer::create(width, height));
    EXPECT_TRUE(CXNamedImages::registerWithName(image, name));
    return image;
}

TEST_F(ImageUpdater, aPictureOfTheRightSizeIsKeptWhileTheRectangleAndTheMarksAreRenewed) {
    const auto outlineOf = [](const CXRect& rect) {
        auto shape = std::make_shared<CXBezierPath>();
        shape->appendBezierPathWithRect(rect);
        CObjPointer<CRepresentItem> item = CRepresentItem::create(ERIT_BezierPath);
        static_cast<CRepresentItemBezierPath*>(item.get())->setShape(shape);
        item->set2DBounds(shape->getBounds());
        return item;
    };
    const auto pictureIn = [](const CXRect& rect) {
        CObjPointer<CRepresentItem> item = CRepresentItem::create(ERIT_Image);
        item->set2DBounds(rect);
        return item;
    };
    struct Case {
        const char* name;
        CObjPointer<CRepresentItem> handMade;
        CXRect expected;
    };
    const Case cases[] = {
        {"outline", outlineOf(CXRect(0, 0, 2, 1)), CXRect(0, 0, 2, 1)},
        {"symbol", pictureIn(CXRect(-1, -1, 3, 2)), CXRect(-1, -1, 3, 2)},
        // Nothing hand-made to take a bound from: the rectangle from the model stays.
        {"automatic only", nullptr, CXRect(5, 5, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObjPointer<PictureElement> element = picture(c.name);
        CRepresentation* plan = element->getRepresentations().getFirstRepresentation(PLAN_VIEW);
        // Behind the automatic item, which the plan shows.
        if (c.handMade)
            plan->insertItemAt(c.handMade, unsigned(plan->getItems().size()));
        CRepresentItem* item = element->getAutoRepresentationItem(PLAN_VIEW);
        ASSERT_NE(item, nullptr);
        item->set2DBounds(CXRect(5, 5, 1, 1));
        const std::shared_ptr<CXImage> registered = registerPicture(item->getName(), 64, 48);
        element->invalidateAutoRepresentation(true);
        element->clearStateFlags(CProduct::SF_PlanDrawingChanged);

        CaptureStderr();
        EXPECT_TRUE(updater->updateRepresentationItem(item, element.get(), CXSize(64, 48), PLAN_VIEW, kUp));
        EXPECT_EQ(GetCapturedStderr(), "") << "nothing is regenerated";
        EXPECT_EQ(static_cast<CRepresentItemImage*>(item)->get2DImage(), registered);
        EXPECT_EQ(item->get2DBounds(), c.expected);
        EXPECT_TRUE(element->hasStateFlags(CProduct::SF_PlanDrawingChanged));
        EXPECT_FALSE(element->hasStateFlags(CProduct::SF_AutoRepresentationInvalid));
    }
}

TEST_F(ImageUpdater, aPictureOfAnotherSizeIsRegeneratedAndOnlyAMadePictureReplacesIt) {
    CObjPointer<PictureElement> element = picture("resized");
    CRepresentItem* item = element->getAutoRepresentationItem(PLAN_VIEW);
    const std::shared_ptr<CXImage> registered = registerPicture(item->getName(), 64, 48);

    CaptureStderr();
    EXPECT_TRUE(updater->updateRepresentationItem(item, element.get(), CXSize(32, 32), PLAN_VIEW, kUp));
    EXPECT_EQ(GetCapturedStderr(), "Warning: Auto2DRepresentationImageUpdater: will regenerate image 'resized.png' "
                                   "with unexpected size { 64.000000, 48.000000 }\n");
    // No screenshot can be made of a plain element: the item gets no picture of a wrong size.
    EXPECT_EQ(static_cast<CRepresentItemImage*>(item)->get2DImage(), nullptr);
    EXPECT_EQ(CXNamedImages::find(item->getName()), registered);
}

} // namespace
