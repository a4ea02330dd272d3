#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXNamedBezierPathes.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Tests/View2D/PlanViewFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using namespace quillotest;

// How many of the 5 x 5 pixels around a plan point carry ink (neither clear nor the paper's white).
int inkAround(const IDrawLayer& layer, const CXPoint& point) {
    constexpr double step = 0.02;
    int count = 0;
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) {
            const uint32_t pixel = layer.pixelAt(point.x + i * step, point.y + j * step);
            count += (pixel >> 24) > 0 && (pixel & 0xffffff) != 0xffffff;
        }
    return count;
}

// A 3D picture whose plan symbol is replaced is redrawn with the new symbol by the next update
// pass alone, without the whole plan being invalidated.
TEST(CSpritePlan, aReplacedSymbolIsWhatThePlanDrawsAfterTheNextPass) {
    auto square = std::make_shared<CXBezierPath>();
    square->appendBezierPathWithRect(CXRect(0, 0, 100, 100));
    auto circle = std::make_shared<CXBezierPath>();
    circle->appendBezierPathWithOvalInRect(CXRect(0, 0, 100, 100));
    CXNamedBezierPathes::registerWithName(square, "sprite-plan-square.svg");
    CXNamedBezierPathes::registerWithName(circle, "sprite-plan-circle.svg");

    PlanView plan;
    plan.open();
    const CXRect visible = plan.view->getVisibleRect();
    const CXPoint c(visible.origin.x + visible.size.width / 2, visible.origin.y + visible.size.height / 2);
    CObjPointer<CSprite> sprite(new CSprite(plan.storey, true));
    plan.storey->addProduct(sprite.get());
    sprite->setMaterial("SpritePlan/Picture");
    sprite->setMaterialSize(0, Ogre::Vector2(200.0f, 200.0f));
    sprite->moveTo(Ogre::Vector3(c.x, c.y, 0.0f), false);
    sprite->createRepresentation(PLAN_VIEW, 1.0f);
    sprite->change2DRepresentationImage(0, "sprite-plan-circle.svg", sprite->getLocal2DBound(PLAN_VIEW));
    const auto content = [&] {
        plan.update();
        plan.waitForContent();
        plan.view->displayLayers();
        return plan.view->getDrawingLayer();
    };
    // The 2 m symbol's corner lies only on the square, a point at 45 degrees one metre out only
    // on the circle.
    const CXPoint corner(c.x + 1.0f, c.y + 1.0f), onCircle(c.x + 0.7071f, c.y + 0.7071f);
    const int cornerBefore = inkAround(*content(), corner);
    ASSERT_GT(inkAround(*plan.view->getDrawingLayer(), onCircle), 0) << "the circle is drawn";
    plan.commands()->changeProduct2DRepresentation(sprite, "sprite-plan-square.svg");
    const std::shared_ptr<IDrawLayer> after = content();
    EXPECT_GT(inkAround(*after, corner), cornerBefore);
    EXPECT_EQ(inkAround(*after, onCircle), 0) << "the old symbol is gone";
}

} // namespace
