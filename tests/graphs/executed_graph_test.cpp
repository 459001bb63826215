// The executed-movement graph as the trains draw it: scripted trains on the straight test line (its
// station 2 is section 11, track I) crossing and stopping, their labels, lateness and colours, and the
// day roll-over with its archive.
#include "graphs/graph_fixture.h"
#include "graphs/graph_plotting.h"
#include "simulation/trains/movement.h"
#include "simulation/trains/train_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vorn::test {
namespace {

// Rows: section 1 (station 1) line 91, strip 80..91; section 11 (station 2) line 102, strip 91..102.
class Recording : public TrainTest {
protected:
    Recording()
    {
        ensureGuiApplication();
        load(straightLine());
        sheets = std::make_unique<graphs::GraphSheets>(w);
        sheets->dir = tmp.path().toStdString();
        sheets->createExecutedSheet();
        boxes.shown.clear();
    }
    void at(int h, int m, int s = 0)
    {
        w.clock.Vrem_Chas = h;
        w.clock.Vrem_Min = m;
        w.clock.Vrem_Sek = s;
    }
    // One drawing call for a train whose head (and tail) is on section `sekz`.
    void draw(TRec_Poezd& p, int sekz, int speed, int signal)
    {
        p.sekz_gol = p.sekz_hv = static_cast<uint16_t>(sekz);
        p.skorost = static_cast<uint16_t>(speed);
        const int put = sekz == 11 || sekz == 1 ? 1 : 0;
        const int stanz = sekz == 11 ? 2 : sekz == 1 ? 1 : 0;
        sheets->Ris_Nit_GID(p, put, stanz, signal);
    }
    TRec_Poezd& train(int vid, int nom, int tip)
    {
        TRec_Poezd& p = poezd(vid, 1, 5, 500, 5, 600, 100, 200);
        p.nom = static_cast<uint16_t>(nom);
        p.tip_sost = static_cast<uint8_t>(tip);
        p.stanz_form = 1;
        p.stanz_nazn = 99;
        return p;
    }
    platform::Rgb px(int x, int y) const { return sheets->Image_GID.pixel(x, y); }
    int count(int x0, int y0, int x1, int y1, platform::Rgb c) const
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += px(x, y) == c;
        return n;
    }

    QTemporaryDir tmp;
    std::unique_ptr<graphs::GraphSheets> sheets;
    ScriptedDraws draws;
};

TEST_F(Recording, TrainPassingThroughEntersTheGraphAndCrossesTheBand)
{
    TRec_Poezd& p = train(1, 2001, 0);
    at(10, 3);
    const int X = graphs::xOfMinute(603);
    const QImage before = sheets->Image_GID.copy();
    draw(p, 11, 200, 2);  // on the track: counts as entered
    EXPECT_EQ(p.gid_sost, 1);
    EXPECT_EQ(p.gid_x, 0);
    draw(p, 11, 200, 2);  // running on through: nothing yet
    EXPECT_EQ(p.gid_sost, 1);
    EXPECT_TRUE(sheets->Image_GID == before) << "nothing is drawn before the train has passed through";
    draw(p, 12, 200, 2);  // the head has left the station: passed through
    EXPECT_EQ(p.gid_sost, 0);
    // Entered at the band's top (91), crossed to its bottom (102), then the short outward stroke.
    EXPECT_EQ(p.gid_x, X + 3);
    EXPECT_EQ(p.gid_y, 114);
    for (int y = 92; y < 102; ++y) EXPECT_EQ(px(X, y), kBlack) << y;
    // The tick on the track row, the departure digit 3 left of the line, the number up at the left.
    EXPECT_EQ(px(X - 4, 102), kBlack);
    EXPECT_GT(count(X - 9, 102, X - 2, 114, kBlack), 3);
    EXPECT_GT(count(X - 36, 55, X - 10, 70, kBlack), 10);
    EXPECT_EQ(px(X - 20, 91 - 24), kBlack);
    // Nothing else changed far from it.
    EXPECT_EQ(sheets->Image_GID.copy(0, 0, X - 60, 163), before.copy(0, 0, X - 60, 163));
    // No report: station 2 has no exit-permission lamps.
    EXPECT_EQ(p.dokl_taimer, 0);
}

