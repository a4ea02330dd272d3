/*
 * Checks how hatch pattern text becomes patterns, from a single line up to the files shipped with
 * the program. The first tests hand header lines, descriptors and raw text to the parser through
 * tables of input and expected result. Later ones load whole files through the manager, which
 * refuses a bad file entirely, sorts what it gathers from the roots and finds patterns by name.
 * Limits are tried on both sides, with the last accepted value and the first refused one.
 */
#include "Core/Materials/AutoCadHatchPattern.h"
#include "Core/Materials/CAutoCadHatchPatternParser.h"
#include "Core/Materials/CHatchPatternManager.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <regex>
#include <set>

namespace {

using namespace zelkcore;
using Parser = CAutoCadHatchPatternParser;
using Patterns = CHatchPatternManager::Patterns;

// One header line and what it should yield. When accepted is false the other fields are fillers,
// since the loop compares only the verdict for such a row.
struct HeaderCase {
    const char* line;
    bool accepted;
    const char* name;
    const char* description;
    bool isModel;
    float scale;
};

TEST(CAutoCadHatchPatternParser, readsAndRefusesHeaders) {
    // A name may have 31 characters but not 32. These strings must outlive the table, because its
    // rows hold only pointers into them.
    const std::string name31(31, 'A'), name32(32, 'A');
    const std::string header31 = "*" + name31, header32 = "*" + name32;
    // An optional scale part comes straight after the name and is taken out of the description:
    // "Scale: 2.5, Large, very" gives 2.5 and "Large, very", with the later comma kept. The
    // keyword may start with a capital, and the word model in place of a number sets isModel and
    // leaves the scale at 1.
    const HeaderCase cases[] = {
        {header31.c_str(), true, name31.c_str(), "", false, 1.0f},
        {header32.c_str(), false, "", "", false, 1.0f},
        {"*BRICK, scale: model, Text", true, "BRICK", "Text", true, 1.0f},
        {"*BRICK, Brick pattern", true, "BRICK", "Brick pattern", false, 1.0f},
        {"*BRICK, Scale: 2.5, Large, very", true, "BRICK", "Large, very", false, 2.5f},
        {"*A$-._9", true, "A$-._9", "", false, 1.0f},
        {"BRICK", false, "", "", false, 1.0f},
        {"*", false, "", "", false, 1.0f},
        {"*_BRICK", false, "", "", false, 1.0f},
        {"*BR ICK", false, "", "", false, 1.0f},
        // A scale that is not a positive finite number would make the plan draw endlessly or not at all.
        {"*BRICK, scale: 0", false, "", "", false, 1.0f},
        {"*BRICK, scale: -1", false, "", "", false, 1.0f},
        {"*BRICK, scale: nan", false, "", "", false, 1.0f},
        {"*BRICK, scale: inf", false, "", "", false, 1.0f},
        {"*BRICK, scale: 1e60", false, "", "", false, 1.0f},
        {"*BRICK, scale: big", false, "", "", false, 1.0f},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::string name, description;
        bool isModel = false;
        float scale = 1.0f;
        ASSERT_EQ(Parser::parseHeader(c.line, name, description, isModel, scale), c.accepted);
        if (!c.accepted)
            continue;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(description, c.description);
        EXPECT_EQ(isModel, c.isModel);
        EXPECT_FLOAT_EQ(scale, c.scale);
    }
}

// One descriptor line with the dashes and offset expected after normalising. The list starts with
// a drawn length, then alternates gap and length, with gaps as positive numbers; an empty list is
// an unbroken line.
struct DescriptorCase {
    const char* line;
    bool accepted;
    std::vector<float> dashes;
    float offset;
};

TEST(CAutoCadHatchPatternParser, normalisesDashesAndRefusesEndlessFamilies) {
    // Neighbours of one sign are summed, so 0.2,0.3,-0.1,-0.1,0,-0.2 becomes 0.5, 0.2, 0, 0.2,
    // where the 0 is a dot of its own. The offset says where the first dash starts. In -0.25,0.5
    // the leading gap moves to the end and the dash starts at 0.25. In 0.5,-0.25,0.5 the last dash
    // runs on into the first of the next repeat, so they join to 1.0 starting at -0.5. 1e60 is
    // refused because it does not fit a float.
    const DescriptorCase cases[] = {
        {"0, 0,0, 0,0.125, 0.5,-0.25", true, {0.5f, 0.25f}, 0.0f},
        {"0, 0,0, 0,0.125, -0.25,0.5", true, {0.5f, 0.25f}, 0.25f},
        {"0, 0,0, 0,0.125, 0.5,-0.25,0.5", true, {1.0f, 0.25f}, -0.5f},
        {"0, 0,0, 0,0.125, 0.5", true, {}, 0.0f},
        {"0, 0,0, 0,0.125", true, {}, 0.0f},
        {"0, 0,0, 0,0.125, 0.2,0.3,-0.1,-0.1,0,-0.2", true, {0.5f, 0.2f, 0.0f, 0.2f}, 0.0f},
        {"0,,0,0,0,0.125,, +0.5,-0.25", true, {0.5f, 0.25f}, 0.0f},
        {"0, 0,0, 0", false, {}, 0.0f},
        {"0, 0,0, 0,0", false, {}, 0.0f},
        {"0, 0,0, 0,nan", false, {}, 0.0f},
        {"0, 0,0, 0,inf", false, {}, 0.0f},
        {"0, 0,0, 0,1e60", false, {}, 0.0f},
        {"nan, 0,0, 0,0.125", false, {}, 0.0f},
        {"0, 0,0, 0,0.125, 0.5,-inf", false, {}, 0.0f},
    };
    for (const DescriptorCase& c : cases) {
        SCOPED_TRACE(c.line);
        AutoCadHatchPattern::Line line;
        ASSERT_EQ(Parser::parseLineDescriptor(c.line, line), c.accepted);
        if (!c.accepted)
            continue;
        // Each accepted row has 0.125 as its fifth value, the distance between the parallel lines;
        // doubled commas do not shift it.
        EXPECT_FLOAT_EQ(line.m_deltaY, 0.125f);
        ASSERT_EQ(line.m_dashes.size(), c.dashes.size());
        for (size_t i = 0; i < c.dashes.size(); ++i)
            EXPECT_FLOAT_EQ(line.m_dashes[i], c.dashes[i]);
        EXPECT_FLOAT_EQ(line.m_dashOffset, c.offset);
    }
}

TEST(CAutoCadHatchPatternParser, classifiesLines) {
    // An empty string gives ELK_None, while one holding only blanks gives ELK_Empty. A semicolon
    // makes the whole line a comment only when nothing but blanks stands before it.
    const std::pair<const char*, Parser::ELineKind> cases[] = {
        {"", Parser::ELK_None},           {" \t\r", Parser::ELK_Empty},
        {"; note", Parser::ELK_Comment},  {" *A, b ; c", Parser::ELK_Header},
        {"0,0,0,0,1 ;c", Parser::ELK_LineDescriptor},
    };
    for (const auto& [text, kind] : cases) {
        std::string line = text;
        Parser::ELineKind read = Parser::ELK_None;
        Parser::prepareLine(line, read);
        EXPECT_EQ(read, kind) << text;
    }
    // prepareLine edits the string it is given: the leading space, the part from the semicolon on
    // and the space before it are gone.
    std::string line = " *A, b ; c";
    Parser::ELineKind kind;
    Parser::prepareLine(line, kind);
    EXPECT_EQ(line, "*A, b");
}

struct FileCase {
    const char* title;
    std::string text;
    bool parsed;
    std::vector<std::string> names;
};

TEST(CAutoCadHatchPatternParser, readsWholeFilesOrRefusesThem) {
    // Signs alternate so that neighbours cannot be summed, and the line really stands for 100,000
    // separate values.
    const std::string hugeDashes = [] {
        std::string line = "0, 0,0, 0,0.25";
        for (int i = 0; i < 100000; ++i)
            line += i % 2 ? ",-0.1" : ",0.1";
        return line;
    }();
    const auto dashes = [](size_t count) {
        std::string line = "0, 0,0, 0,0.25";
        for (size_t i = 0; i < count; ++i)
            line += i % 2 ? ",-0.1" : ",0.1";
        return line + "\n";
    };
    const auto families = [](size_t count) {
        std::string text = "*A\n";
        for (size_t i = 0; i < count; ++i)
            text += "45, 0,0, 0,0.125\n";
        return text;
    };
    // The NUL row passes its length, 17, made of 13 bytes of valid text, three NULs and a newline.
    // Without it the string would end at the first NUL and the file would be a good one. Rows
    // built from the parser's own limits follow those constants if they change.
    const FileCase cases[] = {
        {"two patterns, CRLF", "*A\r\n0,0,0,0,1\r\n\r\n*B, b\r\n90,0,0,0,1,0.5,-0.5\r\n", true, {"A", "B"}},
        {"an empty pattern is skipped", "*EMPTY\n*A\n0,0,0,0,1\n", true, {"A"}},
        {"descriptor before the header", "0,0,0,0,1\n*A\n0,0,0,0,1\n", false, {}},
        {"a broken header", "*A\n0,0,0,0,1\n*B C\n0,0,0,0,1\n", false, {}},
        {"a family with no distance", "*A\n0,0,0,0,0\n", false, {}},
        {"a non-finite scale", "*A, scale: inf\n0,0,0,0,1\n", false, {}},
        {"NUL bytes", std::string("*A\n0,0,0,0,1\n\0\0\0\n", 17), false, {}},
        {"a 1 MB line", "*A\n0,0,0,0,1\n" + std::string(1 << 20, '7') + "\n", false, {}},
        {"100,000 dashes", "*A\n" + hugeDashes + "\n", false, {}},
        {"as many dashes as a family may have", "*A\n" + dashes(Parser::kMaxDashesPerLine), true, {"A"}},
        {"one dash more", "*A\n" + dashes(Parser::kMaxDashesPerLine + 1), false, {}},
        {"as many families as a pattern may have", families(Parser::kMaxLinesPerPattern), true, {"A"}},
        {"one family more", families(Parser::kMaxLinesPerPattern + 1), false, {}},
    };
    quillotest::TemporaryFolder folder;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.title);
        const auto path = folder.path() / "case.pat";
        quillotest::writeText(path, c.text);
        const auto start = std::chrono::steady_clock::now();
        Patterns patterns;
        const bool parsed = CHatchPatternManager::loadHatchPatternsFromFile(path.string(), patterns);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(parsed, c.parsed);
        std::vector<std::string> names;
        for (const auto& pattern : patterns)
            names.push_back(pattern->getName());
        EXPECT_EQ(names, c.names) << "a refused file contributes nothing";
    }
    Patterns patterns;
    EXPECT_FALSE(Parser::parseAutoCadPatFile((folder.path() / "missing.pat").string(), patterns));
}

