#include "Core/Import/CPendingElement.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Products/CInfoTextCollectorVisitor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;

struct WithGlobals {
    GlobalsWithRoots globals;
};

struct PendingProject : WithGlobals, CommandsTestProject {};

CPendingElement* firstPendingElement(CBuildingStorey* storey) {
    for (const auto& product : storey->getProducts())
        if (product && product->getClassId() == ECI_PendingElement)
            return static_cast<CPendingElement*>(product.get());
    return nullptr;
}

std::string lineOf(CProduct* product) {
    std::string out;
    CInfoTextCollectorVisitor visitor(METERS, DEFAULT_PRECISION, PLAN_VIEW, Ogre::Vector3::UNIT_Z, out, nullptr);
    product->visit(&visitor, CVisitor::kVisitAlone);
    return out;
}

// A placeholder of a download in a document is read back with its address and file name and
// written again as it was, although this build cannot download its model: it shows the broken
// look and says so, and the project loses nothing.
TEST(CPendingElement, aPlaceholderInADocumentKeepsItsDownloadAndShowsThatItCannotLoad) {
    PendingProject p;
    CObjPointer<CPendingElement> made =
        CPendingElement::create(p.ground, 0.01f, "https://models.example/chair.zip", "chair.zip");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getClassId(), ECI_PendingElement);
    EXPECT_TRUE(made->isKindOf(ECI_Element));
    EXPECT_FALSE(made->isKindOf(ECI_Furniture));
    EXPECT_FALSE(made->isBroken()) << "not started yet";
    EXPECT_EQ(lineOf(made.get()), "Object is loading from the Internet");
    EXPECT_EQ(made->commonCompletedState(), 0u);
    p.ground->addProduct(made.get());
    made->setPlacementData(CPlacement(Ogre::Vector3(2, 3, 0), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
    const std::string document = documentOf(*p.project);

    std::unique_ptr<CProject> read = std::make_unique<CProject>(nullptr);
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
        CXData::dataWithBytes(document.data(), document.size()), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader && read->loadDocument(*reader));
    read->afterLoadEvent(IfcGeometricProjectionEnum(0));
    CPendingElement* pending = firstPendingElement(read->getCurrentBuildingStorey());
    ASSERT_NE(pending, nullptr) << "the placeholder was dropped";
    EXPECT_EQ(pending->getURL(), "https://models.example/chair.zip");
    EXPECT_EQ(pending->getFileName(), "chair.zip");
    EXPECT_EQ(pending->getCustomName(), "") << "the file name is not the placeholder's own name";
    EXPECT_TRUE(pending->getLocation().positionEquals(Ogre::Vector3(2, 3, 0)));
    EXPECT_TRUE(pending->isBroken()) << "no download can start here";
    EXPECT_EQ(lineOf(pending), "Object could not be loaded from the Internet");
    EXPECT_EQ(firstDifference(documentOf(*p.project), documentOf(*read)), "");
}

// The command makes the placeholder in the plan's current structure, selected, as one step.
TEST(CPendingElement, theCommandInsertsTheSelectedPlaceholderAsOneStep) {
    PendingProject p;
    p.endPass();
    p.stack().removeAllActions();
    const std::string before = documentOf(*p.project);
    ASSERT_TRUE(p.commands->createPendingElement("https://models.example/lamp.zip", "lamp.zip",
                                                 "https://models.example/lamp"));
    p.endPass();
    CPendingElement* pending = firstPendingElement(p.ground);
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->getFileName(), "lamp.zip");
    EXPECT_EQ(pending->getDetailsURL(), "https://models.example/lamp");
    EXPECT_TRUE(p.project->getSelection()->isSelectedProduct(pending));
    ASSERT_TRUE(p.stack().canUndo());
    p.stack().undo();
    EXPECT_EQ(firstPendingElement(p.ground), nullptr);
    EXPECT_FALSE(p.stack().canUndo()) << "one step";
    EXPECT_EQ(firstDifference(before, documentOf(*p.project)), "");
}

// The pie grows clockwise from twelve o'clock over the mean of download and import: a download at
// 60 percent before its import has begun fills 30 percent, up to 90 - 108 = -18 degrees.
TEST(CPendingElement, theProgressPieEndsWhereTheMeanOfDownloadAndImportLeadsIt) {
    EXPECT_EQ(CPendingElement::commonCompletedState(60, 0), 30u);
    EXPECT_EQ(CPendingElement::commonCompletedState(60, 41), 50u);
    EXPECT_EQ(CPendingElement::commonCompletedState(100, 100), 100u);

    const CXRect bounds(10, 20, 90, 90);
    const CXPoint centre(55, 65);
    const float radius = 40;
    const auto at = [&](float degrees, float distance) {
        const float radians = degrees * float(M_PI) / 180.0f;
        return CXPoint(centre.x + distance * std::cos(radians), centre.y + distance * std::sin(radians));
    };
    const CXBezierPath pie = CPendingElement::progressPie(bounds, CPendingElement::commonCompletedState(60, 0));
    // Moved to twelve o'clock, the arc, a line back to the centre, closed.
    ASSERT_GE(pie.getElementCount(), 4);
    CXPoint start, arcEnd, last;
    ASSERT_TRUE(pie.getElementEndPoint(0, start));
    ASSERT_TRUE(pie.getElementEndPoint(pie.getElementCount() - 3, arcEnd));
    ASSERT_TRUE(pie.getElementEndPoint(pie.getElementCount() - 2, last));
    EXPECT_NEAR(start.x, at(90, radius).x, 1e-3);
    EXPECT_NEAR(start.y, at(90, radius).y, 1e-3);
    EXPECT_NEAR(arcEnd.x, at(-18, radius).x, 1e-3);
    EXPECT_NEAR(arcEnd.y, at(-18, radius).y, 1e-3);
    EXPECT_NEAR(last.x, centre.x, 1e-3);
    EXPECT_NEAR(last.y, centre.y, 1e-3);

    // What the pie covers, by the angle of a point halfway out; the arc runs clockwise.
    const struct {
        unsigned completed;
        float degrees;
        bool inside;
    } cases[] = {
        {30, 45, true},  {30, -10, true}, {30, -30, false}, {30, 180, false}, {30, 100, false},
        {0, 45, false},  {100, 180, true}, {100, 100, true}, {150, 135, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPendingElement::progressPie(bounds, c.completed).containsPoint(at(c.degrees, radius / 2)), c.inside)
            << c.completed << "% at " << c.degrees << " degrees";
}

} // namespace
} // namespace quillotest