TEST_F(Recording, PassingThroughAStationWithPermissionLampsSchedulesItsReport)
{
    w.model.Stanz.GetItem(2).razr_lamp = 1;
    TRec_Poezd& p = train(1, 2001, 0);
    at(10, 7);
    draws({40});
    draw(p, 11, 200, 2);
    draw(p, 12, 200, 2);
    EXPECT_EQ(p.dokl_vid, 2);
    EXPECT_EQ(p.dokl_taimer, 45);
    EXPECT_EQ(p.dokl_min, 7);
    EXPECT_EQ(draws.asked.back(), 55);
}

TEST_F(Recording, StopShowsArrivalStandAndDeparture)
{
    TRec_Poezd& p = train(1, 2001, 1);  // maroon
    const platform::Rgb C = graphs::Cvet_Poezd(1);
    at(10, 0);
    draw(p, 11, 200, 2);
    p.do_ost = 500;  // the stop is near: the visit is decided
    at(10, 2);
    draw(p, 11, 100, 2);
    EXPECT_EQ(p.gid_sost, 2);
    const int Xa = graphs::xOfMinute(602);
    // Arrival at the band's top, the vertical to the track row.
    EXPECT_EQ(p.gid_x, Xa);
    EXPECT_EQ(p.gid_y, 102);
    EXPECT_EQ(px(Xa, 96), C);
    // The stand grows along the row minute by minute.
    at(10, 3);
    draw(p, 11, 0, 0);
    const int X3 = graphs::xOfMinute(603);
    EXPECT_EQ(p.gid_min_stoy, 1);
    EXPECT_EQ(px(X3 - 1, 102), C);
    EXPECT_EQ(p.gid_x, X3);
    // Departure at 10:10: the line to the bottom edge, no digit for a minute ending in 0.
    at(10, 10, 20);
    draw(p, 12, 100, 2);
    const int Xd = graphs::xOfMinute(610);
    EXPECT_EQ(p.gid_sost, 0);
    EXPECT_EQ(p.gid_min_stoy, 0);
    EXPECT_EQ(px(Xd - 1, 102), C);
    EXPECT_EQ(p.gid_x, Xd + 3);
    EXPECT_EQ(count(Xd - 9, 103, Xd - 2, 115, C), 0);
}

TEST_F(Recording, LongStandGetsItsNumberOnceWhereThePlaceIsFree)
{
    for (uint16_t colour : {0, 1}) {
        SCOPED_TRACE(colour);
        w.data.Data[4] = colour;
        sheets->createExecutedSheet();
        w.model.Poezd.clear();
        TRec_Poezd& p = train(1, 3001, 0);
        at(11, 0);
        draw(p, 11, 0, 0);
        draw(p, 11, 0, 0);  // first appearance standing: a stub with the number
        EXPECT_EQ(p.gid_schet, 1);
        p.gid_schet = 0;  // as if the number were still to be placed
        int placedAt = -1;
        for (int m = 1; m <= 20; ++m) {
            at(11, m);
            draw(p, 11, 0, 0);
            if (p.gid_schet == 1 && placedAt < 0) placedAt = m;
        }
        // round(m / 10 · 18) must exceed 7 · 4 + 2 = 30: from the 17th minute on.
        EXPECT_EQ(placedAt, 17);
        EXPECT_EQ(p.gid_schet, 4);
        const int X0 = graphs::xOfMinute(11 * 60 + 17) - 30;
        EXPECT_GT(count(X0, 90, X0 + 28, 101, kBlack), 15);
    }
}