// Four patterns remain of the four files: c.txt has another extension, and d.pat is refused
// because its descriptor stands before any header. b.PAT counts although it lies in a subfolder
// and its extension is in capitals. Sorted, they are ALPHA, SAME, SAME, ZED at 0 to 3.
TEST(CHatchPatternManager, loadsEveryRootAndKeepsBothOfOneName) {
    quillotest::GlobalsWithRoots globals;
    globals.put(0, "Images/HatchPatterns/a.pat", "*SAME, from the resources\n0,0,0,0,1\n*ZED\n0,0,0,0,1\n");
    globals.put(1, "Images/HatchPatterns/sub/b.PAT", "*SAME, from the bundle\n0,0,0,0,2\n*ALPHA\n0,0,0,0,1\n");
    globals.put(1, "Images/HatchPatterns/c.txt", "*IGNORED\n0,0,0,0,1\n");
    globals.put(1, "Images/HatchPatterns/d.pat", "0,0,0,0,1\n");
    CHatchPatternManager manager;
    manager.init();
    ASSERT_EQ(manager.getHatchPatterns().size(), 4u);
    EXPECT_EQ(manager.getHatchPatternName(0), "ALPHA");
    // A search by name gives the first of equal entries; the second SAME is reached by its index,
    // 2.
    EXPECT_EQ(manager.getHatchPatternIndex("SAME"), 1);
    EXPECT_EQ(manager.getHatchPattern("SAME")->getDescription(), "from the resources")
        << "the list is sorted stably, so the roots' order decides between equal names";
    EXPECT_EQ(manager.getHatchPatternName(2), "SAME");
    EXPECT_EQ(manager.getHatchPatternIndex("ZED"), 3);
    EXPECT_EQ(manager.getHatchPatternIndex("IGNORED"), -1);
    EXPECT_EQ(manager.getHatchPatternName(-1), "");
    EXPECT_EQ(manager.getHatchPatternName(4), "");
    EXPECT_EQ(manager.getHatchPattern(4), nullptr);
}

