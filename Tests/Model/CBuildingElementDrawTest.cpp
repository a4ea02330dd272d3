#include "Core/Foundation/CX2DContextNative.h"
#include "Core/Foundation/CXBezierPath.h"
#include "Core/Foundation/CXColor.h"
#include "Core/Foundation/CXImage.h"
#include "Core/Foundation/CXPixelBuffer.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentItemImage.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/CBuildingElement.h"

#include <OgreVector.h>
#include <gtest/gtest.h>

namespace {

using namespace zelkcore;

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kClear = 0;

class PlanSlab : public CBuildingElement {
public:
    explicit PlanSlab(EClassIdentification id = ECI_BuildingElement) : CBuildingElement(nullptr, false), m_id(id) {}
    EClassIdentification getClassId() const override { return m_id; }
    void loadResource(Ogre::Resource*) override {}

private:
    EClassIdentification m_id;
};

// Pixels addressed as the drawing sees them: column x, row y counted up from the bottom edge.
uint32_t pixel(const CX2DContextNative& context, int x, int y) {
    const std::shared_ptr<CXPixelBuffer> pixels = context.getCGImage()->getNativeImage();
    return pixels->getPixel(x, pixels->getHeight() - 1 - y);
}

// A plan representation with a 20 x 10 outline at the local origin.
CRepresentation* addOutline(CBuildingElement& element, uint16_t flags) {
    CRepresentation* plan = element.createRepresentation(PLAN_VIEW, 1.0f);
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(0, 0, 20, 10));
    CObjPointer<CRepresentItem> item = CRepresentItem::create(ERIT_BezierPath);
    static_cast<CRepresentItemBezierPath*>(item.get())->setShape(shape);
    plan->insertItemAt(item, 0);
    plan->addDrawingInfo();
    CDrawingInfo* info = plan->getDrawingInfo(0);
    info->m_flags = flags;
    info->m_strokeColor = CXColor(1, 0, 0, 1);
    info->m_fillColor = CXColor(0, 0, 1, 1);
    return plan;
}

CX2DContextNative bitmap() { return CX2DContextNative(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext); }

TEST(CBuildingElementDraw, thePlanShapeIsFilledAndStrokedWhereThePlacementPutsIt) {
    PlanSlab slab;
    addOutline(slab, CDrawingInfo::kStroke | CDrawingInfo::kFill);
    slab.moveTo(Ogre::Vector3(30, 20, 0), false);
    CX2DContextNative context(CXSize(64, 64), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    slab.drawPlanShape(&context, PLAN_VIEW, 4.0f);
    EXPECT_EQ(pixel(context, 40, 25), kBlue);  // inside
    EXPECT_EQ(pixel(context, 30, 25), kRed);   // on the left edge
    EXPECT_EQ(pixel(context, 40, 29), kRed);   // inside half of the top edge's stroke
    EXPECT_EQ(pixel(context, 10, 5), kClear);  // where the outline lies before the placement
    EXPECT_EQ(pixel(context, 40, 40), kClear);
}

TEST(CBuildingElementDraw, drawingSettingsAndClassDecideFillStrokeAndWidth) {
    struct Case {
        const char* name;
        EClassIdentification id;
        uint16_t flags;
        float fillAlpha;
        uint32_t inside, onEdge, besideEdge;
    };
    // The edge is at x = 30; "beside" is 1.5 pixels out, covered by a 4 point stroke only.
    const Case cases[] = {
        {"stroke only", ECI_BuildingElement, CDrawingInfo::kStroke, 1, kClear, kRed, kRed},
        {"fill only", ECI_BuildingElement, CDrawingInfo::kFill, 1, kBlue, kBlue, kClear},
        {"invisible fill", ECI_BuildingElement, CDrawingInfo::kFill | CDrawingInfo::kStroke, 0.001f, kClear, kRed, kRed},
        {"room slabs draw thinner", ECI_RoomSlab, CDrawingInfo::kStroke, 1, kClear, kRed, kClear},
        {"blocks draw thinner", ECI_PathBasedBlock, CDrawingInfo::kStroke, 1, kClear, kRed, kClear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanSlab slab(c.id);
        addOutline(slab, c.flags)->getDrawingInfo(0)->m_fillColor = CXColor(0, 0, 1, c.fillAlpha);
        slab.moveTo(Ogre::Vector3(30, 20, 0), false);
        CX2DContextNative context = bitmap();
        slab.drawPlanShape(&context, PLAN_VIEW, 4.0f);
        EXPECT_EQ(pixel(context, 40, 25), c.inside);
        EXPECT_EQ(pixel(context, 30, 25), c.onEdge);
        EXPECT_EQ(pixel(context, 28, 25), c.besideEdge);
    }
}

TEST(CBuildingElementDraw, slabOpeningsAreDashedAndElementsWithoutOutlineDrawNothing) {
    PlanSlab opening(ECI_SlabOpening);
    addOutline(opening, CDrawingInfo::kStroke);
    opening.moveTo(Ogre::Vector3(10, 20, 0), false);
    CX2DContextNative context = bitmap();
    opening.drawPlanShape(&context, PLAN_VIEW, 2.0f);
    // Along the 20 point bottom edge, 8 on then 8 off.
    EXPECT_EQ(pixel(context, 14, 20), kRed);
    EXPECT_EQ(pixel(context, 22, 20), kClear);

    PlanSlab bare;
    bare.createRepresentation(PLAN_VIEW, 1.0f);
    CX2DContextNative empty = bitmap();
    bare.drawPlanShape(&empty, PLAN_VIEW, 4.0f);
    bare.drawPlanShape(nullptr, PLAN_VIEW, 4.0f);
    for (int y = 0; y < 64; y += 8)
        for (int x = 0; x < 64; x += 8)
            EXPECT_EQ(pixel(empty, x, y), kClear);
}

TEST(CBuildingElementDraw, anAutomaticImageFillsTheOutlineAndTheOutlineIsStrokedOverIt) {
    PlanSlab slab;
    CRepresentation* plan = addOutline(slab, CDrawingInfo::kStroke);
    slab.moveTo(Ogre::Vector3(30, 20, 0), false);
    plan->getAutoRepresentItem(ERIT_Image, true);
    auto* item = dynamic_cast<CRepresentItemImage*>(slab.getAutoRepresentationItem(PLAN_VIEW));
    ASSERT_NE(item, nullptr);

    CX2DContextNative context = bitmap();
    EXPECT_FALSE(slab.drawCurrentAutoRepresentationItem(&context, PLAN_VIEW, 2.0f)) << "no image yet";
    EXPECT_EQ(pixel(context, 40, 25), kClear);

    CX2DContextNative source(CXSize(4, 4), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    source.fillRect(CXRect(0, 0, 4, 4), CXColor(0, 1, 0, 1));
    item->set2DImage(source.getCGImage());
    EXPECT_TRUE(slab.drawCurrentAutoRepresentationItem(&context, PLAN_VIEW, 2.0f));
    EXPECT_EQ(pixel(context, 40, 25), kGreen); // the picture, inside the placed outline
    EXPECT_EQ(pixel(context, 30, 25), kRed);   // the outline over it
    EXPECT_EQ(pixel(context, 55, 25), kClear); // the picture does not spill past the outline
    EXPECT_EQ(pixel(context, 10, 5), kClear);
}

TEST(CBuildingElementDraw, aPlainElementDrawsNoAutomaticItem) {
    CElement element(nullptr, false);
    CX2DContextNative context = bitmap();
    EXPECT_FALSE(element.drawCurrentAutoRepresentationItem(&context, PLAN_VIEW, 1.0f));
}

} // namespace
