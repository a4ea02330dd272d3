// The info strip of a document window describes the one selected product.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

// Builds the expected text of the strip piece by piece. Lengths, areas and angles go through
// CMetrics::toMetricStr, so the expectations follow the project's unit and precision and hold no
// fixed number strings.
class InfoLineWindow : public ShellTest {
protected:
    std::string len(double value) const { return CMetrics::toMetricStr(value, m_metric, m_precision, WITH_UNIT); }
    std::string area(double value) const {
        return CMetrics::toMetricStr(value, m_metric, m_precision, WITH_UNIT | AREA | LARGE_UNITS);
    }
    // Angles don't depend on the project's length unit or precision, so this one needs no member
    // and can be static.
    static std::string deg(float value) { return CMetrics::toMetricStr(value, DEGREES, DEFAULT_PRECISION, WITH_UNIT); }
    // Each field ends in four spaces, the last one included, so the expected strings carry
    // trailing blanks.
    static std::string field(const char* label, const std::string& value) {
        return std::string(label) + " = " + value + "    ";
    }
    static std::string name(const char* text) { return text + std::string(16, ' '); }

    // Starting values only: the test replaces both with the project's settings before it formats
    // its first length.
    EMetric m_metric = METERS;
    EMetricPrecision m_precision = DEFAULT_PRECISION;
};

TEST_F(InfoLineWindow, aSelectedWallOpeningWithAWindowOrBlockShowsItsLineInTheInfoStrip) {
    quillo::MyDocument* document = m_delegate.newDocument();
    IMainWindow* window = document->getMainWindowController();
    window->resize(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    CProject* project = window->getProject();
    m_metric = project->getDefaultMetricIndex();
    m_precision = project->getFormattingPrecision();
    UIController* controller = project->getUIController();
    CBuildingStorey* storey = project->getCurrentBuildingStorey();

    // The wall begins at (0, 4) and its control 2 is moved to (4, 4). Both have the same y, hence
    // the angle of 0 expected below.
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, 4, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(4, 4), false);
    CObjPointer<COpening> opening = addOpeningWithFilling(storey, ECI_Window, Ogre::Vector3(6, 0, 0));
    CObjPointer<CPathBasedBlock> block =
        CPathBasedBlock::createEmptyBlock(storey, 1.0f, Ogre::Vector3(8, 0, 0), false);
    ASSERT_TRUE(block);
    storey->insertProduct(block.get(), nullptr);
    auto outline = std::make_shared<CXBezierPath>();
    // A rectangle from (8, 0) to (10, 1.5): 2 wide, 1.5 deep, 3 in area.
    outline->moveToPoint(CXPoint(8, 0));
    outline->lineToPoint(CXPoint(10, 0));
    outline->lineToPoint(CXPoint(10, 1.5f));
    outline->lineToPoint(CXPoint(8, 1.5f));
    outline->closePath();
    block->rebuildShapeFromGShape(outline);
    controller->updateUserInterface(true, true);
    QApplication::processEvents();

    CSelection* selection = project->getSelection();
    // Makes `product` the only selection, updates the interface and lets pending events run before
    // it reads the strip. Read any earlier, the text could still describe the product selected
    // before.
    const auto lineFor = [&](CProduct* product) {
        selection->deselectAll();
        selection->selectProduct(CObjPointer<CProduct>(product));
        controller->updateUserInterface(true, false);
        QApplication::processEvents();
        return window->rulerText().toStdString();
    };

    // The wall's length is its getMinLength(), and its thickness is checked against the 0.2 it was
    // created with. Like the block's line, this one ends in sixteen more spaces; the opening's
    // line doesn't.
    const std::string wallLine = lineFor(wall.get());
    EXPECT_EQ(wallLine, name("Wall") + field("Length", len(wall->getMinLength())) + field("Thickness", len(0.2)) +
                            field("Angle", deg(0)) +
                            field("Triangles", std::to_string(wall->getTrianglesCount())) + std::string(16, ' '));

    // The line is headed by the window that fills the opening, while the measures are read from
    // the opening itself.
    const std::string openingLine = lineFor(opening.get());
    EXPECT_EQ(openingLine, name("Window") + field("Width", len(opening->getWidth())) +
                               field("Height", len(opening->getHeight())) +
                               field("Elevation", len(opening->getElevation())) +
                               field("Thickness", len(opening->getThickness())) + field("Angle", deg(0)) +
                               field("Triangles", std::to_string(opening->getTrianglesCount())));

    const std::string blockLine = lineFor(block.get());
    EXPECT_EQ(blockLine, name("Building Block") + field("Width", len(block->getWidth())) +
                             field("Depth", len(block->getDepth())) + field("Height", len(block->getHeight())) +
                             field("Elevation", len(block->getElevation())) + field("Angle", deg(0)) +
                             field("Area", area(block->calculateArea())) +
                             field("Triangles", std::to_string(block->getTrianglesCount())) + std::string(16, ' '));
    // The fields above are compared with the block's own getters and would agree even if the
    // outline had not been applied. This fixed number ties the block to the 2-wide outline.
    EXPECT_NEAR(block->getWidth(), 2.0f, 1e-4f);

    // Nothing selected, nothing shown.
    selection->deselectAll();
    // Goes through the same update and event pass as lineFor, so an empty strip shows that the
    // text was cleared and not merely read too early.
    controller->updateUserInterface(true, false);
    QApplication::processEvents();
    EXPECT_TRUE(window->rulerText().isEmpty());
}

} // namespace
} // namespace quillotest
