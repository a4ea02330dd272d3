// The inspector's 2D tab and the dimension page of the running program, worked with the real
// pointer and keyboard through the X server on a document holding a chair, a text and a
// dimension: the chair clicked in the plan, "shared_square" chosen in the 2D tab's symbol popover
// to replace its plan symbol, the 2D tab's Hatch box ticked, "ANSI31" chosen by name
// in its pattern pop-up and red in the hatch's colour panel, which draws the chair's red hatch
// lines in the plan; the text double-clicked, its line selected with the keyboard and Bold
// clicked while it is typed in the plan; the dimension clicked and 9.5 typed into its font size. After each edit, Ctrl+Z and Ctrl+Shift+Z, the document is saved: the
// undone document equals the one saved before the edit, the redone one the one saved after it.
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Support/SavedDocuments.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "twodtab";

// Where things lie in the plan, in metres.
const CXPoint kChair(-2.0f, 0.0f); // the chair's middle; it stands 0.8 by 0.8
const CXPoint kText(1.5f, 0.3f);
const CXPoint kDimensionFrom(-1.0f, -2.0f), kDimensionTo(2.0f, -2.0f);

CDrawingInfo* planDrawing(CProduct* product) {
    CRepresentation* plan = product->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    return plan ? plan->getFirstDrawingInfo() : nullptr;
}

// The chair's plan symbol, a chair's outline, is stroked only; the plan at zoom 1 about the origin.
std::string writeDocument(const TemporaryFolder& folder) {
    const std::string path = (folder.path() / (std::string(kTitle) + ".qlzd")).string();
    CProject project(nullptr);
    showPlanAloneAtZoomOne(project, CXPoint(0.0f, -0.5f));
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CFurniture> chair = CFurniture::create(storey, "quilloTwoDChair.mesh", "shared_chair.svg", 0.01f, true);
    chair->setPlacementData(CPlacement(Ogre::Vector3(kChair.x, kChair.y, 0.0f), Ogre::Quaternion::IDENTITY,
                                       Ogre::Vector3(0.8f, 0.8f, 0.8f)));
    storey->insertProduct(chair.get(), nullptr);
    CDrawingInfo* drawing = planDrawing(chair.get());
    if (!drawing) {
        ADD_FAILURE() << "the chair has no plan drawing settings";
        return std::string();
    }
    drawing->m_flags = CDrawingInfo::kStroke;

    const float scale = project.getViewContext(PLAN_VIEW)->getTargetScale();
    CObjPointer<CText> text = CText::createEmptyText(storey, kText, scale);
    CXTextAttributes attributes;
    CXFontDescriptor font;
    font.m_size = 24.0f;
    attributes.setFont(font);
    text->getText()->setAttributedString(CXAttributedString("Label", attributes));
    text->setRealSize(CXSize(1.5f, 0.6f));
    text->onTextChanged();
    storey->addProduct(text.get());

    CObjPointer<CMeasurement> dimension = CMeasurement::createEmptyMeasurement(storey, kDimensionFrom, scale, PLAN_VIEW);
    dimension->moveXYControlTo(1, kDimensionTo, nullptr);
    storey->addProduct(dimension.get());

    return writeZippedDocument(project, path);
}

// What a saved document holds: the chair's hatch, whether the text's first letter is bold, the
// dimension's font size, and the project written again without the window's frame.
struct Saved {
    std::string symbol; // the chair's plan symbol
    bool hatched = false;
    std::string pattern;
    bool hatchRed = false;
    bool bold = false;
    float dimensionFontSize = 0;
    std::string project;
};

Saved readSaved(const std::string& path) {
    Saved saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    std::vector<CObjPointer<CProduct>> products = project.getCurrentBuildingStorey()->getProducts();
    for (const auto& product : project.getCurrentBuildingStorey()->getAuxiliaryProducts())
        products.push_back(product);
    for (const auto& product : products) {
        if (!product)
            continue;
        if (product->isKindOf(ECI_Furniture))
            if (const CRepresentation* plan = product->getRepresentations().getFirstRepresentation(PLAN_VIEW))
                if (!plan->getItems().empty() && plan->getItems().front())
                    saved.symbol = plan->getItems().front()->getName();
        if (product->isKindOf(ECI_Furniture))
            if (const CDrawingInfo* drawing = planDrawing(product.get())) {
                saved.hatched = (drawing->m_flags & CDrawingInfo::kHatch) != 0;
                saved.pattern = drawing->m_hatchPattern;
                saved.hatchRed = drawing->m_hatchColor.getRed() > 0.9f && drawing->m_hatchColor.getGreen() < 0.1f &&
                                 drawing->m_hatchColor.getBlue() < 0.1f;
            }
        if (auto* text = dynamic_cast<CText*>(product.get()))
            saved.bold = text->getText()->getAttributedString().attributesAtIndex(0).getFont().m_weight >= 600;
        if (auto* dimension = dynamic_cast<CMeasurement*>(product.get()))
            saved.dimensionFontSize = dimension->getLabelFontSize();
    }
    saved.project = documentWithoutSession(project);
    return saved;
}

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    return readSaved(path);
}

