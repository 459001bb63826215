// The sheet geometry, the blank sheets, the dotted normative threads, the pencil's snapping and the
// overlay's wiping.
#include "graphs/graph_fixture.h"
#include "line_model/data_blocks.h"
#include "line_model/texts.h"
#include "platform/arith.h"

#include <QTemporaryDir>

namespace vorn::test {
namespace {

using graphs::Vich_Visoti;
using graphs::xOfMinute;

TEST(SheetGeometry, TimeAxisRunsFrom120To2712)
{
    struct Case { double minute; int x; } cases[] = {
        {0, 120}, {1440, 2712}, {1260, 2388}, {60, 228}, {1, 122}, {5, 129}, {10, 138}, {1439, 2710}};
    for (const Case& c : cases) EXPECT_EQ(xOfMinute(c.minute), c.x) << c.minute;
}

TEST_F(GraphTest, LayoutAnswersEveryKind)
{
    load(graphLine());
    const graphs::SheetLayout l = graphs::buildSheetLayout(w.data, 10);
    struct Case { int key, kind, value; } cases[] = {
        {0, 0, 246},  {0, 4, 191},                                           // heights
        {10, 1, 91},  {12, 1, 102}, {20, 1, 143}, {21, 1, 154}, {31, 1, 185},  // row lines
        {11, 1, 50},  {99, 1, 50},                                            // hidden and unknown rows
        {12, 2, 80},  {12, 3, 102}, {21, 2, 132}, {20, 3, 154}, {31, 2, 174}, {31, 3, 185},
        {99, 2, 246}, {99, 3, 246},                                           // unknown: the height
        {1, 5, 80},   {2, 5, 110},  {3, 5, 130},  {9, 5, 191},                // normative station lines
        {1, 6, 80},   {2, 6, 132},  {2, 7, 154},  {3, 7, 185},  {9, 6, 246}, {9, 7, 246},
    };
    for (const Case& c : cases) EXPECT_EQ(Vich_Visoti(l, c.key, c.kind), c.value) << c.key << " kind " << c.kind;
    // A scale of 0 closes the gaps.
    const graphs::SheetLayout flat = graphs::buildSheetLayout(w.data, 0);
    EXPECT_EQ(Vich_Visoti(flat, 0, 0), 91 + 5 * 11 + 50);
    EXPECT_EQ(Vich_Visoti(flat, 20, 1), 113);
}

TEST_F(GraphTest, DemoLineBandsCarryTheirStations)
{
    DataFile d;
    uint8_t flag = 0;
    ASSERT_TRUE(readDataFile(std::string(VORN_SOURCE_DIR) + "/data/Data.dat", d, flag));
    const graphs::SheetLayout l = graphs::buildSheetLayout(d, headerMasshtabVert(d));
    ASSERT_EQ(int(l.bands.size()), headerNSt(d));
    int previous = 0;
    for (const graphs::SheetRow& r : l.rows) {
        // Band k holds the tracks of station k, one row below the other.
        EXPECT_EQ(r.stanz, l.bands[size_t(r.band)].number) << "section " << r.sekz;
        EXPECT_GE(r.line - previous, 11);
        EXPECT_EQ(Vich_Visoti(l, r.sekz, 1), r.line);
        EXPECT_LE(Vich_Visoti(l, r.sekz, 2), r.line - 11);
        EXPECT_GE(Vich_Visoti(l, r.sekz, 3), r.line);
        previous = r.line;
    }
    EXPECT_EQ(Vich_Visoti(l, 0, 0), l.rows.back().line + 11 + 50);
}

TEST_F(GraphTest, BlankSheetHasTitleGridRowsAndNames)
{
    for (uint16_t colour : {1, 0, 2}) {
        SCOPED_TRACE(colour);
        load(graphLine(colour));
        createSheets();
        const QImage& g = sheets->Image_GID;
        const platform::Rgb C = colour == 1 ? kSilver : kWhite;
        ASSERT_EQ(g.width(), 2832);
        ASSERT_EQ(g.height(), 246);
        EXPECT_EQ(px(g, 5, 240), C);
        // The title across the middle of the top.
        EXPECT_GT(count(g, 900, 5, 1900, 40, kBlack), 200);
        EXPECT_EQ(count(g, 0, 5, 300, 40, kBlack), 0);
        // Ten-minute lines above the first row, the rows hide the grid inside them.
        EXPECT_EQ(px(g, 138, 75), kGrey);
        EXPECT_EQ(px(g, 120, 75), kGrey);
        EXPECT_EQ(px(g, 139, 75), C);
        EXPECT_EQ(px(g, 138, 85), C);
        // Row outlines at the strip's top and its row line.
        EXPECT_EQ(px(g, 500, 80), kGrey);
        EXPECT_EQ(px(g, 500, 91), kGrey);
        EXPECT_EQ(px(g, 500, 86), C);
        // Track names in the left margin ending before x 116, station names from x 10 and 2742.
        EXPECT_GT(count(g, 60, 80, 115, 91, kBlack), 5);
        EXPECT_EQ(count(g, 116, 82, 119, 90, kBlack), 0);
        EXPECT_GT(count(g, 10, 80, 59, 102, kBlack), 10);
        EXPECT_GT(count(g, 2742, 80, 2831, 102, kBlack), 10);
        // The grey copies of the track names at 06:00.
        EXPECT_GT(count(g, 768, 80, 790, 91, kGrey), 3);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(GraphTest, TheTitleIsCentredWithHalvesRoundedToEven)
{
    // The title stands at x = round(width of the sheet / 2 − its width / 2). Its width changes with the
    // month's name; drawn alone on a scratch image it gives where its ink starts past x, and on the
    // sheet the ink must start there. A width of 4k + 3 puts x on a half above an even number.
    QImage scratch(2100, 40, QImage::Format_RGB32);
    graphs::Canvas c(&scratch);
    c.font = {graphs::Face::Serif, graphs::pointsToPixels(20), true};
    auto firstInk = [](const QImage& i) {
        for (int x = 0; x < std::min(i.width(), 1400); ++x)
            for (int y = 5; y <= 35; ++y)
                if (i.pixel(x, y) == kBlack) return x;
        return -1;
    };
    int halvesBelowOdd = 0;
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        load(graphLine());
        w.clock.Den = 3;
        w.clock.Mes = month;
        createSheets();
        const std::string title =
            "График исполненного движения поездов на участке Сургут - Нижневартовск-I  Daruduvezuze ж.д. за «03» " +
            ConvertMes_Rod(month) + " 20** г.";
        scratch.fill(QColor(255, 255, 255));
        c.textOut(10, 5, title);
        const int bearing = firstInk(scratch) - 10;
        const int width = c.textWidth(title);
        halvesBelowOdd += width % 4 == 3;
        const int x = int(roundHalfEven(2832 / 2.0 - width / 2.0));
        EXPECT_EQ(firstInk(sheets->Image_GID) - bearing, x);
    }
    EXPECT_GT(halvesBelowOdd, 0);  // else the rounding was never tested
}

TEST_F(GraphTest, TwoLineStationNameIsSplitAtTheAmpersand)
{
    load(graphLine());
    createSheets();
    const QImage& g = sheets->Image_GID;
    // Band 2 spans 132..154: "Вто-" above its middle and "рая" below.
    const int upper = count(g, 10, 132, 60, 142, kBlack), lower = count(g, 10, 144, 60, 158, kBlack);
    EXPECT_GT(upper, 5);
    EXPECT_GT(lower, 5);
}

TEST_F(GraphTest, NormativeBlankSheetHasOneLinePerStation)
{
    load(graphLine());
    createSheets();
    QImage& n = sheets->Image_GDP;
    n = QImage(2832, 191, QImage::Format_RGB32);
    sheets->RisPustGIDiGDP(n, 4);
    for (int y : {80, 110, 130}) {
        EXPECT_EQ(px(n, 1000, y), kGrey) << y;
        EXPECT_EQ(px(n, 1000, y + 1), kSilver) << y;
    }
    EXPECT_GT(count(n, 900, 5, 1900, 40, kBlack), 200);
    // No track names on the normative sheet.
    EXPECT_EQ(count(n, 60, 70, 115, 135, kBlack), 0);
}

TEST_F(GraphTest, PartialRedrawsKeepTheOtherPart)
{
    load(graphLine());
    createSheets();
    QImage& g = sheets->Image_GID;
    sheets->Holst_GID.fillRect(2500, 150, 2510, 152, kBlack);
    sheets->Holst_GID.fillRect(500, 150, 510, 152, kBlack);
    w.clock.Den = 2;
    sheets->RisPustGIDiGDP(g, 1);
    EXPECT_EQ(px(g, 2505, 151), kBlack);
    EXPECT_NE(px(g, 505, 151), kBlack);
    // The row joins the part left standing: no edge at the seam.
    EXPECT_EQ(px(g, 2387, 86), kSilver);
    EXPECT_EQ(px(g, 2388, 86), kSilver);
    sheets->RisPustGIDiGDP(g, 2);
    EXPECT_NE(px(g, 2505, 151), kBlack);
    EXPECT_EQ(px(g, 2387, 86), kSilver);
}

// Red points of the dotted threads in a rectangle.
class DottedThreads : public GraphTest {
protected:
    int reds(int x0, int y0, int x1, int y1) { return count(sheets->Image_GID, x0, y0, x1, y1, kRed); }
};

TEST_F(DottedThreads, EvenThreadRunsFromBandTopToTheNextStationsLastRow)
{
    DataFixture f = graphLine();
    // Train 2: station 2 departs 10:00, station 1 arrives 10:30.
    f[Block::Graf_Pass_Ch] = {2, 0, 0, 0, 1, 1, 1, 2, 0, 1000, 1, 1030, 0, 0xFFFF};
    load(f);
    createSheets();
    // From (1200, 132) to (1254, 102): every second point red.
    EXPECT_EQ(px(sheets->Image_GID, 1200, 132), kRed);
    EXPECT_EQ(reds(1195, 100, 1260, 135), 27);  // 54 points
}

TEST_F(DottedThreads, SingleStopThreadsDrawNothingAndTheNextIsDrawn)
{
    DataFixture f = graphLine();
    f[Block::Graf_Pass_N] = {
        1, 0, 0, 0, 2, 1, 1, 2, 0, 500,                  // only its end station
        3, 0, 0, 0, 3, 1, 1, 13, 0, 400, 3, 0, 410,      // station 13 first, then only its end
        5, 0, 0, 0, 3, 1, 1, 2, 0, 1200, 3, 1220, 0,     // 12:00 station 2 (1416, 154) to 12:20 station 3 (1452, 174)
        0xFFFF};
    load(f);
    createSheets();
    EXPECT_EQ(reds(121, 70, 2700, 240), reds(1410, 150, 1460, 180));
    EXPECT_EQ(reds(1410, 150, 1460, 180), 18);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DottedThreads, ThreadOverMidnightIsDrawnInTwoPieces)
{
    DataFixture f = graphLine();
    f[Block::Graf_Pass_N] = {7, 0, 0, 0, 2, 1, 1, 1, 0, 2350, 2, 10, 0, 0xFFFF};
    load(f);
    createSheets();
    // 23:50 is x 2694, 00:10 is x 138: one piece past 2712, one from before 120.
    EXPECT_GT(reds(2713, 100, 2760, 140), 0);
    EXPECT_GT(reds(60, 100, 119, 140), 0);
    EXPECT_GT(reds(120, 100, 140, 140), 0);
}

TEST_F(DottedThreads, BlockWithoutItsEndIsReported)
{
    DataFixture f = graphLine();
    f[Block::Graf_Pass_Ch] = {2, 0, 0, 0, 1, 1, 1, 2, 0, 1000, 3, 1030, 0};
    load(f);
    createSheets();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Ошибка в блоке данных [Data_Graf] - не найден конец блока");
    EXPECT_EQ(boxes.shown[0].caption, "Error");
    EXPECT_EQ(w.Flag_Oshibki_Dannyh, 1);
    // Met in the redraw at midnight, inside a step: the running simulation pauses before the box.
    boxes.shown.clear();
    w.clock.Timer1 = true;
    sheets->RisPustGIDiGDP(sheets->Image_GID, 1);
    EXPECT_FALSE(w.clock.Timer1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    boxes.shown.clear();
    sheets->Ris_Nit_PGD(2);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Ris_Nit_PGD - неверный код 2");
}

TEST_F(GraphTest, ClearPgdWipesTwoHoursBehindTheTimeLine)
{
    load(graphLine());
    createSheets();
    struct Case { int h, m; std::vector<std::pair<int, bool>> wiped; } cases[] = {
        {1, 0, {{0, true}, {192, true}, {193, false}, {2568, false}, {2569, true}, {2831, true}}},
        {12, 0, {{1164, false}, {1165, true}, {1380, true}, {1381, false}}},
    };
    for (const Case& c : cases) {
        sheets->Image_PGD.fill(kGrey);
        w.clock.Vrem_Chas = c.h;
        w.clock.Vrem_Min = c.m;
        sheets->ClearPGD();
        for (auto [x, wiped] : c.wiped) EXPECT_EQ(px(sheets->Image_PGD, x, 100), wiped ? kWhite : kGrey) << c.h << " " << x;
    }
}

TEST_F(GraphTest, ClearPgdLeavesABlankOverlayAloneAndWipesAPencilMark)
{
    load(graphLine());
    createSheets();
    w.clock.Vrem_Chas = 12;
    w.clock.Vrem_Min = 0;
    const qint64 blank = sheets->Image_PGD.cacheKey();
    sheets->ClearPGD();
    EXPECT_EQ(sheets->Image_PGD.cacheKey(), blank);  // white already: not written at all
    // The pencil marks inside the strip and beside it.
    sheets->Holst_PGD.setPixel(1200, 100, kGrey);
    sheets->Holst_PGD.setPixel(1500, 100, kGrey);
    sheets->ClearPGD();
    EXPECT_EQ(px(sheets->Image_PGD, 1200, 100), kWhite);
    EXPECT_EQ(px(sheets->Image_PGD, 1500, 100), kGrey);
}

TEST_F(GraphTest, PrilipSnapsToTrainsThenRows)
{
    load(graphLine());
    createSheets();
    TRec_Poezd& p = w.model.Poezd.add();
    p.vid_dvij = 1;
    p.gid_x = 500;
    p.gid_y = 143;
    p.gid_sost = 2;
    struct Case { int x, y, rx, ry; } cases[] = {
        {504, 147, 500, 142},  // the standing train, one pixel higher
        {506, 143, 506, 142},  // 6 px away: the row line of section 20, one above
        {300, 96, 300, 90},    // 5 px below the first row line: just above it
        {300, 88, 300, 90},    // 3 px above it
        {300, 78, 300, 80},    // near the top of the first strip: onto it
        {300, 300, 300, 300},  // nothing near
    };
    for (const Case& c : cases) {
        const QPoint r = sheets->Prilip(c.x, c.y);
        EXPECT_EQ(r, QPoint(c.rx, c.ry)) << c.x << "," << c.y;
    }
}

TEST_F(GraphTest, LevelLabelIsWrittenAboveTheLine)
{
    ensureGuiApplication();
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(kWhite);
    graphs::Canvas c(&image);
    c.brushClear = true;
    c.fontColour = kBlack;
    c.moveTo(7, 9);
    graphs::Nadpis_Vdol_Linii(c, 300, 200, 100, 200, "2001/2003");
    graphs::Nadpis_Vdol_Linii(c, 350, 100, 350, 100, "5");  // zero length
    EXPECT_EQ(c.penPos, QPoint(7, 9));
    // Centred on the middle, 19 px above the line.
    EXPECT_GT(count(image, 140, 181, 260, 198, kBlack), 20);
    EXPECT_EQ(count(image, 0, 199, 399, 299, kBlack), 0);
    EXPECT_EQ(count(image, 0, 0, 130, 299, kBlack), 0);
}

}  // namespace
}  // namespace vorn::test
