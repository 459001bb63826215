// The executed-movement sheet's file written again after each change holds byte for byte what the
// nearest-colour conversion and the BMP writer give for the whole sheet, whatever changed in between,
// and the bytes are kept for the next write whenever the sheet is in the table's colours.
#include "graphs/graph_fixture.h"
#include "platform/atomic_file.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>

#include <functional>

namespace vorn::test {
namespace {

using namespace graphs::sheet_colour;

std::string referenceBytes(const QImage& rgb)
{
    const QImage indexed =
        rgb.convertToFormat(QImage::Format_Indexed8, graphs::sixteenColours(), Qt::ThresholdDither | Qt::AvoidDither);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    EXPECT_TRUE(writer.write(indexed));
    return std::string(bytes.constData(), size_t(bytes.size()));
}

struct Change {
    const char* what;
    std::function<void()> apply;
    bool keptAfter;  // the bytes kept for the next write
};

// Written with the canvas the sheet is drawn through (only what it drew is compared, unless the
// sheet changed some other way too) and without it (the whole sheet compared).
class SheetWrittenAgain : public GraphTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SheetWrittenAgain, AfterEachChangeGivesTheWholeSheetsBytes)
{
    const bool throughCanvas = GetParam();
    QTemporaryDir tmp;
    dir = tmp.path().toStdString();
    load(graphLine());
    w.Sohr_Vkl = 1;
    w.settings.Sohr_GID = true;
    w.settings.Vsego_File = 1;
    createSheets();
    QImage& sheet = sheets->Image_GID;
    graphs::Canvas& canvas = sheets->Holst_GID;
    const int width = sheet.width(), height = sheet.height();
    ASSERT_EQ(width % 2, 0);
    constexpr QRgb kBlue = platform::rgb(0, 0, 255), kGreen = platform::rgb(0, 255, 0);
    const QRgb kOffTable = platform::rgb(250, 10, 10), kOtherOffTable = platform::rgb(100, 100, 100);

    const Change changes[] = {
        {"the first write", [] {}, true},
        {"nothing changed", [] {}, true},
        {"one pixel", [&] { sheet.setPixel(1001, 120, kRed); }, true},
        {"a thick line across many rows",
         [&] {
             canvas.penColour = kBlack;
             canvas.penWidth = 5;
             canvas.moveTo(40, 3);
             canvas.lineTo(2500, height - 4);
             canvas.penWidth = 1;
         },
         true},
        {"the first and last row and column, pixels at even and odd places",
         [&] {
             sheet.setPixel(0, 0, kBlack);
             sheet.setPixel(width - 1, 0, kBlue);
             sheet.setPixel(0, height - 1, kYellow);
             sheet.setPixel(width - 1, height - 1, kGreen);
             sheet.setPixel(1, height / 2, kRed);
             sheet.setPixel(width - 2, height / 2, kGrey);
         },
         true},
        // A change the patching meets first, then a colour off the table further down.
        // The canvas draws after the sheet was changed beside it: the canvas's area must not be trusted.
        {"a pixel set beside the canvas, then a line through it",
         [&] {
             sheet.setPixel(1500, 200, kBlue);
             canvas.fillRect(10, 10, 12, 12, kRed);
         },
         true},
        {"the canvas alone, at both ends of the sheet",
         [&] {
             canvas.setPixel(0, 0, kRed);
             canvas.penColour = kBlue;
             canvas.moveTo(width - 10, height - 1);
             canvas.lineTo(width, height - 1);
             canvas.textOut(300, 300, "2004");
         },
         true},
        {"a colour off the table",
         [&] {
             sheet.setPixel(700, 10, kBlack);
             sheet.setPixel(333, 77, kOffTable);
             sheet.setPixel(334, 77, kOtherOffTable);
         },
         false},
        {"another change beside the colour off the table", [&] { sheet.setPixel(500, 60, kBlack); }, false},
        {"the colour off the table painted over",
         [&] {
             sheet.setPixel(333, 77, kWhite);
             sheet.setPixel(334, 77, kSilver);
         },
         true},
        {"another resolution", [&] { sheet.setDotsPerMeterX(2835); }, true},
        {"a line after that", [&] { canvas.fillRect(2000, 30, 2040, 34, kRed); }, true},
        {"midnight",
         [&] {
             const std::string before = referenceBytes(sheet);
             sheets->midnight();
             std::string archive;
             ASSERT_TRUE(platform::readWholeFile(dir + "/GID_01.bmp", archive));
             EXPECT_TRUE(archive == before) << "the archive of the day";
         },
         true},
        {"no sheet", [&] { sheet = QImage(); }, false},
        {"a sheet of another size, of odd width",
         [&] {
             sheet = QImage(width - 1, height + 37, QImage::Format_RGB32);
             sheet.fill(kSilver);
             canvas.fillRect(100, 100, 200, 120, kBlue);
         },
         true},
        {"its last column",
         [&] {
             sheet.setPixel(width - 2, 0, kRed);
             sheet.setPixel(width - 2, height + 36, kBlack);
             sheet.setPixel(width - 3, 5, kGreen);
         },
         true},
    };
    graphs::SixteenColourBmp file;
    for (const Change& c : changes) {
        c.apply();
        const std::string* bytes = file.fileBytes(sheet, throughCanvas ? &canvas : nullptr);
        if (sheet.isNull()) {
            EXPECT_EQ(bytes, nullptr) << c.what;
        } else {
            ASSERT_NE(bytes, nullptr) << c.what;
            // Whole strings compared as one: a failure names the case, not a megabyte of bytes.
            EXPECT_TRUE(*bytes == referenceBytes(sheet)) << c.what;
        }
        EXPECT_EQ(file.kept(), c.keptAfter) << c.what;
    }
    // The sheets' own writer, whose cache saw the archive at midnight and nothing since.
    ASSERT_TRUE(sheets->writeExecutedSheet(dir + "/GID.bmp"));
    std::string written;
    ASSERT_TRUE(platform::readWholeFile(dir + "/GID.bmp", written));
    EXPECT_TRUE(written == referenceBytes(sheet));
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetWrittenAgain, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ThroughTheCanvas" : "WholeSheetCompared"; });

}  // namespace
}  // namespace vorn::test
