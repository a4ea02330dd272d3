#include "Core/Foundation/Graphics/CSVGParser.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using zelkcore::CSVGParser;
using zelkcore::CXBezierPath;

const std::string kDataFolder = std::string(QUILLO_SOURCE_DIR) + "/Tests/Data/Paths/";

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string writeFile(const quillotest::TemporaryFolder& folder, const char* name, const std::string& text) {
    const std::filesystem::path path = folder.path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

TEST(CSVGParser, allPathElementsFormOneShapeTurnedYUpTogether) {
    // Two usable paths with commas; a rectangle, a path without data and one that cannot be
    // parsed are left out. Both paths are turned about the top of the drawing, keeping their places.
    CaptureStderr();
    const auto shape = CXBezierPath::createWithContentsOfFile(kDataFolder + "TwoPathsWithCommas.svg", false);
    const std::string log = GetCapturedStderr();
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->getText(false), "M 10 80 L 40 80 L 40 60 Z M 50 30 L 90 30 L 90 0 Z ");
    EXPECT_EQ(shape->getFillRule(), CXBezierPath::kEvenOdd);
    EXPECT_NE(log.find("too few arguments at 9 in \"M 0 0 L 1\""), std::string::npos) << log;

    CaptureStderr();
    CSVGParser kept(kDataFolder + "TwoPathsWithCommas.svg", true);
    const auto asWritten = kept.parseToShape();
    GetCapturedStderr();
    ASSERT_TRUE(asWritten);
    EXPECT_EQ(asWritten->getText(false), "M 10 10 L 40 10 L 40 30 Z M 50 60 L 90 60 L 90 90 Z ");
}

TEST(CSVGParser, unreadableFilesAndFilesWithoutPathsGiveNoShape) {
    quillotest::TemporaryFolder folder;
    const std::string noPaths =
        writeFile(folder, "empty.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\"/></svg>");
    const std::string notXml = writeFile(folder, "garbage.svg", "\x01\x02 not xml at all <<<");
    // A lead byte of UTF-8 as the last byte once made the old XML reader read past its buffer.
    const std::string leadByteAtEnd = writeFile(folder, "lead.svg", "<?xml?><a a=>\xdb");
    const std::string empty = writeFile(folder, "nothing.svg", "");
    for (const std::string& path : {kDataFolder + "Truncated.svg", noPaths, notXml, leadByteAtEnd, empty,
                                    folder.path().string() + "/missing.svg"}) {
        CSVGParser parser(path, false);
        EXPECT_EQ(parser.parseToShape(), nullptr) << path;
        CXBezierPath target;
        target.moveToPoint({1, 1});
        EXPECT_FALSE(target.initWithContentsOfFile(path, false)) << path;
        EXPECT_EQ(target.getElementCount(), 1) << path;
    }
}

std::string nested(int depth, const std::string& inner) {
    std::string text = "<svg>";
    for (int i = 1; i < depth; ++i)
        text += "<g>";
    text += inner;
    for (int i = 1; i < depth; ++i)
        text += "</g>";
    return text + "</svg>";
}

TEST(CSVGParser, documentsNestedBeyondTheBoundAreRefused) {
    quillotest::TemporaryFolder folder;
    const std::string path = "<path d=\"M 0 0 L 1 1\"/>";
    struct Case {
        int depth; // of the deepest element, the root counting 1
        bool read;
    };
    const Case cases[] = {{CSVGParser::kMaxElementDepth - 1, true}, // the path is one level deeper
                          {CSVGParser::kMaxElementDepth, false},
                          {40000, false}};
    for (const Case& c : cases) {
        const std::string file = writeFile(folder, "deep.svg", nested(c.depth, path));
        CaptureStderr();
        const auto shape = CXBezierPath::createWithContentsOfFile(file, true);
        const std::string log = GetCapturedStderr();
        EXPECT_EQ(shape != nullptr, c.read) << c.depth;
        EXPECT_EQ(log.find("nest deeper than") != std::string::npos, !c.read) << c.depth << log;
    }
    // Deep nesting of unknown elements counts as well: the depth of the tree decides, not the paths.
    const std::string deepAfterPath = writeFile(folder, "after.svg", "<svg>" + path + nested(1000, "") + "</svg>");
    CaptureStderr();
    EXPECT_EQ(CXBezierPath::createWithContentsOfFile(deepAfterPath, true), nullptr);
    GetCapturedStderr();
}

