#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CViewContext.h"
#include "Tests/Model/Annotations/RecordingContext.h"
#include "Tests/Support/View2DDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace zelkcore;
using quillotest::TestViewResourcer;

constexpr float kEps = 1e-4f;

// An element with the four corners of a 2 x 1 rectangle as its measurement points.
class CornerProduct : public CProduct {
public:
    explicit CornerProduct(CSpatialStructure* parent) : CProduct(parent, true) {}
    bool isKindOf(EClassIdentification id) const override { return id == ECI_Element || CProduct::isKindOf(id); }
    EClassIdentification getClassId() const override { return ECI_Element; }
    int getMeasurementPointsCount() const override { return 4; }
    Ogre::Vector3 getMeasurementPointAt(int index) const override {
        static const Ogre::Vector3 corners[4] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
        return index >= 0 && index < 4 ? corners[index] : Ogre::Vector3::ZERO;
    }
    int getMeasurementBind(CObjPointer<CProduct>& product, float tolerance, const Ogre::Vector3& point,
                           CMeasurement* measurement, float& distance) override {
        int best = -1;
        distance = 1000000.0f;
        for (int i = 0; i < 4; ++i) {
            const Ogre::Vector3 p = get3DTransform(this, measurement->getParent()) * getMeasurementPointAt(i);
            const float d = p.distance(point);
            if (d <= tolerance && d < distance) {
                distance = d;
                best = i;
            }
        }
        if (best >= 0)
            product = this;
        return best;
    }
};

// Two plan points and two elevation points; the product's own search finds the nearest.
class TwoViewProduct : public CProduct {
public:
    explicit TwoViewProduct(CSpatialStructure* parent) : CProduct(parent, true) {}
    bool isKindOf(EClassIdentification id) const override { return id == ECI_Element || CProduct::isKindOf(id); }
    EClassIdentification getClassId() const override { return ECI_Element; }
    int getMeasurementPointsCount() const override { return 4; }
    int getFirstBindingIndex(IfcGeometricProjectionEnum view) const override { return view == PLAN_VIEW ? 0 : 2; }
    int getLastBindingIndex(IfcGeometricProjectionEnum view) const override { return view == PLAN_VIEW ? 1 : 3; }
    Ogre::Vector3 getMeasurementPointAt(int index) const override {
        static const Ogre::Vector3 points[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 2}, {1, 0, 2}};
        return index >= 0 && index < 4 ? points[index] : Ogre::Vector3::ZERO;
    }
};

void expectPoint(const CXPoint& actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, kEps);
    EXPECT_NEAR(actual.y, y, kEps);
}

void expectPoint(const Ogre::Vector3& actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, kEps);
    EXPECT_NEAR(actual.y, y, kEps);
}

// A free plan dimension from `a` to `b` at 1:100 with its line `distance` to the left.
CObjPointer<CMeasurement> freeDimension(const CXPoint& a, const CXPoint& b, float distance,
                                        CSpatialStructure* parent = nullptr) {
    CObjPointer<CMeasurement> measurement = CMeasurement::createEmptyMeasurement(parent, a, 0.01f, PLAN_VIEW);
    measurement->moveXYControlTo(CMeasurement::EH_SecondEnd, Ogre::Vector3(b.x, b.y, 0.0f));
    measurement->setDistToLine(distance);
    measurement->updateBoundBoxIfInvalid();
    return measurement;
}

class CMeasurementInProject : public ::testing::Test {
protected:
    CMeasurementInProject() : m_project(std::make_unique<CProject>(nullptr)) {
        m_wall = new CornerProduct(site());
        m_wall->moveTo(Ogre::Vector3(1, 0, 0), false);
        site()->addProduct(m_wall.get());
        m_view = std::make_unique<TestViewResourcer>(m_project.get(), m_project->getViewContext(PLAN_VIEW));
    }
    CSite* site() const { return m_project->getSite(); }

    // The elevation context looking at the plane y = 5 of the site: draw x is x, draw y is z.
    CViewContext* mirroredElevation() {
        CViewContext* context = m_project->getViewContext(ELEVATION_VIEW);
        context->setDrawMatrix(Ogre::Matrix4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 5, 0, 0, 0, 1));
        context->setCurrentSide(1);
        context->setInspectedProduct(site());
        return context;
    }
    // A 2 m dimension along x in that plane, bound to the view's plane, half a metre off its line.
    CObjPointer<CMeasurement> elevationDimension(CView2DPanelHostResourcer& view) {
        CObjPointer<CMeasurement> measurement =
            CMeasurement::createEmptyMeasurement(site(), Ogre::Vector3(0, 5, 0), 0.01f, ELEVATION_VIEW);
        measurement->moveXYControlTo(CMeasurement::EH_SecondEnd, Ogre::Vector3(2, 5, 0));
        site()->insertProduct(measurement.get(), nullptr);
        measurement->updateViewBindingPlane(&view);
        measurement->setDistToLine(0.5f);
        measurement->updateBoundBoxIfInvalid();
        return measurement;
    }

    // A dimension in `parent` bound to the wall's points `first` and `second`.
    CObjPointer<CMeasurement> boundDimension(int first, int second, CSpatialStructure* parent = nullptr) {
        parent = parent ? parent : site();
        CObjPointer<CMeasurement> measurement =
            CMeasurement::createEmptyMeasurement(parent, CXPoint(), 0.01f, PLAN_VIEW);
        measurement->getLimit(0)->setProductBinding(m_wall.get(), first);
        measurement->getLimit(1)->setProductBinding(m_wall.get(), second);
        parent->insertProduct(measurement.get(), nullptr);
        measurement->updateText(m_view.get());
        return measurement;
    }

    std::unique_ptr<CProject> m_project;
    CObjPointer<CornerProduct> m_wall;
    std::unique_ptr<TestViewResourcer> m_view;
};

