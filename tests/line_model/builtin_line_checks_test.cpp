// The load-time checks that guard the fixed numbers of the built-in line, each broken alone on the
// shipped demo line.
#include "line_model/data_blocks.h"
#include "line_model/model_build.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vorn;

namespace {

// Each test takes a fresh copy of the shipped line, spoils a single word or the variant number,
// and builds the model from it. The outcome comes back as the text of the one message box, with an
// empty text for success, so a case passes only if the build fails for the expected block. Boxes
// are recorded instead of shown, both while reading and while building.
DataFile demoLine()
{
    DataFile d;
    uint8_t flag = 0;
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard(boxes);
    EXPECT_TRUE(readDataFile(std::string(VORN_SOURCE_DIR) + "/data/Data.dat", d, flag));
    return d;
}

// Builds the model and answers the one box shown ("" for none).
std::string buildError(const DataFile& d)
{
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard(boxes);
    Model m;
    uint8_t flag = 0;
    const bool ok = buildModel(d, m, flag);
    // Result, flag and box have to agree: success shows nothing and leaves the flag at 0, failure
    // sets it to 1 and shows one box.
    EXPECT_EQ(ok, boxes.shown.empty());
    EXPECT_EQ(flag, ok ? 0 : 1);
    if (ok) return "";
    EXPECT_EQ(boxes.shown.size(), 1u);
    return boxes.shown[0].text;
}

// Throat records are three words wide and counted here from 0, so throat 9 starts 27 words into
// its block.
uint32_t throat(const DataFile& d, int k) { return d.ind(Block::Gorl_Stanz) + 3u * k; }

}  // namespace

TEST(BuiltInLineChecks, TheDemoLinePasses) { EXPECT_EQ(buildError(demoLine()), ""); }

TEST(BuiltInLineChecks, EachFixedNumberIsGuarded)
{
    struct Case {
        const char* what;
        std::function<void(DataFile&)> spoil;
        const char* block;
    };
    const Case cases[] = {
        {"throat 9 faces the other way", [](DataFile& d) { d.Data[throat(d, 9) + 1] = 0; }, "Data_Gorl_Stanz"},
        {"throat 11 at another station", [](DataFile& d) { d.Data[throat(d, 11)] = 4; }, "Data_Gorl_Stanz"},
        {"a plan record names a queue that does not exist",
         [](DataFile& d) { d.Data[d.ind(Block::Plan_Form) + 2] = 6; }, "Data_Plan_Form"},
    };
    for (const auto& c : cases) {
        // Read anew for every case, so one spoilt word cannot cause the next case's error.
        DataFile d = demoLine();
        c.spoil(d);
        EXPECT_EQ(buildError(d), std::string("Неверный формат блока данных ") + c.block + " в data.dat") << c.what;
    }
}

TEST(BuiltInLineChecks, AnotherVariantKeepsOnlyThePlanCheck)
{
    DataFile d = demoLine();
    d.Kod_Uchastka = 2;
    // The same word is refused in the case table above; with variant 2 it has to pass.
    d.Data[throat(d, 9) + 1] = 0;
    EXPECT_EQ(buildError(d), "");
    d.Data[d.ind(Block::Plan_Form) + 2] = 200;
    EXPECT_EQ(buildError(d), "Неверный формат блока данных Data_Plan_Form в data.dat");
}