TEST_F(Recording, MinutesStandingStopAt255)
{
    TRec_Poezd& p = train(1, 2001, 0);
    at(11, 0);
    draw(p, 11, 0, 0);
    draw(p, 11, 0, 0);
    p.gid_min_stoy = 254;
    for (int m = 1; m <= 3; ++m) {
        at(11, m);
        draw(p, 11, 0, 0);
    }
    EXPECT_EQ(p.gid_min_stoy, 255);
}

TEST_F(Recording, StandOverMidnightStartsAgainBeforeTheNewTimeLine)
{
    TRec_Poezd& p = train(1, 2001, 0);
    at(23, 58);
    draw(p, 11, 0, 0);
    at(23, 59);
    draw(p, 11, 0, 0);
    at(0, 1);
    draw(p, 11, 0, 0);
    const int X = graphs::xOfMinute(1);
    EXPECT_EQ(px(2711, 102), kBlack);
    EXPECT_EQ(px(X - 50, 102), kBlack);
    EXPECT_EQ(px(X - 1, 102), kBlack);
    EXPECT_EQ(p.gid_x, X);
    EXPECT_EQ(p.gid_schet, 1);
}

TEST_F(Recording, LatePassengerTrainGetsItsLatenessInAnEllipse)
{
    // No timetable thread: the scheduled minute is 0, so the label counts the minutes since 0:00,
    // wrapped into -180..1260.
    struct Case { int h, m; bool label; } cases[] = {{1, 0, true}, {0, 2, false}, {0, 3, true}, {21, 0, true}, {21, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h * 60 + c.m);
        sheets->createExecutedSheet();
        w.model.Poezd.clear();
        TRec_Poezd& p = train(2, 6001, 2);
        p.stanz_form = 9;
        at(c.h, c.m);
        draw(p, 11, 200, 2);
        draw(p, 12, 200, 2);
        const int X = graphs::xOfMinute(c.h * 60 + c.m);
        // An odd train: the ellipse above the band's top edge (91).
        EXPECT_EQ(count(X, 65, X + 40, 80, platform::rgb(255, 255, 0)) > 10, c.label);
    }
}

TEST_F(Recording, DoubleLineForTheShuttleTypes)
{
    for (int tip : {4, 7, 8, 9}) {
        SCOPED_TRACE(tip);
        sheets->Holst_GID.penWidth = 2;
        sheets->Holst_GID.penColour = graphs::Cvet_Poezd(tip);
        sheets->Image_GID.fill(kWhite);
        sheets->Holst_GID.moveTo(500, 120);
        // LineTo_Nit is reached through the crossing of a train of that type.
        w.model.Poezd.clear();
        TRec_Poezd& p = train(1, 2001, tip);
        at(10, 0);
        draw(p, 11, 200, 2);
        draw(p, 12, 200, 2);
        const int X = graphs::xOfMinute(600);
        const bool companion = px(X + 1, 98) == platform::rgb(128, 0, 0) || px(X + 2, 98) == platform::rgb(128, 0, 0);
        EXPECT_EQ(companion, tip != 4);
    }
}

TEST_F(Recording, ColoursByConsistType)
{
    struct Case { int tip; uint32_t tcolor; } cases[] = {
        {0, 0x000000}, {10, 0x000000}, {1, 0x000080}, {2, 0x0000FF}, {3, 0x800080}, {4, 0x008000}, {7, 0x008000},
        {5, 0xFF0000}, {8, 0xFF0000}, {6, 0x800000}, {9, 0x800000}, {11, 0x808000}, {12, 0x00FFFF}, {13, 0}};
    for (const Case& c : cases) EXPECT_EQ(graphs::Cvet_Poezd(c.tip), platform::fromTColor(c.tcolor)) << c.tip;
}

