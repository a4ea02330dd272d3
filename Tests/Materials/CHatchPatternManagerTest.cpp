/*
 * Checks that a manager given an unsorted list drops the null entry, sorts the rest by name in
 * byte order and finds a pattern only by its whole, exactly spelled name.
 */
#include "Core/Materials/AutoCadHatchPattern.h"
#include "Core/Materials/CHatchPatternManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zelkcore;

std::shared_ptr<AutoCadHatchPattern> named(const char* name) {
    return std::make_shared<AutoCadHatchPattern>(name, "", 1.0f, false);
}

TEST(CHatchPatternManager, findsPatternsByExactNameInByteOrder) {
    CHatchPatternManager manager;
    // Sorting gives ANSI3, ANSI31, ANSI32, AR, so ANSI31 moves to index 1; the null leaves four of
    // five.
    manager.setHatchPatterns({named("ANSI32"), named("ANSI31"), nullptr, named("AR"), named("ANSI3")});
    ASSERT_EQ(manager.getHatchPatterns().size(), 4u);
    EXPECT_EQ(manager.getHatchPatterns().front()->getName(), "ANSI3") << "a prefix sorts first";
    EXPECT_EQ(manager.getHatchPatterns().back()->getName(), "AR");
    EXPECT_EQ(manager.getHatchPattern("ANSI31"), manager.getHatchPatterns()[1]);
    EXPECT_EQ(manager.getHatchPattern("ANSI"), nullptr);
    EXPECT_EQ(manager.getHatchPattern("ansi31"), nullptr);
    EXPECT_EQ(manager.getHatchPattern(""), nullptr);
    EXPECT_EQ(manager.getHatchPattern("ZZZ"), nullptr);
    EXPECT_NE(CHatchPatternManager::getManager(), nullptr);
}

} // namespace