TEST_F(CMeasurementInProject, boundEndsFollowTheirProductAsItMovesAndTurns) {
    CObjPointer<CMeasurement> measurement = boundDimension(0, 1);
    expectPoint(measurement->getLimit(0)->getPoint(), 1, 0);
    expectPoint(measurement->getLimit(1)->getPoint(), 3, 0);
    EXPECT_NEAR(measurement->getSizeValue(), 2.0f, kEps);
    EXPECT_EQ(measurement->getText()->getAttributedString().getUTF8string(), "2.00 m");

    m_wall->moveBy(Ogre::Vector3(0, 2, 0));
    m_wall->orientTo(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
    measurement->updateText(m_view.get());
    expectPoint(measurement->getLimit(0)->getPoint(), 1, 2);
    expectPoint(measurement->getLimit(1)->getPoint(), 1, 4);
    measurement->updateBoundBoxIfInvalid();
    expectPoint(measurement->getLocation(), 1, 2);
    EXPECT_NEAR(measurement->getPlacement().getPlanAngle().valueDegrees(), 90.0f, 1e-3f);
}

TEST_F(CMeasurementInProject, theFirstBoundEndCarriesTheDimensionInRelativeMode) {
    CObjPointer<CMeasurement> measurement = boundDimension(0, 1);
    measurement->moveXYControlTo(CMeasurement::EH_SecondEnd, CXPoint(5, 5), m_view.get());
    m_wall->moveBy(Ogre::Vector3(1, 1, 0));
    measurement->updateSpatialPoints(false);
    expectPoint(measurement->getLimit(0)->getPoint(), 2, 1);
    expectPoint(measurement->getLimit(1)->getPoint(), 6, 6);
    EXPECT_EQ(measurement->getLimit(1)->getProduct(), nullptr);
}

TEST_F(CMeasurementInProject, removingTheBoundProductFreesItsEndInPlace) {
    CObjPointer<CornerProduct> other(new CornerProduct(site()));
    other->moveTo(Ogre::Vector3(10, 0, 0), false);
    site()->addProduct(other.get());
    CObjPointer<CMeasurement> measurement = boundDimension(1, 0);
    measurement->getLimit(1)->setProductBinding(other.get(), 0);
    measurement->updateText(m_view.get());
    expectPoint(measurement->getLimit(1)->getPoint(), 10, 0);

    site()->removeProduct(m_wall.get());
    EXPECT_EQ(measurement->getLimit(0)->getProduct(), nullptr);
    EXPECT_EQ(measurement->getLimit(0)->getBindingIndex(), -1);
    expectPoint(measurement->getLimit(0)->getPoint(), 3, 0);
    EXPECT_EQ(measurement->getLimit(1)->getProduct(), other.get());
    EXPECT_EQ(m_wall->getRefCount(), 1);

    // The freed end stays where it was when the remaining product moves.
    other->moveBy(Ogre::Vector3(0, 1, 0));
    measurement->updateText(m_view.get());
    expectPoint(measurement->getLimit(0)->getPoint(), 3, 0);
    expectPoint(measurement->getLimit(1)->getPoint(), 10, 1);
}

TEST_F(CMeasurementInProject, removingTheParentFreesBothEnds) {
    CObjPointer<CGroup> group(new CGroup(site(), true));
    site()->addProduct(group.get());
    CObjPointer<CMeasurement> measurement = boundDimension(0, 2, group.get());
    site()->removeProduct(group.get());
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(measurement->getLimit(i)->getProduct(), nullptr);
    expectPoint(measurement->getLimit(1)->getPoint(), 3, 1);
}

TEST_F(CMeasurementInProject, theDistanceToTheLineLowersALargerOffsetAndEditsClearTheAutomaticFlag) {
    CObjPointer<CMeasurement> measurement = boundDimension(0, 1);
    measurement->setOptionFlags(measurement->getOptionFlags() | CMeasurement::OF_AutomaticDimension);
    measurement->setDistToLine(0.5f);
    EXPECT_EQ(measurement->getOptionFlags() & CMeasurement::OF_AutomaticDimension, 0u);
    measurement->setOffset(0.3f);
    measurement->setDistToLine(-0.1f);
    EXPECT_FLOAT_EQ(measurement->getOffset(), 0.1f);
}

TEST(CMeasurement, theOffsetStaysWithinTheDistanceToTheLine) {
    struct Case {
        float distance, offset, expected;
    } cases[] = {{0.5f, 0.2f, 0.2f}, {0.5f, 0.8f, 0.5f}, {-0.5f, 0.8f, 0.5f}, {0.5f, -0.1f, 0.0f}, {0.5f, NAN, 0.0f}};
    for (const Case& c : cases) {
        CObjPointer<CMeasurement> measurement = freeDimension(CXPoint(0, 0), CXPoint(2, 0), c.distance);
        measurement->setOffset(c.offset);
        EXPECT_FLOAT_EQ(measurement->getOffset(), c.expected) << c.distance << " " << c.offset;
    }
    // Without a project there is no command to lower the offset: the dimension does it itself.
    CObjPointer<CMeasurement> measurement = freeDimension(CXPoint(0, 0), CXPoint(2, 0), 0.5f);
    measurement->setOffset(0.4f);
    measurement->setDistToLine(0.2f);
    EXPECT_FLOAT_EQ(measurement->getOffset(), 0.2f);
}

TEST(CMeasurement, segmentPointsOfTicksArrowsAndOutsideLabels) {
    TestViewResourcer view(nullptr, quillotest::planContext().get());
    struct Case {
        const char* name;
        float length, distance, offset;
        uint64_t options;
        int labelMode;
        bool outside;
        // Extension line start and end of the first end, dimension line start, first mark.
        float extensionFrom, extensionTo, lineFrom;
        CXPoint firstMark;
    } cases[] = {
        {"ticks", 2.0f, 0.5f, 0.0f, 0, 0, false, 0.0f, 0.6f, -0.1f, CXPoint(-0.1f, 0.4f)},
        {"ticks with an offset", 2.0f, 0.5f, 0.2f, 0, 0, false, 0.2f, 0.6f, -0.1f, CXPoint(-0.1f, 0.4f)},
        {"ticks to the right", 2.0f, -0.5f, 0.0f, 0, 0, false, 0.0f, -0.6f, -0.1f, CXPoint(-0.1f, -0.6f)},
        {"short extension lines", 2.0f, 0.5f, 0.0f, CMeasurement::OF_ShortExtensionLines, 0, false, 0.4f, 0.6f,
         -0.1f, CXPoint(-0.1f, 0.4f)},
        {"short ones to the right", 2.0f, -0.5f, 0.0f, CMeasurement::OF_ShortExtensionLines, 0, false, -0.4f, -0.6f,
         -0.1f, CXPoint(-0.1f, -0.6f)},
        {"arrows", 2.0f, 0.5f, 0.0f, CMeasurement::OF_Arrows, 0, false, 0.0f, 0.6f, 0.0f, CXPoint(0.36f, 0.4f)},
        {"arrows outside", 0.5f, 0.5f, 0.0f, CMeasurement::OF_Arrows, 0, true, 0.0f, 0.6f, -0.38f,
         CXPoint(-0.36f, 0.4f)},
        {"ticks outside their label", 0.5f, 0.5f, 0.0f, 0, CMeasurement::ELM_ValueLabel, true, 0.0f, 0.6f, -0.1f,
         CXPoint(-0.1f, 0.4f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObjPointer<CMeasurement> measurement = freeDimension(CXPoint(0, 0), CXPoint(c.length, 0), c.distance);
        measurement->setOptionFlags((measurement->getOptionFlags() & ~uint64_t(CMeasurement::OF_Arrows)) | c.options);
        measurement->setLabelMode(c.labelMode);
        measurement->setOffset(c.offset);
        measurement->validateTextPosition(&view);
        ASSERT_EQ(measurement->areLabelsOutside(), c.outside);

        CXPoint extension[4];
        measurement->getExtensionLinesPoints(false, c.length, extension);
        expectPoint(extension[0], 0.0f, c.extensionFrom);
        expectPoint(extension[1], 0.0f, c.extensionTo);
        expectPoint(extension[2], c.length, c.extensionFrom);
        expectPoint(extension[3], c.length, c.extensionTo);
        CXPoint line[2];
        measurement->getDimensionLinePoints(c.length, line);
        expectPoint(line[0], c.lineFrom, c.distance);
        const float tail = c.outside ? measurement->getOutsideExtension()
                           : (c.options & CMeasurement::OF_Arrows) ? 0.0f
                                                                    : 0.1f;
        expectPoint(line[1], c.length + tail, c.distance);

        std::vector<CXPoint> points;
        measurement->getLocalShape(&view, false)->collectPoints(points);
        ASSERT_GE(points.size(), 7u);
        expectPoint(points[6], c.firstMark.x, c.firstMark.y);
    }
}

TEST(CMeasurement, outsideLabelsExtendTheLineByTheArrowAndTheLabel) {
    TestViewResourcer view(nullptr, quillotest::planContext().get());
    CObjPointer<CMeasurement> measurement = freeDimension(CXPoint(0, 0), CXPoint(0.5f, 0), 0.5f);
    measurement->setLabelMode(CMeasurement::ELM_ValueLabel);
    measurement->validateTextPosition(&view);
    ASSERT_TRUE(measurement->areLabelsOutside());
    const float label = measurement->getValueLabelSize().width;
    EXPECT_GT(label, 0.0f);
    EXPECT_NEAR(measurement->getOutsideExtension(), 0.1f + label, kEps);
    const CMeasurement::TextRect text = measurement->getTextRect(&view);
    expectPoint(text.anchor, 0.6f, 0.5f);
    EXPECT_EQ(text.kind, CXRectPlacementBottomLeft);

    // A long enough dimension takes its label back between the ends, on the line.
    measurement->moveXYControlTo(CMeasurement::EH_SecondEnd, Ogre::Vector3(5, 0, 0));
    measurement->validateTextPosition(&view);
    EXPECT_FALSE(measurement->areLabelsOutside());
    EXPECT_FLOAT_EQ(measurement->getOutsideExtension(), 0.0f);
    expectPoint(measurement->getTextRect(&view).anchor, 2.5f, 0.5f);
}

TEST(CMeasurement, theLabelTurnsFromOneHundredDegreesUpToButNotAtTwoHundredEighty) {
    TestViewResourcer view(nullptr, quillotest::planContext().get());
    struct Case {
        double degrees;
        bool turned;
    } cases[] = {{0, false}, {99.9, false}, {100, true}, {180, true}, {279.9, true}, {280, false}, {300, false}};
    for (const Case& c : cases) {
        const double radians = c.degrees * M_PI / 180.0;
        const CXPoint end(static_cast<float>(2.0 * std::cos(radians)), static_cast<float>(2.0 * std::sin(radians)));
        CObjPointer<CMeasurement> measurement = freeDimension(CXPoint(0, 0), end, 0.5f);
        EXPECT_EQ(measurement->getTextRect(&view).turned, c.turned) << c.degrees;
    }
}

TEST(CMeasurement, theLabelModeIsMadeOfThreeOptions) {
    CObjPointer<CMeasurement> measurement = freeDimension(CXPoint(0, 0), CXPoint(2, 0), 0.5f);
    EXPECT_EQ(measurement->getLabelMode(), 3);
    measurement->setLabelMode(CMeasurement::ELM_OtherSide | CMeasurement::ELM_ValueLabel);
    EXPECT_EQ(measurement->getLabelMode(), 5);
    const uint64_t options = measurement->getOptionFlags();
    EXPECT_NE(options & CMeasurement::OF_ShowValueLabel, 0u);
    EXPECT_EQ(options & CMeasurement::OF_ShowTextNote, 0u);
    EXPECT_NE(options & CMeasurement::OF_LabelsOnOtherSide, 0u);
    EXPECT_EQ(measurement->getTextRect(nullptr).kind, CXRectPlacementTopCenter);
}

TEST(CMeasurement, theNoteTakesTheLabelStyleAndAnEmptyTextRemovesIt) {
    CObjPointer<CMeasurement> measurement = freeDimension(CXPoint(0, 0), CXPoint(2, 0), 0.5f);
    EXPECT_EQ(measurement->getTextNoteString(), "");
    measurement->setLabelFontSize(12.0f);
    measurement->setTextNoteString("Kitchen");
    EXPECT_EQ(measurement->getTextNoteString(), "Kitchen");
    EXPECT_FLOAT_EQ(measurement->getTextNote()->getAttributedString().getFontSize(0), 12.0f);
    measurement->setTextNoteString("");
    EXPECT_EQ(measurement->getTextNoteString(), "");
}

TEST(CMeasurement, bindingsMatchInOrderOrCrosswiseAndCopiesDoNotShareThem) {
    CObjPointer<CProduct> wall(new CornerProduct(nullptr));
    CObjPointer<CMeasurement> ab = freeDimension(CXPoint(0, 0), CXPoint(2, 0), 0.5f);
    CObjPointer<CMeasurement> ba = freeDimension(CXPoint(2, 0), CXPoint(0, 0), 0.5f);
    EXPECT_TRUE(ab->hasSameBinding(ba.get()));
    ab->getLimit(0)->setProductBinding(wall.get(), 0);
    EXPECT_FALSE(ab->hasSameBinding(ba.get()));
    ba->getLimit(1)->setProductBinding(wall.get(), 0);
    EXPECT_TRUE(ab->hasSameBinding(ba.get()));
    ba->getLimit(1)->setProductBinding(wall.get(), 1);
    EXPECT_FALSE(ab->hasSameBinding(ba.get()));

    CObjPointer<CProduct> copy = ab->clone();
    auto* measurement = static_cast<CMeasurement*>(copy.get());
    EXPECT_FALSE(measurement->isBoundToAnyProduct());
    expectPoint(measurement->getLimit(1)->getPoint(), 2, 0);
    EXPECT_FLOAT_EQ(measurement->getDistToLine(), 0.5f);
    EXPECT_NE(measurement->getText(), ab->getText());
}

TEST(CMeasurement, handlesAreTheEndsTheLineAndTheExtensionLines) {
    CObjPointer<CMeasurement> measurement = freeDimension(CXPoint(0, 0), CXPoint(4, 0), 1.0f);
    struct Case {
        CXPoint point;
        int handle;
    } cases[] = {{{0, 0.02f}, 0}, {{4, 0}, 1}, {{2, 1}, 2}, {{0.02f, 0.7f}, 3}, {{4, 0.5f}, 4}, {{1, 1}, -1}};
    for (const Case& c : cases) {
        CProduct::PickingParameterStruct params;
        params.point = c.point;
        params.radius = 0.05f;
        measurement->pickXYHandle(params);
        EXPECT_EQ(params.handle, c.handle) << c.point.x << ", " << c.point.y;
    }
    // A bound dimension offers its line handle along the whole line.
    CObjPointer<CProduct> wall(new CornerProduct(nullptr));
    measurement->getLimit(0)->setProductBinding(wall.get(), 0);
    CProduct::PickingParameterStruct params;
    params.point = CXPoint(1, 1);
    params.radius = 0.05f;
    measurement->pickXYHandle(params);
    EXPECT_EQ(params.handle, CMeasurement::EH_Line);

    // The line handle sets the signed distance to the line.
    measurement->moveXYControlTo(CMeasurement::EH_Line, CXPoint(3, -0.75f), nullptr);
    EXPECT_FLOAT_EQ(measurement->getDistToLine(), -0.75f);
}

TEST(CMeasurement, draggingAnExtensionLinePastTheOtherEndSwapsTheEnds) {
    CObjPointer<CMeasurement> measurement = freeDimension(CXPoint(0, 0), CXPoint(4, 0), 1.0f);
    // Without its guide the extension line does not slide.
    EXPECT_EQ(measurement->moveXYControlTo(CMeasurement::EH_FirstExtensionLine, CXPoint(1, 3), nullptr), 3);
    expectPoint(measurement->getLimit(0)->getPoint(), 0, 0);

    measurement->setBaseLine(nullptr, CMeasurement::EH_FirstExtensionLine);
    EXPECT_EQ(measurement->moveXYControlTo(CMeasurement::EH_FirstExtensionLine, CXPoint(1, 3), nullptr), 3);
    expectPoint(measurement->getLimit(0)->getPoint(), 1, 0);
    EXPECT_EQ(measurement->moveXYControlTo(CMeasurement::EH_FirstExtensionLine, CXPoint(6, 2), nullptr), 4);
    expectPoint(measurement->getLimit(0)->getPoint(), 4, 0);
    expectPoint(measurement->getLimit(1)->getPoint(), 6, 0);
    EXPECT_EQ(measurement->getLastMovedHandle(), 4);
    // The dimension keeps its direction, so its line stays on the same side.
    measurement->updateBoundBoxIfInvalid();
    EXPECT_NEAR(measurement->getPlacement().getPlanAngle().valueDegrees(), 0.0f, 1e-3f);

    measurement->endOper(nullptr);
    EXPECT_EQ(measurement->getLastMovedHandle(), -1);
    EXPECT_EQ(measurement->moveXYControlTo(CMeasurement::EH_SecondExtensionLine, CXPoint(8, 0), nullptr), 4);
    expectPoint(measurement->getLimit(1)->getPoint(), 6, 0);
}

TEST_F(CMeasurementInProject, anAutomaticDimensionIsMadeOnlyBetweenDistinctPointsAndFirstEditsKeepIt) {
    CMeasurementLimit first, second, close;
    first.setProductBinding(m_wall.get(), 0);
    second.setProductBinding(m_wall.get(), 1);
    close.setProductBinding(Ogre::Vector3(1.005f, 0, 5));
    EXPECT_EQ(CMeasurement::createAutoMeasure(first, close, site(), m_view.get(), false, 0.5f, {}), nullptr);
    EXPECT_EQ(CMeasurement::createAutoMeasure(first, second, site(), nullptr, false, 0.5f, {}), nullptr);

    CObjPointer<CMeasurement> measurement =
        CMeasurement::createAutoMeasure(first, second, site(), m_view.get(), true, 0.5f, {});
    ASSERT_NE(measurement, nullptr);
    EXPECT_EQ(measurement->getLimit(0)->getBindingIndex(), 1);
    EXPECT_EQ(measurement->getLimit(1)->getBindingIndex(), 0);
    EXPECT_FLOAT_EQ(measurement->getDistToLine(), 0.5f);
    const uint64_t options = measurement->getOptionFlags();
    EXPECT_NE(options & CMeasurement::OF_AutomaticDimension, 0u);
    EXPECT_NE(options & CMeasurement::OF_ShortExtensionLines, 0u);

    site()->insertProduct(measurement.get(), nullptr);
    measurement->moveBy(Ogre::Vector3(0, 1, 0));
    EXPECT_EQ(measurement->getOptionFlags() & CMeasurement::OF_AutomaticDimension, 0u);
    EXPECT_FALSE(measurement->isBoundToAnyProduct());
}

TEST_F(CMeasurementInProject, anAutomaticDimensionClearsTheRectangleItStartsIn) {
    CMeasurementLimit first, second;
    first.setProductBinding(Ogre::Vector3(1, 1, 0));
    second.setProductBinding(Ogre::Vector3(3, 1, 0));
    const std::vector<CXRect> avoid = {CXRect(0, 0, 4, 3)};
    CObjPointer<CMeasurement> measurement =
        CMeasurement::createAutoMeasure(first, second, site(), m_view.get(), false, 0.5f, avoid);
    ASSERT_NE(measurement, nullptr);
    EXPECT_FLOAT_EQ(measurement->getDistToLine(), 2.0f);
}

TEST_F(CMeasurementInProject, bindingPrefersTwoPointsOfOneProduct) {
    CObjPointer<CornerProduct> near(new CornerProduct(site()));
    near->moveTo(Ogre::Vector3(3.05f, 0, 0), false);
    site()->addProduct(near.get());
    CObjPointer<CMeasurement> measurement = freeDimension(CXPoint(1.01f, 0), CXPoint(3.04f, 0), 0.5f, site());
    site()->insertProduct(measurement.get(), nullptr);
    measurement->bindMeasurement(0.1f, true);
    EXPECT_EQ(measurement->getLimit(0)->getProduct(), m_wall.get());
    EXPECT_EQ(measurement->getLimit(1)->getProduct(), m_wall.get());
    EXPECT_EQ(measurement->getLimit(1)->getBindingIndex(), 1);
    expectPoint(measurement->getLimit(1)->getPoint(), 3, 0);
}

TEST_F(CMeasurementInProject, dimensionsBoundToAnOperatedProductTakePartInItsOperation) {
    CObjPointer<CMeasurement> bound = boundDimension(0, 1);
    CObjPointer<CMeasurement> temporary = boundDimension(1, 2);
    temporary->setOptionFlags(temporary->getOptionFlags() | CMeasurement::OF_OperationDimension);
    CObjPointer<CMeasurement> free = freeDimension(CXPoint(0, 0), CXPoint(1, 0), 0.5f, site());
    site()->insertProduct(free.get(), nullptr);

    m_wall->beginOper(EOper_Dependent, nullptr);
    EXPECT_EQ(bound->getCurrentOper(), EOper_ByBoundMeasurement);
    EXPECT_EQ(temporary->getCurrentOper(), EOper_None);
    EXPECT_EQ(free->getCurrentOper(), EOper_None);
    m_wall->endOper(nullptr);
    EXPECT_EQ(bound->getCurrentOper(), EOper_None);
}

TEST_F(CMeasurementInProject, aDimensionNeedsALayoutWhileABoundProductsBoundIsInvalid) {
    CObjPointer<CMeasurement> measurement = boundDimension(0, 1);
    measurement->updateBoundBoxIfInvalid();
    m_wall->updateBoundBoxIfInvalid();
    EXPECT_FALSE(measurement->isInvalidated());
    m_wall->invalidate2DBoundBox();
    EXPECT_TRUE(measurement->isInvalidated());
}

TEST_F(CMeasurementInProject, aDimensionDrawsItsShapeAndLabelInItsOwnViewOnly) {
    CObjPointer<CMeasurement> measurement = boundDimension(0, 1);
    measurement->updateBoundBoxIfInvalid();
    m_view->setUpdateRect(CXRect(-100, -100, 200, 200));
    quillotest::cacheViewBounds(*measurement, *m_view);
    quillotest::RecordingContext context;
    measurement->draw(&context, m_view.get());
    ASSERT_EQ(context.kinds(), (std::vector<std::string>{"strokeShape", "text"}));
    EXPECT_EQ(context.m_calls[0].colour, CXColor::blackColor());
    EXPECT_EQ(context.m_calls[1].text, measurement->getText());
    EXPECT_EQ(context.m_depth, 0);

    // An operation dimension is drawn in the operation colour; a dimension without stroke shows
    // only its label.
    measurement->setOptionFlags(measurement->getOptionFlags() | CMeasurement::OF_OperationDimension);
    quillotest::RecordingContext operation;
    measurement->draw(&operation, m_view.get());
    ASSERT_FALSE(operation.m_calls.empty());
    EXPECT_EQ(operation.m_calls[0].colour, CXColor::operationShapeColor());
    CDrawingInfo* info = measurement->getRepresentations().getFirstRepresentation(PLAN_VIEW)->getDrawingInfo(0);
    ASSERT_NE(info, nullptr);
    info->m_flags &= ~CDrawingInfo::kStroke;
    quillotest::RecordingContext unstroked;
    measurement->draw(&unstroked, m_view.get());
    EXPECT_EQ(unstroked.kinds(), (std::vector<std::string>{"text"}));

    TestViewResourcer elevation(m_project.get(), m_project->getViewContext(ELEVATION_VIEW));
    elevation.setUpdateRect(CXRect(-100, -100, 200, 200));
    quillotest::RecordingContext other;
    measurement->draw(&other, &elevation);
    EXPECT_TRUE(other.m_calls.empty());
}

TEST_F(CMeasurementInProject, productsOfferTheirPointsOfTheDimensionsViewInTheDimensionsSpace) {
    CObjPointer<TwoViewProduct> product(new TwoViewProduct(site()));
    product->moveTo(Ogre::Vector3(5, 0, 0), false);
    site()->addProduct(product.get());
    CObjPointer<CGroup> group(new CGroup(site(), true));
    group->moveTo(Ogre::Vector3(5, 0, 0), false);
    site()->addProduct(group.get());
    CObjPointer<CMeasurement> plan =
        CMeasurement::createEmptyMeasurement(group.get(), CXPoint(), 0.01f, PLAN_VIEW);
    CObjPointer<CMeasurement> elevation =
        CMeasurement::createEmptyMeasurement(group.get(), CXPoint(), 0.01f, ELEVATION_VIEW);
    struct Case {
        CMeasurement* measurement;
        Ogre::Vector3 point;
        int index;
    } cases[] = {{plan.get(), {1, 0, 2}, 1},
                 {plan.get(), {0.02f, 0, 0}, 0},
                 {elevation.get(), {1, 0, 1.95f}, 3},
                 {elevation.get(), {1, 0, 0}, -1}};
    for (const Case& c : cases) {
        CObjPointer<CProduct> found;
        float distance = -1.0f;
        EXPECT_EQ(product->getMeasurementBind(found, 0.1f, c.point, c.measurement, distance), c.index)
            << c.point.x << " " << c.point.z;
        if (c.index >= 0) {
            EXPECT_EQ(found, product);
        }
    }
}

TEST_F(CMeasurementInProject, aSelectedDimensionShowsHandlesAtItsEndsAndTheMiddleOfItsLine) {
    CObjPointer<CMeasurement> measurement = boundDimension(0, 1);
    measurement->setDistToLine(0.5f);
    measurement->updateBoundBoxIfInvalid();
    quillotest::RecordingContext context;
    measurement->drawSelection(&context, m_view.get(), true);
    ASSERT_EQ(context.kinds(), (std::vector<std::string>{"strokeFillRect", "strokeFillRect", "strokeFillRect"}));
    const CXPoint centres[3] = {{1, 0}, {3, 0}, {2, 0.5f}};
    for (int i = 0; i < 3; ++i) {
        const CXRect& rect = context.m_calls[i].rect;
        expectPoint(CXPoint(rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height * 0.5f),
                    centres[i].x, centres[i].y);
    }
    quillotest::RecordingContext hidden;
    measurement->drawSelection(&hidden, m_view.get(), false);
    EXPECT_TRUE(hidden.m_calls.empty());
}

// Keeps the view-space bound of every filled shape, under the transform the product set up.
class ShapeBoundsContext : public quillotest::RecordingContext {
public:
    void saveGraphicsStateAndClip(const CXRect*, const CXFastBezierPath*) override { m_saved.push_back(m_transform); }
    void restoreGraphicsState() override {
        m_transform = m_saved.back();
        m_saved.pop_back();
    }
    CXAffineTransformStruct getTransform() const override { return m_transform; }
    void setTransform(const CXAffineTransformStruct& t) override { m_transform = t; }
    void concatTransform(const CXAffineTransformStruct& t) override {
        CXAffineTransformStruct product;
        product.setProduct(t, m_transform);
        m_transform = product;
    }
    void drawAndFillShapePt(const CXFastBezierPath& path, const CXColor&, const CXColor&, float,
                            const CXStrokeStyle*) override {
        m_bounds.push_back(m_transform.transformRect(path.getBounds()));
    }

    std::vector<CXRect> m_bounds;
    std::vector<CXAffineTransformStruct> m_saved;

private:
    CXAffineTransformStruct m_transform;
};

TEST_F(CMeasurementInProject, aResizeOperationPutsArrowsOnTheLineAtTheEndsItsLengthResizeTypeMoves) {
    CObjPointer<CMeasurement> measurement = boundDimension(0, 1); // from (1, 0) to (3, 0)
    measurement->setDistToLine(0.5f);
    measurement->updateBoundBoxIfInvalid();
    {
        ShapeBoundsContext unmarked;
        measurement->drawResizeOperationProduct(&unmarked, m_view.get());
        EXPECT_TRUE(unmarked.m_bounds.empty()) << "only while a resize operation marks it";
    }
    measurement->setOptionFlags(measurement->getOptionFlags() | CMeasurement::OF_ResizeArrows);
    const struct {
        int type;
        bool atFirst, atSecond;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        measurement->setLengthResizeType(EResizeType(c.type));
        ShapeBoundsContext context;
        measurement->drawResizeOperationProduct(&context, m_view.get());
        EXPECT_TRUE(context.m_saved.empty());
        ASSERT_EQ(context.m_bounds.size(), size_t(c.atFirst) + size_t(c.atSecond));
        size_t next = 0;
        // Each arrow's tip is on the dimension line at its end, its body towards the middle.
        if (c.atFirst) {
            const CXRect& arrow = context.m_bounds[next++];
            EXPECT_NEAR(arrow.origin.x, 1.0f, kEps);
            EXPECT_NEAR(arrow.origin.y + 0.5f * arrow.size.height, 0.5f, kEps);
        }
        if (c.atSecond) {
            const CXRect& arrow = context.m_bounds[next++];
            EXPECT_NEAR(arrow.origin.x + arrow.size.width, 3.0f, kEps);
            EXPECT_NEAR(arrow.origin.y + 0.5f * arrow.size.height, 0.5f, kEps);
        }
    }
    TestViewResourcer elevation(m_project.get(), m_project->getViewContext(ELEVATION_VIEW));
    ShapeBoundsContext other;
    measurement->drawResizeOperationProduct(&other, &elevation);
    EXPECT_TRUE(other.m_bounds.empty()) << "a plan dimension marks nothing in an elevation";
}

TEST_F(CMeasurementInProject, anElevationDimensionsResizeArrowsFollowItsMirroredLine) {
    CView2DPanelHostResourcer view(m_project.get(), mirroredElevation());
    CObjPointer<CMeasurement> measurement = elevationDimension(view);
    measurement->setOptionFlags(measurement->getOptionFlags() | CMeasurement::OF_ResizeArrows);
    ShapeBoundsContext drawn;
    measurement->drawResizeOperationProduct(&drawn, &view);
    ASSERT_EQ(drawn.m_bounds.size(), 2u);
    // Seen from the front the line is drawn below the ends, where the handle of the line is.
    const CXPoint line = measurement->getXYHandleLocationInElevationView(CMeasurement::EH_Line, &view);
    for (const CXRect& arrow : drawn.m_bounds)
        EXPECT_NEAR(arrow.origin.y + 0.5f * arrow.size.height, line.y, kEps);
    EXPECT_NEAR(line.y, -0.5f, kEps);
}

TEST_F(CMeasurementInProject, anElevationDimensionTakesThePlaneOfTheDrawingAndMeasuresWithinIt) {
    // The elevation view looks at the plane y = 5: draw x is x, draw y is z.
    CViewContext* context = m_project->getViewContext(ELEVATION_VIEW);
    context->setDrawMatrix(Ogre::Matrix4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 5, 0, 0, 0, 1));
    context->setCurrentSide(1);
    CObjPointer<CMeasurement> measurement =
        CMeasurement::createEmptyMeasurement(site(), Ogre::Vector3(0, 5, 0), 0.01f, ELEVATION_VIEW);
    measurement->moveXYControlTo(CMeasurement::EH_SecondEnd, Ogre::Vector3(2, 5, 1));
    measurement->setMeasurementBehaviour(CMeasurement::EMB_WithinElevationPlane);
    site()->insertProduct(measurement.get(), nullptr);
    measurement->updateText(nullptr);
    EXPECT_TRUE(measurement->isEVAuxProduct());

    const Ogre::Plane& plane = measurement->getViewBinding().m_viewPlane;
    EXPECT_NEAR(plane.normal.y, -1.0f, kEps);
    EXPECT_NEAR(plane.d, 5.0f, kEps);
    EXPECT_TRUE(measurement->getViewBinding().m_flipped);
    EXPECT_NEAR(measurement->getSizeValue(), std::sqrt(5.0f), kEps);

    // Ends off the drawing plane leave the binding as it was.
    measurement->moveXYControlTo(CMeasurement::EH_SecondEnd, Ogre::Vector3(2, 6, 1));
    measurement->updateText(nullptr);
    EXPECT_NEAR(measurement->getViewBinding().m_viewPlane.d, 5.0f, kEps);
    // Measured within the plane, the step off it does not count.
    EXPECT_NEAR(measurement->getSizeValue(), std::sqrt(5.0f), kEps);

    // Seen from the front the drawing space is mirrored, and so is the shape: the line lies below.
    measurement->setDistToLine(0.5f);
    std::vector<CXPoint> points;
    measurement->getLocalShape(nullptr, false)->collectPoints(points);
    ASSERT_GE(points.size(), 6u);
    EXPECT_NEAR(points[4].y, -0.5f, kEps);
}

TEST_F(CMeasurementInProject, elevationHandlesWorkInDrawSpaceAndFollowTheMirroredLine) {
    CView2DPanelHostResourcer view(m_project.get(), mirroredElevation());
    CObjPointer<CMeasurement> measurement = elevationDimension(view);
    quillotest::cacheViewBounds(*measurement, view);

    expectPoint(measurement->getXYHandleLocationInElevationView(CMeasurement::EH_SecondEnd, &view), 2, 0);
    // Seen from the front the line is drawn below the ends.
    expectPoint(measurement->getXYHandleLocationInElevationView(CMeasurement::EH_Line, &view), 1, -0.5f);
    CProduct::PickingParameterStruct params;
    params.point = CXPoint(1, -0.5f);
    params.radius = 0.05f;
    EXPECT_EQ(measurement->pickXYHandleInElevationView(params, &view), CMeasurement::EH_Line);
    params.point = CXPoint(1, 0.5f);
    EXPECT_EQ(measurement->pickXYHandleInElevationView(params, &view), -1);
    CObjPointer<CProduct> picked;
    EXPECT_TRUE(measurement->pickXYProductInElevationView(CXPoint(1, -0.5f), picked, &view, 0.05f));
    EXPECT_EQ(picked, measurement);

    measurement->moveXYControlToInElevationView(CMeasurement::EH_Line, CXPoint(1, -0.7f), &view);
    EXPECT_NEAR(measurement->getDistToLine(), 0.7f, kEps);
    measurement->moveXYControlToInElevationView(CMeasurement::EH_SecondEnd, CXPoint(3, 1), &view);
    const Ogre::Vector3& moved = measurement->getLimit(1)->getPoint();
    EXPECT_NEAR(moved.x, 3.0f, kEps);
    EXPECT_NEAR(moved.y, 5.0f, kEps);
    EXPECT_NEAR(moved.z, 1.0f, kEps);

    measurement->flipAroundPt(CXPoint(2, 0), &view);
    expectPoint(measurement->getXYHandleLocationInElevationView(CMeasurement::EH_FirstEnd, &view), 4, 0);
    expectPoint(measurement->getXYHandleLocationInElevationView(CMeasurement::EH_SecondEnd, &view), 1, -1);
}

TEST_F(CMeasurementInProject, operationDimensionsKeepTheirMarksNearTheirScreenSize) {
    CObjPointer<CMeasurement> measurement = boundDimension(0, 1);
    CViewContext* plan = m_project->getViewContext(PLAN_VIEW);
    struct Case {
        float scale, zoom;
        bool operation;
        float notch;
    } cases[] = {{0.01f, 1, false, 0.1f}, {0.02f, 1, false, 0.05f}, {0.01f, 2, false, 0.1f},
                 {0.01f, 2, true, 0.075f}, {0.01f, 0.5f, true, 0.15f}, {0.01f, 1.2f, true, 0.1f}};
    for (const Case& c : cases) {
        measurement->setCurrentTargetScale(c.scale);
        plan->setZoom(c.zoom);
        const uint64_t options = measurement->getOptionFlags() & ~uint64_t(CMeasurement::OF_OperationDimension);
        measurement->setOptionFlags(options | (c.operation ? uint64_t(CMeasurement::OF_OperationDimension) : uint64_t(0)));
        EXPECT_NEAR(measurement->getZoomDependentNotch(PLAN_VIEW), c.notch, 1e-5f)
            << c.scale << " " << c.zoom << " " << c.operation;
    }
}

TEST(CMeasurement, aLabelOutsideTheViewMovesNextToTheVisibleEnd) {
    TestViewResourcer view(nullptr, quillotest::planContext().get());
    CObjPointer<CMeasurement> measurement = freeDimension(CXPoint(0, 0), CXPoint(10, 0), 0.5f);
    measurement->setLabelMode(CMeasurement::ELM_ValueLabel);
    measurement->validateTextPosition(&view);
    CMeasurement::TextRect rect = measurement->getTextRect(&view);
    expectPoint(rect.anchor, 5, 0.5f);

    // Without a visible rectangle, or with the label in sight, the label stays.
    measurement->adjustTextPosition(&view, rect.anchor, rect.kind, rect.turned);
    expectPoint(rect.anchor, 5, 0.5f);
    view.setVisibleRect(CXRect(-5, -5, 20, 10));
    measurement->adjustTextPosition(&view, rect.anchor, rect.kind, rect.turned);
    expectPoint(rect.anchor, 5, 0.5f);

    view.setVisibleRect(CXRect(6, -5, 20, 10));
    measurement->adjustTextPosition(&view, rect.anchor, rect.kind, rect.turned);
    expectPoint(rect.anchor, 10, 0.5f);
    EXPECT_EQ(rect.kind, CXRectPlacementBottomRight);

    // Too little of the line shows to hold the label: it stays where it was.
    rect = measurement->getTextRect(&view);
    view.setVisibleRect(CXRect(9.5f, -5, 20, 10));
    measurement->adjustTextPosition(&view, rect.anchor, rect.kind, rect.turned);
    expectPoint(rect.anchor, 5, 0.5f);
}

TEST(CMeasurement, theAzimuthRunsClockwiseFromNorth) {
    struct Case {
        CXPoint end;
        float degrees;
    } cases[] = {{{0, 2}, 0}, {{2, 0}, 90}, {{0, -2}, 180}, {{-2, 0}, 270}, {{0, 0}, 0}};
    for (const Case& c : cases) {
        CObjPointer<CMeasurement> measurement = freeDimension(CXPoint(0, 0), c.end, 0.5f);
        EXPECT_NEAR(measurement->getAzimuthDegrees(Ogre::Vector3::UNIT_Z), c.degrees, 1e-3f);
    }
}

TEST(CMeasurement, movingTheDimensionFreesAndCarriesBothEnds) {
    CObjPointer<CProduct> wall(new CornerProduct(nullptr));
    CObjPointer<CMeasurement> measurement =
        CMeasurement::createEmptyMeasurement(nullptr, CXPoint(1, 1), 0.01f, PLAN_VIEW);
    measurement->moveXYControlTo(CMeasurement::EH_SecondEnd, Ogre::Vector3(3, 1, 0));
    measurement->getLimit(0)->setProductBinding(wall.get(), 0);
    // The placement has not caught up with the ends yet; the move still starts from them.
    measurement->moveTo(Ogre::Vector3(2, 3, 0), false);
    EXPECT_FALSE(measurement->isBoundToAnyProduct());
    expectPoint(measurement->getLimit(0)->getPoint(), 2, 3);
    expectPoint(measurement->getLimit(1)->getPoint(), 4, 3);
    measurement->orientTo(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
    expectPoint(measurement->getLimit(1)->getPoint(), 2, 5);
}

} // namespace
