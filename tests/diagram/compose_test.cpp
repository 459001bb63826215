#include "diagram/compose.h"

#include "diagram/palette.h"
#include "fixtures/data_fixture.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vorn;

namespace {

constexpr int kW = 1000, kH = 500;
constexpr int kKolLamp = 200;

struct Station {
    int x = 200, y = 300, lift = 10, line = 0;
    std::array<uint16_t, 12> F{0, 20, 99, 49, 50, 35, 0, 0, 0, 0, 0, 0};
    int nameLen = 30;
};

struct Haul {
    std::array<uint16_t, 12> P{};
};

// Two stations and some hauls on a 1000 x 500 view; lamps 190.. carry points of Data_Graph_Lamp.
struct ComposeFixture {
    std::vector<Station> stations{Station{}, Station{}};
    std::vector<Haul> hauls;
    std::vector<std::array<uint16_t, 3>> lampPoints;  // lamps 190 onward
    bool Vse_Tochki = false;

    platform::IndexedImage scheme{kW, kH - 1, 16};
    std::vector<KoordLamp> koord = std::vector<KoordLamp>(kKolLamp);

    static platform::IndexedImage sprites()
    {
        platform::IndexedImage s(89, 105, 16, kPalBlack);
        s.setPixel(4, 0, kPalFon);
        s.fillRect(40, 37, 3, 5, kPalAqua);  // the joint, told apart from the pieces beside it
        return s;
    }

    platform::IndexedImage zagr() const
    {
        platform::IndexedImage z(200, 60, 16, kPalGrey);
        z.setPixel(0, 9, kPalBlack);  // the end colour of the name strips
        for (size_t K = 0; K < stations.size(); ++K) z.setPixel(stations[K].nameLen, int(10 * K), kPalBlack);
        return z;
    }

    DataFile data() const
    {
        test::DataFixture f;
        f.header[1] = uint16_t(stations.size());
        auto& vid = f[Block::Graph_Vid];
        vid = {1, kW, kH, 800};
        for (const Station& s : stations)
            vid.insert(vid.end(), {uint16_t(s.x), uint16_t(s.y), uint16_t(s.lift), uint16_t(s.line)});
        for (const Station& s : stations) f[Block::Graph_Fragm].insert(f[Block::Graph_Fragm].end(), s.F.begin(), s.F.end());
        auto& gl = f[Block::Graph_Lamp];
        gl = {190, uint16_t(kKolLamp - 190)};
        for (int i = 0; i < kKolLamp - 190; ++i) {
            const auto p = size_t(i) < lampPoints.size() ? lampPoints[size_t(i)] : std::array<uint16_t, 3>{0, 0, 0};
            gl.insert(gl.end(), p.begin(), p.end());
        }
        for (const Haul& h : hauls) f[Block::Graph_Peregon].insert(f[Block::Graph_Peregon].end(), h.P.begin(), h.P.end());
        f[Block::Graph_Peregon].push_back(0xFFFF);
        return f.build();
    }

    void compose()
    {
        const DataFile d = data();
        const auto z = zagr();
        const auto s = sprites();
        SchemeCanvas c{scheme, z, s, koord};
        composeScheme(d, 1, Vse_Tochki, c);
    }

    std::optional<std::pair<int, int>> at(int lamp) const
    {
        const KoordLamp& k = koord[size_t(lamp)];
        if (!k.placed()) return std::nullopt;
        return std::make_pair(int(k.x), int(k.y));
    }
};

using XY = std::optional<std::pair<int, int>>;
XY xy(int x, int y) { return std::make_pair(x, y); }

// A haul from station 1 (left end 20 right of it) to station 2 (right end 20 left of it).
Haul haul(int P9, int P10, int P7 = 0, int P8 = 0, int P6 = 1)
{
    Haul h;
    h.P = {1, 2, 20, 0, 1020, 0, uint16_t(P6), uint16_t(P7), uint16_t(P8), uint16_t(P9), uint16_t(P10), 50};
    return h;
}

}  // namespace

