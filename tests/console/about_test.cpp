// The about box's version line from the snapshot format word, and the text around it.
#include "console/about.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(About, VersionLineFromTheFormatWord)
{
    struct Case {
        int32_t word;
        const char* line;
    };
    const Case cases[] = {
        {2103, "v 0.8.3.7"},  // 0x0837
        {0x0830, "v 0.8.3"},  // low nibble 0: left out
        {0x1200, "v 1.2"},    // low byte 0: left out
        {0x0807, "v 0.8.0.7"},
    };
    for (const Case& c : cases) EXPECT_EQ(versionLine(c.word), c.line) << c.word;
}

TEST(About, TheBoxCarriesTheVersionLineBetweenBlankLines)
{
    EXPECT_EQ(aboutCaption(), "   О программе");
    EXPECT_NE(aboutText(2103).find("\r\rv 0.8.3.7\r\r"), std::string::npos);
}

}  // namespace
}  // namespace vorn