// The names of the table the standard file is generated from, read from its Debian package.
std::set<std::string> tableNames() {
    const std::string text = quillotest::readText(QUILLO_EZDXF_PATTERN_TABLE);
    std::set<std::string> names;
    // A key is a quoted name after four spaces, followed by a colon and an opening bracket. With
    // multiline, ^ matches at each line's start.
    const std::regex key("^    \"([^\"]+)\": \\[", std::regex::multiline);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

TEST(CHatchPatternManager, shippedFilesLoadWhole) {
    const std::string folder = std::string(QUILLO_TEST_RESOURCES_DIR) + "/Content/Content.bundle/Images/HatchPatterns";
    Patterns standard, own;
    ASSERT_TRUE(CHatchPatternManager::loadHatchPatternsFromFile(folder + "/standard.pat", standard));
    ASSERT_TRUE(CHatchPatternManager::loadHatchPatternsFromFile(folder + "/quillo.pat", own));
    // Exact counts catch a pattern or a family lost in reading; quillo.pat brings the two more
    // that make 174 below.
    EXPECT_EQ(standard.size(), 172u);
    size_t families = 0;
    for (const auto& pattern : standard)
        families += pattern->getLines().size();
    EXPECT_EQ(families, 1171u);
    EXPECT_EQ(standard.size() + own.size(), 174u);

    CHatchPatternManager manager;
    Patterns all = standard;
    all.insert(all.end(), own.begin(), own.end());
    manager.setHatchPatterns(all);
    for (const char* name : {"ANSI31", "ANSI37", "AR-BRSTD", "SPANISH3", "SBBRICKS"})
        EXPECT_GE(manager.getHatchPatternIndex(name), 0) << name;
    const std::set<std::string> names = tableNames();
    // The table itself must yield 172 names: if the expression matched nothing, the loop after it
    // would pass without checking one.
    EXPECT_EQ(names.size(), 172u);
    for (const std::string& name : names)
        EXPECT_GE(manager.getHatchPatternIndex(name), 0) << name;

    const auto ansi31 = manager.getHatchPattern("ANSI31");
    ASSERT_EQ(ansi31->getLines().size(), 1u);
    const AutoCadHatchPattern::Line& line = ansi31->getLines().front();
    EXPECT_FLOAT_EQ(line.m_angle, 45.0f);
    EXPECT_FLOAT_EQ(line.m_originX, 0.0f);
    EXPECT_FLOAT_EQ(line.m_originY, 0.0f);
    EXPECT_FLOAT_EQ(line.m_deltaX, 0.0f);
    EXPECT_FLOAT_EQ(line.m_deltaY, 0.125f);
    EXPECT_TRUE(line.m_dashes.empty());
    EXPECT_FALSE(ansi31->isModel());
    EXPECT_FLOAT_EQ(ansi31->getScale(), 1.0f);
}

} // namespace