TEST(Compose, NamePlateByNameLength)
{
    // Y = 300 - 10 - 88 = 202.
    struct Case { int len; XY name; int kod; XY left, right; };
    const Case cases[] = {
        {47, xy(200 - 42 + 19, 202), 47, xy(158, 205), xy(158 + 85 - 11, 205)},
        {48, xy(200 - 24, 202), 48, xy(200 - 43, 205), xy(200 + 43 - 11, 205)},
        {49, xy(200 - 24, 202), 49, xy(200 - 43, 205), xy(200 + 25 + 19 - 11, 205)},
    };
    for (const Case& c : cases) {
        ComposeFixture f;
        f.stations[0].nameLen = c.len;
        f.stations[1].x = 600;
        f.compose();
        EXPECT_EQ(f.at(0), c.name) << c.len;
        EXPECT_EQ(f.koord[0].kod, c.kod) << c.len;
        EXPECT_EQ(f.at(1), c.left) << c.len;
        EXPECT_EQ(f.at(2), c.right) << c.len;
        // The name itself sits at G.x - round(O/2 - 0.1) on row Y: its first pixel is off-grey.
        EXPECT_EQ(f.scheme.pixel(200 - c.len / 2, 202), kPalGrey) << c.len;
    }
}

TEST(Compose, LampStripAndFragmentLamps)
{
    ComposeFixture f;
    f.stations[0].F[7] = 0;  // four strip lamps on a 67-pixel strip
    f.stations[1].x = 600;
    f.stations[1].F[7] = 1;  // five on the widened one
    f.lampPoints = {
        {60, 40, 23},  // lamp 190: inside both fragments: the later station's placement wins
        {0, 40, 11},   // x 0: never placed
        {60, 0, 11},   // y 0: never placed
        {150, 40, 11}, // outside the fragment
    };
    f.koord[193] = {1, 2, 3};  // an earlier placement that this layout does not touch
    f.compose();
    for (int s = 0; s < 4; ++s) EXPECT_EQ(f.at(3 + s), xy(200 - 33 + 1 + 18 * s, 224)) << s;
    EXPECT_FALSE(f.at(7));
    for (int s = 0; s < 5; ++s) EXPECT_EQ(f.at(8 + 3 + s), xy(600 - 42 + 1 + 18 * s, 224)) << s;
    EXPECT_EQ(f.at(190), xy(60 + 600 - 50, 40 + 300 - 35));
    EXPECT_EQ(f.koord[190].kod, 23);
    EXPECT_FALSE(f.at(191));
    EXPECT_FALSE(f.at(192));
    EXPECT_EQ(f.koord[193], (KoordLamp{1, 2, 3}));

    // A station with exit-permission lamps has no strip.
    ComposeFixture g;
    g.stations[0].F[6] = 1;
    g.compose();
    for (int s = 3; s < 8; ++s) EXPECT_FALSE(g.at(s));
}

TEST(Compose, StraightHaulBlockSections)
{
    // Station 2 at x 640: A = (220, 300), B = (620, 300), M = (420, 300); a lamp sits 2 right and 1
    // below a short or left piece's corner, 5 right of a right piece's.
    struct Case { int n; bool all; std::vector<XY> lamps; };
    const Case cases[] = {
        {1, false, {xy(415, 299)}},
        {2, false, {xy(222, 299), xy(608, 299)}},
        {3, false, {xy(222, 299), xy(415, 299), xy(608, 299)}},
        {4, false, {xy(222, 299), xy(240, 299), xy(590, 299), xy(608, 299)}},
        {5, false, {xy(222, 299), xy(240, 299), std::nullopt, xy(590, 299), xy(608, 299)}},
        {6, false, {xy(222, 299), xy(240, 299), std::nullopt, std::nullopt, xy(590, 299), xy(608, 299)}},
        {1, true, {xy(415, 299)}},  // one section: the plain rule
        {2, true, {xy(406, 299), xy(424, 299)}},
        {5, true, {xy(379, 299), xy(397, 299), xy(415, 299), xy(433, 299), xy(451, 299)}},
        {6, true, {xy(370, 299), xy(388, 299), xy(406, 299), xy(424, 299), xy(442, 299), xy(460, 299)}},
    };
    for (const Case& c : cases) {
        ComposeFixture f;
        f.stations[1].x = 640;
        f.Vse_Tochki = c.all;
        f.hauls = {haul(100, 100 + c.n - 1)};
        f.compose();
        for (int i = 0; i < c.n; ++i) EXPECT_EQ(f.at(100 + i), c.lamps[size_t(i)]) << "n " << c.n << " all " << c.all << " i " << i;
        EXPECT_FALSE(f.at(100 + c.n));
        for (int i = 0; i < c.n; ++i)
            if (c.lamps[size_t(i)]) {
                EXPECT_EQ(f.koord[size_t(100 + i)].kod, 11);
            }
    }
    // With all points but too little room: k = round((80 - 27) / 2) div 18 = 1 section from each end.
    ComposeFixture f;
    f.stations[1].x = 320;  // B.x = 300
    f.Vse_Tochki = true;
    f.hauls = {haul(100, 105)};
    f.compose();
    EXPECT_EQ(f.at(100), xy(228, 299));
    EXPECT_EQ(f.at(105), xy(282, 299));
    for (int i = 101; i < 105; ++i) EXPECT_FALSE(f.at(i));
}

