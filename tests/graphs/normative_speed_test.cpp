// The normative sheet's threads and its cached picture; the speed graph's bands, plotting and shift.
#include "graphs/graph_fixture.h"
#include "platform/atomic_file.h"
#include "line_model/data_blocks.h"

#include <QTemporaryDir>

#include <vector>

namespace vorn::test {
namespace {

using graphs::xOfMinute;

// Station lines of the fixture's normative sheet: 80 (station 1), 110 (2), 130 (3).
class Normative : public GraphTest {
protected:
    void draw(DataFixture f)
    {
        load(f);
        sheets->createExecutedSheet();
        ASSERT_TRUE(sheets->createNormativeSheet());
    }
    platform::Rgb at(int x, int y) const { return px(sheets->Image_GDP, x, y); }
};

TEST_F(Normative, ThreadColoursByKindAndNumber)
{
    struct Case { Block block; uint16_t nom; uint16_t sheet; uint32_t tcolor; } cases[] = {
        {Block::Graf_Pass_N, 951, 1, 0x00FFFF}, {Block::Graf_Pass_N, 951, 0, 0x0000FF}, {Block::Graf_Pass_N, 950, 1, 0x0000FF},
        {Block::Graf_Gruz_N, 5101, 1, 0x008080}, {Block::Graf_Gruz_N, 5100, 1, 0x808000}, {Block::Graf_Gruz_N, 3000, 1, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nom);
        DataFixture f = graphLine(c.sheet);
        // Station 1 at 10:00 to station 3 at 11:00: the run passes x 1254 at y 105.
        f[c.block] = {c.nom, 0, 0, 0, 3, 0, 0, 1, 0, 1000, 3, 1100, 0, 0xFFFF};
        draw(f);
        int n = 0;
        for (int y = 95; y <= 115; ++y) n += at(1254, y) == platform::fromTColor(c.tcolor);
        EXPECT_GE(n, 2);
    }
}

TEST_F(Normative, StartStubAndAStopOverMidnight)
{
    DataFixture f = graphLine(0);  // white: a number above 950 stays red
    // Even passenger thread from station 3 (stub start), stopping at station 2 from 23:55 to 00:05,
    // ending at station 1.
    f[Block::Graf_Pass_Ch] = {2002, 0, 2004, 0, 1, 2, 0, 3, 0, 2300, 2, 2355, 5, 1, 100, 0, 0xFFFF};
    draw(f);
    const platform::Rgb red = platform::fromTColor(0x0000FF);
    const int x0 = xOfMinute(23 * 60);
    // The stub 8 px across and 24 px down from the start, then the horizontal under the label.
    EXPECT_EQ(at(x0 - 4, 130 + 12), red);
    EXPECT_EQ(at(x0 - 20, 130 + 24), red);
    // The stand at station 2 reaches the end of the day and starts again at 0:00 to 0:05.
    EXPECT_EQ(at(2700, 110), red);
    EXPECT_EQ(at(125, 110), red);
    EXPECT_NE(at(132, 110), red);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Normative, BlockWithoutItsEndStopsThatBlockOnly)
{
    DataFixture f = graphLine();
    f[Block::Graf_Gruz_Ch] = {2002, 0, 0, 0, 1, 0, 0, 3, 0, 1000, 2, 1030};
    f[Block::Graf_Pass_N] = {1, 0, 0, 0, 3, 0, 0, 1, 0, 1000, 3, 1100, 0, 0xFFFF};
    load(f);
    sheets->createExecutedSheet();
    boxes.shown.clear();
    sheets->createNormativeSheet();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Ошибка в блоке данных [Data_Graf] - не найден конец блока");
    EXPECT_EQ(w.Flag_Oshibki_Dannyh, 1);
    int n = 0;
    for (int y = 95; y <= 115; ++y) n += at(1254, y) == platform::fromTColor(0x0000FF);
    EXPECT_GE(n, 2);
}

TEST_F(Normative, CachedPictureIsTakenOnlyAtItsSize)
{
    QTemporaryDir tmp;
    dir = tmp.path().toStdString();
    DataFixture f = graphLine();
    f[Block::Graf_Pass_N] = {1, 0, 0, 0, 3, 0, 0, 1, 0, 1000, 3, 1100, 0, 0xFFFF};
    draw(f);
    sheets->Holst_GDP.fillRect(10, 150, 20, 160, kBlack);
    ASSERT_TRUE(sheets->writeNormativeSheet(dir + "/GDP.bmp"));
    // With the file present nothing is drawn and the timetable is not read: a broken block says nothing.
    f[Block::Graf_Gruz_N] = {1, 0, 0};
    load(f);
    sheets->createExecutedSheet();
    EXPECT_FALSE(sheets->createNormativeSheet());
    EXPECT_EQ(at(15, 155), kBlack);
    EXPECT_TRUE(boxes.shown.empty());
    // Another height (the data changed): drawn afresh.
    f[Block::Graf_Gruz_N] = {0xFFFF};
    f[Block::Put][3 * 7 + 6] = 9;
    load(f);
    sheets->createExecutedSheet();
    boxes.shown.clear();
    EXPECT_TRUE(sheets->createNormativeSheet());
    EXPECT_NE(at(15, 155), kBlack);
}

TEST_F(Normative, DemoTimetableIsDrawnWhole)
{
    uint8_t flag = 0;
    ASSERT_TRUE(readDataFile(std::string(VORN_SOURCE_DIR) + "/data/Data.dat", w.data, flag));
    sheets = std::make_unique<graphs::GraphSheets>(w);
    sheets->dir = "/nonexistent-graph-dir";
    sheets->createExecutedSheet();
    ASSERT_TRUE(sheets->createNormativeSheet());
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
    EXPECT_EQ(w.Flag_Oshibki_Dannyh, 0);
    EXPECT_EQ(sheets->Image_GDP.height(), graphs::Vich_Visoti(sheets->layout, 0, 4));
    // Passenger threads red and yellow (numbers above 950 on the silver sheet), freight in its three
    // colours; the dotted passenger threads red on the executed-movement sheet.
    for (uint32_t c : {0x0000FFu, 0x00FFFFu, 0x008080u, 0x808000u}) {
        const QImage& n = sheets->Image_GDP;
        EXPECT_GT(count(n, 120, 80, 2712, n.height() - 60, platform::fromTColor(c)), 300) << std::hex << c;
    }
    EXPECT_GT(count(sheets->Image_GID, 120, 80, 2712, sheets->Image_GID.height() - 60, kRed), 1000);
}

class Speed : public GraphTest {
protected:
    Speed()
    {
        load(graphLine());
        sheets->createExecutedSheet();
    }
    TRec_Poezd& placed(int nom)
    {
        TRec_Poezd& p = w.model.Poezd.add();
        p.vid_dvij = 1;
        p.nom = static_cast<uint16_t>(nom);
        sheets->addSpeedBand();
        return p;
    }
    platform::Rgb at(int x, int y) const { return px(sheets->Image_speed, x, y); }
};

TEST_F(Speed, NoTrainsGiveABlankStripAndThePictureIsNotLoaded)
{
    QTemporaryDir tmp;
    sheets->dir = tmp.path().toStdString();
    QImage old(graphs::kSpeedWidth, 30, QImage::Format_RGB32);
    old.fill(kBlack);
    ASSERT_TRUE(graphs::toSixteenColours(old).save(tmp.path() + "/Speed.bmp", "BMP"));
    w.clock.Vrem_Chas = 9;
    w.clock.Vrem_Min = 59;
    sheets->createSpeedSheet();
    EXPECT_EQ(sheets->Image_speed.height(), 30);
    EXPECT_EQ(at(500, 25), kSilver);
    EXPECT_GT(count(sheets->Image_speed, 10, 0, 1010, 20, kBlack), 100);
    // A picture left with trains that are no longer there (another height) is not taken either.
    w.model.Poezd.add().vid_dvij = 1;
    sheets->createSpeedSheet();
    EXPECT_EQ(sheets->Image_speed.height(), 140);
    EXPECT_EQ(at(500, 25), kSilver);
}

TEST_F(Speed, TheShutDownWritesThePictureWheneverTheTrainListIsNotEmpty)
{
    struct Case { const char* what; int waiting, onLine; bool written; };
    const Case cases[] = {
        {"no trains: an older picture stays", 0, 0, false},
        {"only a waiting train", 1, 0, true},
        {"a train on the line", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        sheets->dir = tmp.path().toStdString();
        const std::string path = sheets->dir + "/Speed.bmp";
        ASSERT_TRUE(platform::writeFileAtomically(path, "older"));
        w.model.Poezd.clear();
        for (int i = 0; i < c.waiting; ++i) w.model.Poezd.add();
        sheets->createSpeedSheet();
        for (int i = 0; i < c.onLine; ++i) placed(2001 + 2 * i);
        sheets->writeShutDownPictures();
        std::string bytes;
        ASSERT_TRUE(platform::readWholeFile(path, bytes));
        EXPECT_EQ(bytes != "older", c.written);
    }
}

TEST_F(Speed, BandsComeAtTheBottomAndCloseUpWhenATrainLeaves)
{
    sheets->createSpeedSheet();
    placed(1);
    EXPECT_EQ(sheets->Image_speed.height(), 140);
    // Band 1: zero line 120, grid up to 40, the minute lines from x 30.
    EXPECT_EQ(at(500, 120), kGrey);
    EXPECT_EQ(at(500, 40), kGrey);
    EXPECT_EQ(at(90, 80), kGrey);
    placed(2);
    placed(3);
    EXPECT_EQ(sheets->Image_speed.height(), 360);
    // Marks in bands 2 and 3; band 1's train leaves.
    sheets->Holst_Skor.setPixel(700, 200, kRed);
    sheets->Holst_Skor.setPixel(700, 310, kRed);
    sheets->removeSpeedBand(0);
    w.model.Poezd.remove(0);
    EXPECT_EQ(sheets->Image_speed.height(), 250);
    EXPECT_EQ(at(700, 90), kRed);
    EXPECT_EQ(at(700, 200), kRed);
    EXPECT_EQ(at(700, 310), 0u);
}

TEST_F(Speed, LimitSpeedAndAspectArePlottedAtTheColumn)
{
    sheets->createSpeedSheet();
    TRec_Poezd& p = placed(1);
    w.trains.X_Graf_Skor = 400;
    p.skorost = 167;
    struct Case { int signal; platform::Rgb colour; } cases[] = {
        {0, kRed}, {1, platform::rgb(255, 255, 0)}, {2, platform::rgb(0, 255, 0)}};
    for (const Case& c : cases) {
        sheets->plotSpeed(p, 0, 222, c.signal);
        EXPECT_EQ(at(400, 123), c.colour);
    }
    EXPECT_EQ(at(400, 120 - 80), platform::rgb(255, 255, 0));
    EXPECT_EQ(at(400, 120 - 60), kWhite);
}

TEST_F(Speed, StatusLineIsOnThePictureWhenItIsWrittenOrRearranged)
{
    QTemporaryDir tmp;
    sheets->createSpeedSheet();
    TRec_Poezd& p = placed(2001);
    p.tip_sost = 4;
    const platform::Rgb green = graphs::Cvet_Poezd(4);
    sheets->speedStatusLine(p, 0);
    ASSERT_TRUE(sheets->writeSpeedSheet(tmp.path().toStdString() + "/Speed.bmp"));
    // At (28, 25), in the train's colour on silver.
    EXPECT_GT(count(sheets->Image_speed, 28, 25, 600, 40, green), 50);
    QImage written;
    ASSERT_TRUE(graphs::loadPicture(tmp.path().toStdString() + "/Speed.bmp", graphs::kSpeedWidth, 140, 4, written));
    EXPECT_EQ(written, sheets->Image_speed);
    // A second train's line is written before its band moves up.
    TRec_Poezd& q = placed(2003);
    q.tip_sost = 1;
    sheets->speedStatusLine(q, 1);
    sheets->removeSpeedBand(0);
    EXPECT_GT(count(sheets->Image_speed, 28, 25, 600, 40, graphs::Cvet_Poezd(1)), 50);
}

TEST_F(Speed, AtColumn990TheLastEightMinutesMoveLeft)
{
    sheets->createSpeedSheet();
    placed(1);
    sheets->Holst_Skor.setPixel(600, 100, kRed);
    sheets->Holst_Skor.setPixel(900, 100, kRed);
    w.trains.X_Graf_Skor = 990;
    w.clock.Vrem_Des = 3;
    sheets->Sdvig_Graf_Skor();  // only at tenth 0
    EXPECT_EQ(w.trains.X_Graf_Skor, 990);
    w.clock.Vrem_Des = 0;
    sheets->Sdvig_Graf_Skor();
    EXPECT_EQ(w.trains.X_Graf_Skor, 510);
    EXPECT_EQ(at(120, 100), kRed);
    EXPECT_EQ(at(420, 100), kRed);
    EXPECT_NE(at(900, 100), kRed);
    EXPECT_NE(at(600, 100), kRed);
    // The right half has its grid again.
    EXPECT_EQ(at(800, 120), kGrey);
    EXPECT_EQ(at(570, 80), kGrey);
}

// A band added keeps the picture above it as drawing the old picture onto the taller one would: the
// same pixels whether the picture is copied row by row or, in another format, drawn.
TEST_F(Speed, ABandAddedKeepsThePictureAboveItAsDrawn)
{
    graphs::GraphSheets drawn(w);
    drawn.dir = sheets->dir;
    drawn.createExecutedSheet();
    for (graphs::GraphSheets* s : {sheets.get(), &drawn}) s->createSpeedSheet();
    for (int k = 0; k < 3; ++k) {
        w.model.Poezd.add().vid_dvij = 1;
        for (graphs::GraphSheets* s : {sheets.get(), &drawn}) {
            // Every pixel of the old picture its own, so a row or pixel out of place shows.
            for (int y = 0; y < s->Image_speed.height(); ++y)
                for (int x = 0; x < s->Image_speed.width(); ++x)
                    s->Image_speed.setPixel(x, y, qRgb((x * 3 + k) % 256, y % 256, (x + y) % 256));
        }
        drawn.Image_speed = drawn.Image_speed.convertToFormat(QImage::Format_ARGB32);
        sheets->addSpeedBand();
        drawn.addSpeedBand();
        ASSERT_EQ(drawn.Image_speed.format(), QImage::Format_RGB32);
        ASSERT_EQ(sheets->Image_speed, drawn.Image_speed) << "band " << k + 1;
    }
}

// The status lines kept until the picture needs them give the picture that writing each line at once
// gives, through trains that come and go, the shift at column 990 and the writing.
TEST_F(Speed, StatusLinesKeptUntilNeededGiveThePictureOfLinesWrittenAtOnce)
{
    graphs::GraphSheets& kept = *sheets;
    graphs::GraphSheets atOnce(w);
    atOnce.dir = kept.dir;
    atOnce.createExecutedSheet();
    std::vector<graphs::GraphSheets*> both = {&kept, &atOnce};
    w.clock.Vrem_Chas = 10;
    for (graphs::GraphSheets* s : both) s->createSpeedSheet();
    int second = 0;
    // Every train's line for this second, then the column's points, as the movement gives them.
    auto aSecond = [&] {
        ++second;
        int band = 0;
        for (int i = 0; i < w.model.Poezd.Count(); ++i) {
            TRec_Poezd& p = w.model.Poezd.GetItem(i);
            p.skorost = static_cast<uint16_t>((second * 7 + i * 31) % 200);
            p.koord = 10000 * i + 37 * second;
            p.zaderjka = static_cast<uint8_t>((second + i) % 120);
            for (graphs::GraphSheets* s : both) {
                s->plotSpeed(p, band, 150, second % 3);
                s->speedStatusLine(p, band);
            }
            atOnce.flushSpeedStatusLines();
            ++band;
        }
        ++w.trains.X_Graf_Skor;
    };
    auto add = [&](int nom, int tip) {
        TRec_Poezd& p = w.model.Poezd.add();
        p.vid_dvij = 1;
        p.nom = static_cast<uint16_t>(nom);
        p.tip_sost = static_cast<uint8_t>(tip);
        for (graphs::GraphSheets* s : both) s->addSpeedBand();
    };
    auto remove = [&](int band) {
        for (graphs::GraphSheets* s : both) s->removeSpeedBand(band);
        w.model.Poezd.remove(band);
    };
    for (int k = 0; k < 6; ++k) add(2001 + 2 * k, k % 5);
    for (int t = 0; t < 3; ++t) aSecond();
    add(2101, 1);
    aSecond();
    remove(2);
    aSecond();
    remove(5);  // the last band
    aSecond();
    remove(0);
    add(2103, 4);
    aSecond();
    w.trains.X_Graf_Skor = 990;
    w.clock.Vrem_Des = 0;
    const int shifted = w.trains.X_Graf_Skor;
    kept.Sdvig_Graf_Skor();
    w.trains.X_Graf_Skor = shifted;
    atOnce.Sdvig_Graf_Skor();
    aSecond();
    remove(1);
    aSecond();
    // Lines of a few bands only (a box inside the step may end a pass early), then the rearranging.
    auto lineOf = [&](int band) {
        for (graphs::GraphSheets* s : both) s->speedStatusLine(w.model.Poezd.GetItem(band), band);
        atOnce.flushSpeedStatusLines();
    };
    for (int i = 0; i < w.model.Poezd.Count(); ++i) w.model.Poezd.GetItem(i).nom = static_cast<uint16_t>(3001 + i);
    lineOf(2);
    lineOf(3);
    remove(2);
    lineOf(0);
    add(2105, 2);
    lineOf(1);
    EXPECT_EQ(kept.Image_speed.size(), atOnce.Image_speed.size());
    EXPECT_NE(kept.Image_speed, atOnce.Image_speed);  // a line still kept is not on the picture yet
    QTemporaryDir tmp;
    ASSERT_TRUE(kept.writeSpeedSheet(tmp.path().toStdString() + "/Speed.bmp"));
    EXPECT_EQ(kept.Image_speed, atOnce.Image_speed);
}

}  // namespace
}  // namespace vorn::test
