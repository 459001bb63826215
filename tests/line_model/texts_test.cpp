// Codes into words, station names in their forms, and the formatting helpers.
#include "fixtures/data_fixture.h"
#include "line_model/texts.h"

#include <gtest/gtest.h>

using namespace vorn;
using platform::RecordingMessageBoxes;
using platform::ScopedMessageBoxes;

namespace {

// Checks the functions that turn codes, station names, times and numbers into text, both for
// accepted input and for codes out of range. Message boxes go to a recorder that belongs to the
// fixture, so a refusal can be read back as text. Reading it also empties the record: each refused
// call is followed by its own takeError, while an empty answer after a run of good calls shows
// that none of them reported anything.
class Texts : public ::testing::Test {
protected:
    Texts() : guard(boxes) {}
    // The one standard error dialog shown since the last call.
    std::string takeError()
    {
        // Stays empty when no box was shown. With two or more the test fails and the result is
        // empty as well, so the texts are not joined.
        std::string t;
        if (boxes.shown.size() == 1) {
            EXPECT_EQ(boxes.shown[0].caption, "Error");
            EXPECT_EQ(boxes.shown[0].modality, platform::BoxModality::Application);
            t = boxes.shown[0].text;
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.size() << " boxes";
        }
        // Without this the next call would count the old box again.
        boxes.shown.clear();
        return t;
    }
    // Must stay declared before the guard: members are built in declaration order and destroyed in
    // reverse, so the recorder outlives the guard that was given it.
    RecordingMessageBoxes boxes;
    ScopedMessageBoxes guard;
};

TEST_F(Texts, ConsistTypes)
{
    // The position in the list is the code, 0 to 11, so the order matters.
    const char* want[] = {"груженый состав", "порожний состав", "пассажирский", "локомотив", "налив",
                          "вертушку с щебнем", "вертушку с трубами", "порожний налив",
                          "порожнюю вертушку из платформ", "порожнюю вертушку из полувагонов", "дрезину", "сборный"};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(ConvertTipSostav(k), want[k]);
    EXPECT_EQ(takeError(), "");
    // -1 and 12 lie just outside the accepted range on either side.
    for (int k : {-1, 12, 255}) {
        EXPECT_EQ(ConvertTipSostav(k, "прежний"), "прежний");  // the caller's text stays
        EXPECT_EQ(takeError(), "п/п ConvertTipSostav - неверный код " + std::to_string(k));
    }
}

TEST_F(Texts, TrainKinds)
{
    EXPECT_EQ(ConvertVidSostav(1), "грузовой");
    EXPECT_EQ(ConvertVidSostav(2), "пассажирский");
    EXPECT_EQ(ConvertVidSostav(3), "маневровый");
    EXPECT_EQ(ConvertVidSostav(4), "локомотив");
    EXPECT_EQ(takeError(), "");
    // Codes run from 1 to 4. With no fallback text given, a refused code yields an empty string.
    for (int k : {0, 5}) {
        EXPECT_EQ(ConvertVidSostav(k), "");
        EXPECT_EQ(takeError(), "п/п ConvertVidSostav - неверный код " + std::to_string(k));
    }
}

TEST_F(Texts, Months)
{
    const char* nom[] = {"январь", "февраль", "март", "апрель", "май", "июнь",
                         "июль", "август", "сентябрь", "октябрь", "ноябрь", "декабрь"};
    const char* genitive[] = {"января", "февраля", "марта", "апреля", "мая", "июня",
                         "июля", "августа", "сентября", "октября", "ноября", "декабря"};
    for (int m = 1; m <= 12; ++m) {
        // Months count from 1 and the arrays from 0, so month 12 reads element 11.
        EXPECT_EQ(ConvertMes(m), nom[m - 1]);
        EXPECT_EQ(ConvertMes_Rod(m), genitive[m - 1]);
    }
    EXPECT_EQ(takeError(), "");
    EXPECT_EQ(ConvertMes(13, "x"), "x");
    EXPECT_EQ(takeError(), "п/п ConvertMes - неверный код 13");
    EXPECT_EQ(ConvertMes_Rod(0), "");
    EXPECT_EQ(takeError(), "п/п ConvertMes - неверный код 0");  // both cases report under one name
}

TEST_F(Texts, StationNameForms)
{
    test::DataFixture f;
    // Station codes are positions in this list counted from 1. Brackets hold endings parted by
    // slashes, and text after them is kept, as "-I" is in the first name.
    f.names = {"Нижневартовск(/у/е)-I", "Ульт-Ягун", "Сургут(/у/е)", "Мега&пол(ис/ису/исе)", "Ингуягун(а)",
               "Новый& Уренгой", "Нов(ый/ому)"};
    const DataFile d = f.build();
    // Forms 0, 1 and 2 pick the first, second and third ending; form 3 picks the first too but
    // leaves "&" in the name. Name 4 in form 2 is "Мегапол" plus "исе". A missing ending adds
    // nothing, so name 7 in form 2 is just "Нов".
    struct Case { int code, form; const char* want; };
    const Case cases[] = {
        {1, 0, "Нижневартовск-I"}, {1, 1, "Нижневартовску-I"}, {1, 2, "Нижневартовске-I"}, {1, 3, "Нижневартовск-I"},
        {2, 0, "Ульт-Ягун"},       {2, 1, "Ульт-Ягун"},        {2, 2, "Ульт-Ягун"},        {2, 3, "Ульт-Ягун"},
        {3, 1, "Сургуту"},         {3, 2, "Сургуте"},
        {4, 0, "Мегаполис"},       {4, 1, "Мегаполису"},       {4, 2, "Мегаполисе"},       {4, 3, "Мега&полис"},
        {5, 0, "Ингуягуна"},       {5, 1, "Ингуягун"},         {5, 2, "Ингуягун"},         {5, 3, "Ингуягуна"},
        {6, 0, "Новый Уренгой"},   {6, 2, "Новый Уренгой"},    {6, 3, "Новый& Уренгой"},
        {7, 0, "Новый"},           {7, 1, "Новому"},           {7, 2, "Нов"},
    };
    for (const Case& c : cases) EXPECT_EQ(Imya_Stanz(d, c.code, c.form), c.want) << c.code << " form " << c.form;
    EXPECT_EQ(takeError(), "");

    // Seven names make 1 to 7 valid; 0 and 8 are the nearest codes refused.
    for (int code : {0, 8, -3}) {
        EXPECT_EQ(Imya_Stanz(d, code, 0), "");
        EXPECT_EQ(takeError(), "п/п Imya_Stanz - неверный код " + std::to_string(code));
    }
}

TEST_F(Texts, LongSuffixIsCutAtAHundredCharacters)
{
    test::DataFixture f;
    // Each "ж" is two bytes in UTF-8, so a limit counted in bytes would leave fewer letters than
    // the hundred expected below.
    std::string tail;
    for (int i = 0; i < 120; ++i) tail += "ж";
    f.names = {"Ст(а/у/" + tail + ")" + tail};
    const DataFile d = f.build();
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += "ж";
    EXPECT_EQ(Imya_Stanz(d, 1, 0), "Ста" + hundred);
    // The ending and the text after the bracket are cut separately: 120 letters become 100 in
    // each, giving 200 after "Ст".
    EXPECT_EQ(Imya_Stanz(d, 1, 2), "Ст" + hundred + hundred);
}

TEST_F(Texts, TimeAndPadding)
{
    // 3725 is 3600 + 2 * 60 + 5. Minutes and seconds take two digits, hours as many as they need,
    // and hours run on past 24.
    EXPECT_EQ(Sek_V_Vrem(3725), "1:02:05");
    EXPECT_EQ(Sek_V_Vrem(0), "0:00:00");
    EXPECT_EQ(Sek_V_Vrem(36000), "10:00:00");
    EXPECT_EQ(Sek_V_Vrem(86399), "23:59:59");
    EXPECT_EQ(Sek_V_Vrem(90061), "25:01:01");

    EXPECT_EQ(Dopoln_Sleva("7", "-", 16), "---------------7");
    // Text already longer than the width is returned whole.
    EXPECT_EQ(Dopoln_Sleva("12345", "0", 3), "12345");
    EXPECT_EQ(Dopoln_Sleva("я", "ж", 3), "жжя");  // lengths in characters
    // An empty filler can never reach the width, so the text comes back unchanged.
    EXPECT_EQ(Dopoln_Sleva("5", "", 4), "5");
}

TEST_F(Texts, CapitalRussianLetters)
{
    // "ё" lies outside the contiguous run from "а" to "я" in Unicode, so a plain range shift would
    // miss it.
    EXPECT_EQ(Zaglavn_Kir("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"), "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    EXPECT_EQ(Zaglavn_Kir("Сургут-I abc ПУТЬ 12"), "СУРГУТ-I abc ПУТЬ 12");
}

TEST_F(Texts, NumberAlignedToAWidth)
{
    // A measure of 7 px per character.
    const auto measure = [](const std::string& s) { return static_cast<int>(s.size()) * 7; };
    // One blank gives 21 px, still short of 24; the second gives 28, and that measured width is
    // returned.
    AlignedNumber r = Vyravn_Chislo(42, 4, measure);  // 24 px wanted
    EXPECT_EQ(r.text, "  42");
    EXPECT_EQ(r.width, 28);
    r = Vyravn_Chislo(123456, 2, measure);
    EXPECT_EQ(r.text, "123456");
    EXPECT_EQ(r.width, 42);
    // Blanks narrower than digits (3 px, digits 7 px): 5 in a column of 4 needs six blanks to reach
    // 24 px, more than the column's width in characters.
    const auto narrowBlanks = [](const std::string& s) {
        int px = 0;
        for (char c : s) px += c == ' ' ? 3 : 7;
        return px;
    };
    // Five blanks give 7 + 5 * 3 = 22 px, the sixth gives 25.
    r = Vyravn_Chislo(5, 4, narrowBlanks);
    EXPECT_EQ(r.text, "      5");
    EXPECT_EQ(r.width, 25);
    // A measure that never grows adds no more than `width` blanks.
    r = Vyravn_Chislo(5, 3, [](const std::string&) { return 0; });
    EXPECT_EQ(r.text, "   5");
    EXPECT_EQ(r.width, 0);
}

}  // namespace