TEST(Compose, WrappedHaulBlockSections)
{
    // Station 2 on the next row: B = (80, 400) lies left of A = (220, 300).
    auto wrapped = [](int n, bool all, int ax = 200, int bx = 100) {
        ComposeFixture f;
        f.stations[0].x = ax;
        f.stations[1].x = bx;
        f.stations[1].y = 400;
        f.Vse_Tochki = all;
        f.hauls = {haul(100, 100 + n - 1)};
        f.compose();
        return f;
    };
    {
        auto f = wrapped(1, false);
        EXPECT_EQ(f.at(100), xy(982, 299));
    }
    {
        auto f = wrapped(2, false);
        EXPECT_EQ(f.at(100), xy(222, 299));
        EXPECT_EQ(f.at(101), xy(68, 399));
        EXPECT_EQ(f.scheme.pixel(994, 298), kPalAqua);  // the joint 6 pixels before the right edge
        EXPECT_EQ(f.scheme.pixel(993, 298), kPalBlack);
    }
    {
        auto f = wrapped(3, false);
        EXPECT_EQ(f.at(101), xy(982, 299));
    }
    {
        // Room for all: R = 42, Q = 4, lowered to R = 5 (kept below n), Q = 1.
        auto f = wrapped(6, true);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(f.at(104 - i), xy(982 - 18 * i, 299)) << i;
        EXPECT_EQ(f.at(105), xy(7, 399));
    }
    {
        // Little room on both rows: R = 1 from A, Q = 1 from B, the sections between left out.
        auto f = wrapped(6, true, 940, 50);
        EXPECT_EQ(f.at(100), xy(968, 299));
        EXPECT_EQ(f.at(105), xy(12, 399));
        for (int i = 101; i < 105; ++i) EXPECT_FALSE(f.at(i));
    }
}

TEST(Compose, ArrowsWithAndWithoutExitPermissionLamps)
{
    struct Case { bool wrapped, razr, all; std::vector<std::pair<int, XY>> lamps; };
    const Case cases[] = {
        // Straight, M = (420, 300): arrow Ч at (409, 283), arrow Н at (411, 307).
        {false, false, false, {{150, xy(416, 287)}, {151, std::nullopt}, {152, xy(414, 311)}, {153, std::nullopt}}},
        {false, false, true, {{150, xy(416, 277)}, {152, xy(414, 321)}}},
        {false, true, false, {{150, xy(416, 287)}, {160, xy(434, 287)}, {152, xy(414, 311)}, {161, xy(396, 311)}}},
        // Wrapped: P7 + 1 and P8 at the left station's end, P7 and P8 + 1 at the right station's.
        {true, false, false, {{151, xy(963, 287)}, {150, xy(28, 387)}, {153, xy(26, 411)}, {152, xy(961, 311)}}},
        {true, true, false, {{151, xy(963, 287)}, {150, xy(28, 387)}, {160, xy(46, 387)}, {152, xy(961, 311)}, {161, xy(943, 311)}}},
    };
    for (const Case& c : cases) {
        ComposeFixture f;
        f.stations[1].x = 640;
        if (c.wrapped) {
            f.stations[1].x = 100;
            f.stations[1].y = 400;
        }
        if (c.razr) {
            f.stations[1].F[9] = 160;   // "Разр. Ч" of the right station
            f.stations[0].F[10] = 161;  // "Разр. Н" of the left station
        }
        f.Vse_Tochki = c.all;
        f.hauls = {haul(100, 101, 150, 152)};
        f.compose();
        for (const auto& [lamp, want] : c.lamps)
            EXPECT_EQ(f.at(lamp), want) << "lamp " << lamp << " wrapped " << c.wrapped << " razr " << c.razr << " all " << c.all;
    }
    // A bare track bar (P6 = 0): no sections, no arrows.
    ComposeFixture f;
    f.stations[1].x = 640;
    f.hauls = {haul(100, 101, 150, 152, 0)};
    f.compose();
    for (int l : {100, 101, 150, 152}) EXPECT_FALSE(f.at(l));
    EXPECT_EQ(f.scheme.pixel(300, 298), kPalBlack);
    EXPECT_EQ(f.scheme.pixel(300, 302), kPalBlack);
    EXPECT_EQ(f.scheme.pixel(300, 303), kPalFon);
}