TEST(CSVGParser, pathDataOfOtherWritersReadsAsTheSameShape) {
    struct Case {
        const char* data;
        const char* text; // null: refused
    };
    const Case cases[] = {
        // Repeated arguments repeat the command; after a move they are lines.
        {"l 1 2 3 4", "L 1 2 L 4 6 "},
        {"M 1 1 2 2 3 3", "M 1 1 L 2 2 L 3 3 "},
        {"m 1 1 2 2 z m 1 0 1 1", "M 1 1 L 3 3 Z M 2 1 L 3 2 "},
        {"M0,0h1 2v3-1", "M 0 0 L 1 0 L 3 0 L 3 3 L 3 2 "},
        {"M10-20L.5.5 1e1-1e-1", "M 10 -20 L 0.5 0.5 L 10 -0.1 "},
        {"M 0 0 C 1 1 2 2 3 3 4 4 5 5 6 6", "M 0 0 C 1 1 2 2 3 3 C 4 4 5 5 6 6 "},
        // Quadratics are the cubics with controls two thirds toward the quadratic's control.
        {"M 0 0 Q 3 3 6 0", "M 0 0 C 2 2 4 2 6 0 "},
        {"M 0 0 q 3 3 6 0 t 6 0", "M 0 0 C 2 2 4 2 6 0 C 8 -2 10 -2 12 0 "},
        {"M 0 0 Q 3 3 6 0 T 12 0 T 18 0", "M 0 0 C 2 2 4 2 6 0 C 8 -2 10 -2 12 0 C 14 2 16 2 18 0 "},
        {"M 0 0 T 6 0", "M 0 0 C 0 0 2 0 6 0 "}, // no quadratic before: the control is the current point
        {"M 0 0 L 3 0 S 6 3 6 0", "M 0 0 L 3 0 C 3 0 6 3 6 0 "},
        {"M 0 0 Q 3 3 6 0 S 9 3 9 0", "M 0 0 C 2 2 4 2 6 0 C 6 0 9 3 9 0 "}, // S reflects cubics only
        // Arc flags may run into the numbers after them.
        {"M 0 0 a1 1 0 00 1 1", "M 0 0 A 1 1 0 0 0 1 1 "},
        {"M 0 0 A 2 2 0 1 1 4 0 2 2 0 0 1 8 0", "M 0 0 A 2 2 0 1 1 4 0 A 2 2 0 0 1 8 0 "},
        {"", ""},
        {"M 0 0 L 1", nullptr},
        {"M 0 0 X 1 1", nullptr},
        {"1 2", nullptr},
        {"M 0 0 Z 1 2", nullptr},
        {"M 0 0 A 1 1 0 2 1 3 3", nullptr}, // a flag is 0 or 1
        {"M 0 0 L inf 1", nullptr},
        {"M 0 0 L 1e39 1", nullptr},
        {"M 0 3e38 q 0 0 0 3e38", nullptr},
        {"M 0 0 A 1 3e38 0 0 1 3 0", nullptr},
        {"M 1 1 # 2 2", nullptr},
    };
    for (const Case& c : cases) {
        CXBezierPath path;
        CaptureStderr();
        const bool read = CSVGParser::readPathData(c.data, path);
        const std::string log = GetCapturedStderr();
        EXPECT_EQ(read, c.text != nullptr) << c.data;
        if (c.text) {
            EXPECT_EQ(path.getText(false), c.text) << c.data;
        }
        EXPECT_EQ(log.empty(), read) << c.data << " logged " << log;
    }
}

