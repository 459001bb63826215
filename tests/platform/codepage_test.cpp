#include "platform/codepage.h"

#include <gtest/gtest.h>

using namespace vorn::platform;

TEST(CodePage, DosToWinMapsTheRussianLettersOnly)
{
    // А (0x80), п (0xAF), р (0xE0), я (0xEF), Ё (0xF0), ё (0xF1); ASCII and box-drawing bytes stay.
    const std::string in = "\x80\xAF\xE0\xEF\xF0\xF1" "A1&(\xB0";
    EXPECT_EQ(cp1251ToUtf8(Dos_V_Win(in)).substr(0, 12), "АпряЁё");
    EXPECT_EQ(Dos_V_Win(in).substr(6), "A1&(\xB0");
}

TEST(CodePage, Cp1251RoundTrip)
{
    const std::string text = "Сургут - Нижневартовск-I, №5 «ё»";
    EXPECT_EQ(cp1251ToUtf8(utf8ToCp1251(text)), text);
}