TEST(Compose, FailedPlacementDrawsARedLineOnly)
{
    ComposeFixture f;
    f.stations[1].x = 250;  // same row, B.x - A.x = 10
    f.hauls = {haul(100, 101, 150, 152)};
    f.compose();
    for (int l : {100, 101, 150, 151, 152, 153}) EXPECT_FALSE(f.at(l));
    for (int x = 220; x <= 230; ++x) EXPECT_EQ(f.scheme.pixel(x, 300), kPalRed) << x;
    EXPECT_NE(f.scheme.pixel(231, 300), kPalRed);
    EXPECT_NE(f.scheme.pixel(225, 298), kPalBlack);  // no bar

    // An inverted block range means no block sections, the arrows still drawn.
    ComposeFixture g;
    g.stations[1].x = 640;
    g.hauls = {haul(105, 100, 150)};
    g.compose();
    for (int l = 100; l <= 105; ++l) EXPECT_FALSE(g.at(l));
    EXPECT_TRUE(g.at(150));
}

TEST(Compose, DataErrorsAreReportedNotWritten)
{
    {
        ComposeFixture f;
        f.stations[1].x = 640;
        f.hauls = {haul(100, 100 + kKolLamp)};  // block lamps beyond Kol_Lamp with all points
        f.Vse_Tochki = false;
        EXPECT_THROW(f.compose(), DataError);
    }
    {
        ComposeFixture f;
        f.stations[1].x = 640;
        f.hauls = {haul(100, 101)};
        f.hauls[0].P[1] = 7;  // no station 7
        EXPECT_THROW(f.compose(), DataError);
    }
    {
        // Data_Graph_Vid shorter than its views and stations.
        ComposeFixture f;
        test::DataFixture d;
        d.header[1] = 2;
        d[Block::Graph_Vid] = {1, kW, kH, 800, 200, 300, 10, 0};
        d[Block::Graph_Fragm] = std::vector<uint16_t>(24, 0);
        d[Block::Graph_Lamp] = {0, 0};
        d[Block::Graph_Peregon] = {0xFFFF};
        const DataFile data = d.build();
        const auto z = f.zagr();
        const auto s = ComposeFixture::sprites();
        SchemeCanvas c{f.scheme, z, s, f.koord};
        f.scheme.fill(kPalAqua);
        EXPECT_THROW(composeScheme(data, 1, false, c), DataError);
        EXPECT_THROW(composeScheme(data, 2, false, c), DataError);
        EXPECT_EQ(f.scheme.pixel(0, 0), kPalAqua);  // nothing drawn
    }
    {
        // A station placed near the top: lamps that would lie above the scheme are not placed.
        ComposeFixture f;
        f.stations[0].y = 50;  // Y = 50 - 10 - 88 < 0
        f.compose();
        EXPECT_FALSE(f.at(0));
        EXPECT_FALSE(f.at(3));
    }
}

TEST(Compose, NameLengthStopsAtTheBitmapWidth)
{
    platform::IndexedImage z(30, 25, 16, kPalGrey);
    z.setPixel(0, 9, kPalBlack);
    z.setPixel(12, 10, kPalBlack);
    EXPECT_EQ(nameLength(z, 0), 30);  // no end mark on row 0
    EXPECT_EQ(nameLength(z, 1), 12);
    EXPECT_EQ(nameLength(z, 3), 0);   // row 30 is not in the bitmap
}