void play(const std::vector<InputStep>& steps) { ASSERT_TRUE(playInWindow(kTitle, steps, 10000)); }

void pressShortcut(const char* key, bool shift) { pressShortcutInWindow(kTitle, key, shift); }

void typeKeys(const std::vector<std::string>& keys, int settleMs = 800) {
    std::vector<InputStep> steps;
    for (const std::string& key : keys) {
        steps.push_back({key, true, 30});
        steps.push_back({key, false, 30});
    }
    if (!steps.empty())
        steps.back().waitMs = settleMs;
    ASSERT_NO_FATAL_FAILURE(play(steps));
}

void click(const XWindowFrame& window, QPoint at) {
    ASSERT_TRUE(clickXPointer(window.x + at.x(), window.y + at.y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
}

void click(const XWindowFrame& window, const QRect& frame) {
    ASSERT_FALSE(frame.isEmpty());
    ASSERT_NO_FATAL_FAILURE(click(window, frame.center()));
}

// The edit, then undo and redo, each state saved: undone equals `current`, the state saved before
// the edit, redone the one saved after it, which becomes `current` for the next edit.
void expectSavedSteps(const std::string& path, Saved& current, const std::function<void()>& edit,
                      const std::function<void(const Saved&)>& checkBefore,
                      const std::function<void(const Saved&)>& checkAfter) {
    const Saved before = current;
    checkBefore(before);
    ASSERT_NO_FATAL_FAILURE(edit());
    const Saved after = saveAndRead(path);
    checkAfter(after);
    EXPECT_NE(after.project, before.project);
    ASSERT_NO_FATAL_FAILURE(pressShortcut("z", false));
    const Saved undone = saveAndRead(path);
    checkBefore(undone);
    EXPECT_EQ(firstDifference(undone.project, before.project), "") << "undone";
    ASSERT_NO_FATAL_FAILURE(pressShortcut("z", true));
    current = saveAndRead(path);
    checkAfter(current);
    EXPECT_EQ(firstDifference(current.project, after.project), "") << "redone";
}

// The plan's origin and the pixels a metre takes along each axis, as the grab printed them.
struct PlanUnit {
    QPoint origin;
    int perMetreX = 0, perMetreY = 0;
    QPoint at(CXPoint model) const {
        return origin + QPoint(int(model.x * float(perMetreX)), int(model.y * float(perMetreY)));
    }
};

bool isRed(QRgb pixel) { return qRed(pixel) > 160 && qGreen(pixel) < 110 && qBlue(pixel) < 110; }

// Red pixels inside the chair's square on the screen, away from its outline.
int redInsideChair(const XWindowFrame& window, const PlanUnit& unit) {
    const QRect square =
        QRect(unit.at(CXPoint(kChair.x - 0.4f, kChair.y - 0.4f)), unit.at(CXPoint(kChair.x + 0.4f, kChair.y + 0.4f)))
            .normalized();
    const QRect inside = square.adjusted(4, 4, -4, -4).translated(window.x, window.y);
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, inside.x(), inside.y(), inside.width(), inside.height())
                              .toImage();
    int red = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            red += isRed(screen.pixel(x, y));
    return red;
}

TEST(QuilloTwoDTab, aHatchPatternByNameBoldWhileTypedAndARoundedDimensionSizeEachInOneUndoStep) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeDocument(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect generalTab = frameOf(output, "generaltab"), objectTab = frameOf(output, "objecttab"),
                hatchBox = frameOf(output, "hatchbox"), patterns = frameOf(output, "hatchpattern"),
                hatchColor = frameOf(output, "hatchcolor"),
                bold = frameOf(output, "boldsegment"), fontSize = frameOf(output, "dimfontsize"),
                planFrame = frameOf(output, "plan");
    const QRect unitLine = frameOf(output, "planunit");
    ASSERT_FALSE(generalTab.isEmpty() || objectTab.isEmpty() || hatchBox.isEmpty() || patterns.isEmpty() ||
                 hatchColor.isEmpty() ||
                 bold.isEmpty() || fontSize.isEmpty() || planFrame.isEmpty())
        << output.toStdString();
    const PlanUnit unit{unitLine.topLeft(), unitLine.width(), unitLine.height()};
    ASSERT_GT(unit.perMetreX, 20) << output.toStdString();
    ASSERT_TRUE(planFrame.contains(unit.at(kChair)) && planFrame.contains(unit.at(kDimensionTo)))
        << output.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));

    // The chair: a click on its symbol's middle, then the 2D tab.
    ASSERT_NO_FATAL_FAILURE(click(window, unit.at(kChair)));
    printed.mark();
    ASSERT_NO_FATAL_FAILURE(click(window, generalTab));
    Saved current = saveAndRead(path);
    // The symbol popover, opened by the change-image button where the chair's pages placed it:
    // the square's cell replaces the chair's outline, which the hatch steps then fill.
    const QRect changeImage = printed.rect("changeimage");
    ASSERT_FALSE(changeImage.isEmpty()) << printed.all().toStdString();
    expectSavedSteps(
        path, current,
        [&] {
            printed.mark();
            ASSERT_TRUE(clickXPointer(changeImage.center().x(), changeImage.center().y()));
            const QRect square = printed.rect("symbolcell shared_square.svg");
            ASSERT_FALSE(square.isEmpty()) << printed.all().toStdString();
            ASSERT_TRUE(clickXPointer(square.center().x(), square.center().y()));
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
        },
        [](const Saved& s) { EXPECT_EQ(s.symbol, "shared_chair.svg"); },
        [](const Saved& s) { EXPECT_EQ(s.symbol, "shared_square.svg"); });
    EXPECT_EQ(redInsideChair(window, unit), 0) << "not hatched yet";
    expectSavedSteps(
        path, current, [&] { click(window, QPoint(hatchBox.left() + 8, hatchBox.center().y())); },
        [](const Saved& s) { EXPECT_FALSE(s.hatched); },
        [](const Saved& s) { EXPECT_TRUE(s.hatched); });
    // A pattern by its name, typed into the open pop-up, which takes it with Return: another one
    // first, then "ANSI31".
    const auto choosePattern = [&](const std::vector<std::string>& name) {
        click(window, patterns);
        ASSERT_NO_FATAL_FAILURE(play({{"@popup", true, 200}}));
        typeKeys(name, 300);
        typeKeys({"Return"});
    };
    ASSERT_NO_FATAL_FAILURE(choosePattern({"A", "N", "S", "I", "3", "7"}));
    current = saveAndRead(path);
    expectSavedSteps(
        path, current, [&] { choosePattern({"A", "N", "S", "I", "3", "1"}); },
        [](const Saved& s) { EXPECT_EQ(s.pattern, "ANSI37"); },
        [](const Saved& s) {
            EXPECT_TRUE(s.hatched);
            EXPECT_EQ(s.pattern, "ANSI31");
        });
    // Red from the colour panel the hatch's well opens, then Return.
    expectSavedSteps(
        path, current,
        [&] {
            click(window, hatchColor);
            // Red, green and blue by their fields' mnemonics.
            std::vector<InputStep> keys;
            for (const auto& [mnemonic, value] : {std::pair<const char*, const char*>{"r", "255"}, {"g", "0"}, {"u", "0"}}) {
                keys.insert(keys.end(), {{"Alt_L", true, 30}, {mnemonic, true, 30}, {mnemonic, false, 30},
                                         {"Alt_L", false, 100}, {"Control_L", true, 30}, {"a", true, 30},
                                         {"a", false, 30}, {"Control_L", false, 100}});
                for (const char* digit = value; *digit; ++digit)
                    keys.insert(keys.end(), {{std::string(1, *digit), true, 30}, {std::string(1, *digit), false, 30}});
            }
            ASSERT_TRUE(playInWindow("Select Color", keys, 10000)) << "no colour panel";
            ASSERT_TRUE(playInWindow("Select Color", {{"Return", true, 30}, {"Return", false, 1000}}, 10000))
                << "no colour panel";
        },
        [](const Saved& s) { EXPECT_FALSE(s.hatchRed); }, [](const Saved& s) { EXPECT_TRUE(s.hatchRed); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_GT(redInsideChair(window, unit), 20) << "red hatch lines inside the chair's symbol";

    // The text, typed in the plan: a double-click starts the edit, End and Shift+Home select its
    // line (keys that select nothing outside the editor), Bold reaches it and Escape ends the edit.
    expectSavedSteps(
        path, current,
        [&] {
            const QPoint text = unit.at(kText);
            ASSERT_TRUE(doubleClickXPointer(window.x + text.x() + 8, window.y + text.y()));
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            ASSERT_NO_FATAL_FAILURE(play({{"End", true, 30}, {"End", false, 30}, {"Shift_L", true, 30},
                                          {"Home", true, 30}, {"Home", false, 30}, {"Shift_L", false, 300}}));
            click(window, bold);
            typeKeys({"Escape"});
        },
        [](const Saved& s) { EXPECT_FALSE(s.bold); }, [](const Saved& s) { EXPECT_TRUE(s.bold); });

    // The dimension: a click on its line, then the Object tab's dimension page.
    ASSERT_NO_FATAL_FAILURE(click(window, unit.at(CXPoint(0.5f, kDimensionFrom.y))));
    ASSERT_NO_FATAL_FAILURE(click(window, objectTab));
    expectSavedSteps(
        path, current,
        [&] {
            click(window, fontSize);
            pressShortcut("a", false);
            typeKeys({"9", "period", "5", "Return"}, 1000);
        },
        [](const Saved& s) { EXPECT_NE(s.dimensionFontSize, 10.0f); },
        [](const Saved& s) { EXPECT_FLOAT_EQ(s.dimensionFontSize, 10.0f); });
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