TEST_F(Recording, MidnightArchivesAndRedrawsTheDay)
{
    const QString dir = tmp.path();
    auto file = [&](int n) { return dir + "/" + QString::fromStdString(graphs::archiveFileName(n)); };
    auto put = [&](int n, const char* text) {
        QFile f(file(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    auto content = [&](int n) {
        QFile f(file(n));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("-");
    };
    w.settings.Vsego_File = 3;
    w.settings.Sohr_GID = true;
    put(1, "one");
    put(2, "two");
    put(3, "three");
    graphs::GraphPlotting plotting(*sheets);
    w.setPort(&plotting);
    struct Disconnect {
        World& w;
        ~Disconnect() { w.setPort(nullptr); }
    } disconnect{w};
    sheets->Holst_GID.fillRect(500, 150, 510, 152, kBlack);
    sheets->Holst_GID.fillRect(2500, 150, 2510, 152, kBlack);
    at(0, 0);
    w.clock.Vrem_Des = 0;
    w.clock.Den = 11;
    Dvij_Poezd(w);
    EXPECT_EQ(content(3), "two");
    EXPECT_EQ(content(2), "one");
    QImage archived;
    ASSERT_TRUE(graphs::loadPicture(file(1).toStdString(), 2832, sheets->Image_GID.height(), 4, archived));
    EXPECT_EQ(archived.pixel(505, 151), kBlack);
    EXPECT_NE(px(505, 151), kBlack);
    EXPECT_EQ(px(2505, 151), kBlack);
    // 03:00 redraws the rest.
    at(3, 0);
    Dvij_Poezd(w);
    EXPECT_NE(px(2505, 151), kBlack);

    // With saving off or the setting off no file changes, but the sheet is still redrawn.
    for (int variant = 0; variant < 2; ++variant) {
        w.Sohr_Vkl = variant == 0 ? 0 : 1;
        w.settings.Sohr_GID = variant != 0 ? false : true;
        put(1, "one");
        sheets->Holst_GID.fillRect(500, 150, 510, 152, kBlack);
        at(0, 0);
        Dvij_Poezd(w);
        EXPECT_EQ(content(1), "one");
        EXPECT_EQ(content(3), "two");
        EXPECT_NE(px(505, 151), kBlack);
    }
    // One archive file only: written over.
    w.Sohr_Vkl = 1;
    w.settings.Sohr_GID = true;
    w.settings.Vsego_File = 1;
    at(0, 0);
    Dvij_Poezd(w);
    EXPECT_NE(content(1), "one");
    EXPECT_EQ(content(2), "one");
}

TEST_F(Recording, RejectedPicturesLeaveABlankSheetAndFreshTrainState)
{
    const std::string dir = tmp.path().toStdString();
    TRec_Poezd& p = train(1, 2001, 0);
    p.gid_x = 700;
    p.gid_y = 102;
    p.gid_sost = 2;
    // A sheet of the wrong height, then a file that is no picture at all.
    QImage wrong(2832, 100, QImage::Format_RGB32);
    wrong.fill(kBlack);
    ASSERT_TRUE(graphs::toSixteenColours(wrong).save(QString::fromStdString(dir + "/GID.bmp"), "BMP"));
    QFile junk(QString::fromStdString(dir + "/PGD.bmp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("BMjunk");
    junk.close();
    sheets->createExecutedSheet();
    EXPECT_EQ(sheets->Image_GID.height(), 163);
    EXPECT_EQ(px(5, 160), kWhite);
    EXPECT_EQ(sheets->Image_PGD.pixel(5, 5), kWhite);
    EXPECT_EQ(p.gid_x, 0);
    EXPECT_EQ(p.gid_sost, 0);
    // Written and read back at its size it is taken, and the trains keep their state.
    sheets->Holst_GID.fillRect(10, 10, 20, 20, kBlack);
    sheets->Holst_PGD.fillRect(30, 30, 40, 40, kGrey);
    ASSERT_TRUE(sheets->writeExecutedSheet(dir + "/GID.bmp"));
    ASSERT_TRUE(sheets->writeOverlay(dir + "/PGD.bmp"));
    p.gid_x = 700;
    sheets->createExecutedSheet();
    EXPECT_EQ(px(15, 15), kBlack);
    EXPECT_EQ(sheets->Image_PGD.pixel(35, 35), kGrey);
    EXPECT_EQ(p.gid_x, 700);
}

}  // namespace
}  // namespace vorn::test