TEST(CSVGParser, pathsThatLeaveTheFloatsWhenTurnedAreLeftOut) {
    quillotest::TemporaryFolder folder;
    const std::string far = writeFile(folder, "far.svg", "<svg><path d=\"M 0 -3e38 L 0 3e38\"/></svg>");
    CaptureStderr();
    EXPECT_EQ(CXBezierPath::createWithContentsOfFile(far, false), nullptr);
    EXPECT_NE(GetCapturedStderr().find("not finite"), std::string::npos);
    // Kept as written the same path is finite; with a path far above it, only the far one is lost.
    CaptureStderr();
    const auto kept = CXBezierPath::createWithContentsOfFile(far, true);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->getText(false), "M 0 -3e+38 L 0 3e+38 ");
    const std::string two = writeFile(folder, "two.svg",
                                      "<svg><path d=\"M 0 -3e38 L 1 -3e38\"/><path d=\"M 0 3e38 L 1 3e38\"/></svg>");
    const auto shape = CXBezierPath::createWithContentsOfFile(two, false);
    GetCapturedStderr();
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->getText(false), "M 0 0 L 1 0 ");
}

TEST(CSVGParser, fillRulesAndForeignTransforms) {
    quillotest::TemporaryFolder folder;
    const std::string path = writeFile(folder, "rules.svg",
                                       "<svg><path d=\"M 0 0 L 0 4\" fill-rule=\"inherit\" transform=\"scale(2)\"/>"
                                       "<path d=\"M 1 1 L 3 1\" fill-rule=\"evenodd\"/></svg>");
    CaptureStderr();
    const auto shape = CXBezierPath::createWithContentsOfFile(path, false);
    EXPECT_NE(GetCapturedStderr().find("Unsupported attribute 'transform' in element 'path'..."), std::string::npos);
    ASSERT_TRUE(shape);
    // The transform is not applied; the path is turned like any other.
    EXPECT_EQ(shape->getText(false), "M 0 4 L 0 0 M 1 3 L 3 3 ");
    EXPECT_EQ(shape->getFillRule(), CXBezierPath::kNonZeroWinding);
}

TEST(CSVGParser, ourOwnFilesReadBackUnchanged) {
    quillotest::TemporaryFolder folder;
    CXBezierPath path;
    path.setText("M 0 0 L 10 0 C 12 1 12 4 10 5 A 5 2.5 0 0 1 0 5 Z M 3 1 L 4 1 L 4 2 Z", false);
    path.setFillRule(CXBezierPath::kEvenOdd);
    const std::string file = (folder.path() / "shape.svg").string();
    ASSERT_TRUE(path.writeToFile(file));
    path.ensureBoundsValid();
    char top[32] = {};
    std::to_chars(top, top + sizeof top - 1, path.getBounds().getMaxY());
    EXPECT_EQ(readFile(file), std::string("<?xml version=\"1.0\" standalone=\"no\"?>\n"
                                          "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\">\n"
                                          "<path stroke=\"black\" stroke-width=\"1\" fill=\"none\" fill-rule=\"evenodd\" "
                                          "transform=\"matrix(1 0 0 -1 0 ") +
                                  top + ")\" d=\"" + path.getText(false) + "\"/>\n</svg>\n");

    const auto read = CXBezierPath::createWithContentsOfFile((folder.path() / "shape.SVG").string(), false);
    EXPECT_EQ(read, nullptr); // no such file
    std::filesystem::rename(file, folder.path() / "shape.SVG");
    const auto back = CXBezierPath::createWithContentsOfFile((folder.path() / "shape.SVG").string(), false);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getText(false), path.getText(false));
    EXPECT_EQ(back->getFillRule(), CXBezierPath::kEvenOdd);

    EXPECT_FALSE(CXBezierPath().writeToFile((folder.path() / "nothing.svg").string()));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "nothing.svg"));
    EXPECT_FALSE(CXBezierPath::createWithContentsOfFile((folder.path() / "shape.txt").string(), false));
}

} // namespace
