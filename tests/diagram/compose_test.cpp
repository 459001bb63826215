#include "diagram/compose.h"

#include "diagram/palette.h"
#include "fixtures/data_fixture.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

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

    // The pieces a test must tell apart by their pixels get colours of their own.
    static constexpr uint8_t kStationMark = kPalBackgroundBlack, kUpperMark = kPalGreenBackground, kLowerMark = kPalRedBackground;
    static uint8_t digitColour(int d) { return uint8_t(4 + d); }  // 4 .. 13

    static platform::IndexedImage sprites()
    {
        platform::IndexedImage s(89, 105, 16, kPalBlack);
        // Digit d at (5d, 0)-(5d + 3, 5); the 1 is only two pixels wide, the two after it are painted
        // as well so that a 1 copied four wide would show.
        for (int d = 0; d < 10; ++d) s.fillRect(5 * d, 0, 4, 6, digitColour(d));
        s.setPixel(4, 0, kPalBackground);
        s.fillRect(40, 37, 3, 5, kPalAqua);  // the joint, told apart from the pieces beside it
        s.fillRect(1, 46, 15, 10, kStationMark);
        s.fillRect(28, 28, 15, 5, kUpperMark);
        s.fillRect(22, 46, 15, 5, kLowerMark);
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
    struct Case { int len; XY name; int code; XY left, right; };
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
        EXPECT_EQ(f.koord[0].code, c.code) << c.len;
        EXPECT_EQ(f.at(1), c.left) << c.len;
        EXPECT_EQ(f.at(2), c.right) << c.len;
        // The name, off-grey in the console bitmap, covers x G.x - round(O/2 - 0.1) .. + O - 1 and rows
        // Y .. Y + 8, inside the black plate.
        const int x0 = 200 - c.len / 2;
        for (auto [x, y, name] : {std::tuple{x0, 202, true}, {x0 + c.len - 1, 210, true}, {x0 - 1, 202, false},
                                  {x0 + c.len, 210, false}, {x0, 201, false}, {x0 + c.len - 1, 211, false}})
            EXPECT_EQ(f.scheme.pixel(x, y) == kPalGrey, name) << c.len << " at " << x << ", " << y;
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
    EXPECT_EQ(f.koord[190].code, 23);
    EXPECT_FALSE(f.at(191));
    EXPECT_FALSE(f.at(192));
    EXPECT_EQ(f.koord[193], (KoordLamp{1, 2, 3}));

    // A station with exit-permission lamps has no strip.
    ComposeFixture g;
    g.stations[0].F[6] = 1;
    g.compose();
    for (int s = 3; s < 8; ++s) EXPECT_FALSE(g.at(s));
}

TEST(Compose, StationMarkNumberAndLine)
{
    // Station 1 at G = (200, 300) with lift 10: the name's top Y = 202. The fragment covers x 150..249,
    // rows 285..314; station 2 stands far off at x 600.
    struct Mark { uint16_t F11; int top; };
    for (const Mark m : {Mark{25, 325}, Mark{150, 450}, Mark{1000, 291}, Mark{1010, 281}}) {
        ComposeFixture f;
        f.stations[1].x = 600;
        f.stations[0].F[11] = m.F11;
        f.compose();
        const uint8_t mk = ComposeFixture::kStationMark;
        // 15 x 10 pixels from (G.x - 7, top).
        EXPECT_EQ(f.scheme.pixel(193, m.top), mk) << m.F11;
        EXPECT_EQ(f.scheme.pixel(207, m.top + 9), mk) << m.F11;
        EXPECT_NE(f.scheme.pixel(192, m.top), mk) << m.F11;
        EXPECT_NE(f.scheme.pixel(193, m.top - 1), mk) << m.F11;
        EXPECT_NE(f.scheme.pixel(208, m.top + 9), mk) << m.F11;
        EXPECT_NE(f.scheme.pixel(207, m.top + 10), mk) << m.F11;
    }
    {
        ComposeFixture f;
        f.stations[1].x = 600;
        f.compose();
        for (int y = 280; y < 340; ++y) EXPECT_NE(f.scheme.pixel(193, y), ComposeFixture::kStationMark) << y;
    }

    // The number in small digits on rows Y - 10 .. Y - 5, right to left from G.x + round(w/2 + 0.1).
    struct Number { uint16_t F8; std::vector<std::pair<int, int>> columns; };  // (x, digit or -1 = none)
    const Number numbers[] = {
        // w = 4 + 4 + 2 + 4 + 3 gaps = 17, right edge 209: 2 at 192, 0 at 197, 1 at 202, 7 at 205.
        {2017, {{191, -1}, {192, 2}, {195, 2}, {196, -1}, {197, 0}, {200, 0}, {201, -1}, {202, 1}, {203, 1},
                {204, -1}, {205, 7}, {208, 7}, {209, -1}}},
        {5, {{197, -1}, {198, 5}, {201, 5}, {202, -1}}},
        {11, {{197, -1}, {198, 1}, {199, 1}, {200, -1}, {201, 1}, {202, 1}, {203, -1}}},
        {0, {{200, -1}}},
    };
    for (const Number& n : numbers) {
        ComposeFixture f;
        f.stations[1].x = 600;
        f.stations[0].F[8] = n.F8;
        f.compose();
        for (auto [x, digit] : n.columns)
            for (int y : {192, 197}) {
                const int px = f.scheme.pixel(x, y);
                if (digit >= 0) {
                    EXPECT_EQ(px, ComposeFixture::digitColour(digit)) << n.F8 << " at " << x << ", " << y;
                } else {
                    EXPECT_TRUE(px < 4 || px > 13) << n.F8 << " at " << x << ", " << y;
                }
            }
        for (int x = 190; x < 212; ++x) {
            EXPECT_EQ(f.scheme.pixel(x, 191), kPalBackground) << x;  // nothing above the digits' rows
            EXPECT_EQ(f.scheme.pixel(x, 198), kPalBlack) << x;  // the plate's top row below them
        }
    }

    // The line: off grey across the whole scheme on row Y - 17, for the station whose flag is 1 only.
    ComposeFixture f;
    f.stations[1].x = 600;
    f.stations[1].y = 400;
    f.stations[0].line = 1;
    f.compose();
    for (int x : {0, 1, 500, kW - 1}) {
        EXPECT_EQ(f.scheme.pixel(x, 185), kPalGrey) << x;
        EXPECT_EQ(f.scheme.pixel(x, 184), kPalBackground) << x;
        EXPECT_EQ(f.scheme.pixel(x, 186), kPalBackground) << x;
        EXPECT_EQ(f.scheme.pixel(x, 285), kPalBackground) << x;  // station 2's row Y - 17 has none
    }
}

TEST(Compose, TrackBarExtents)
{
    // Bare track bars (P6 = 0), black on rows y - 2 .. y + 2 from A.x up to B.x. A = (220, 300).
    struct Run { int x0, x1, y; };  // black from x0 through x1 on rows y - 2 .. y + 2
    struct Case { const char* what; int bx, by; std::array<uint16_t, 2> stations; std::vector<Run> runs; };
    const Case cases[] = {
        {"straight", 640, 300, {1, 2}, {{220, 619, 300}}},
        {"wrapped", 100, 400, {1, 2}, {{220, kW - 1, 300}, {0, 79, 400}}},
        {"no right station: to the right edge", 640, 300, {1, 0}, {{220, kW - 1, 300}}},
    };
    for (const Case& c : cases) {
        ComposeFixture f;
        f.stations[1].x = c.bx;
        f.stations[1].y = c.by;
        f.hauls = {haul(100, 101, 0, 0, 0)};
        f.hauls[0].P[0] = c.stations[0];
        f.hauls[0].P[1] = c.stations[1];
        f.compose();
        for (const Run& r : c.runs) {
            for (int x : {r.x0, (r.x0 + r.x1) / 2, r.x1})
                for (int y = r.y - 2; y <= r.y + 2; ++y) EXPECT_EQ(f.scheme.pixel(x, y), kPalBlack) << c.what << " " << x << ", " << y;
            const int mid = (r.x0 + r.x1) / 2;
            EXPECT_NE(f.scheme.pixel(mid, r.y - 3), kPalBlack) << c.what;
            EXPECT_NE(f.scheme.pixel(mid, r.y + 3), kPalBlack) << c.what;
            if (r.x0 > 0) {
                EXPECT_NE(f.scheme.pixel(r.x0 - 1, r.y), kPalBlack) << c.what;
            }
            if (r.x1 < kW - 1) {
                EXPECT_NE(f.scheme.pixel(r.x1 + 1, r.y), kPalBlack) << c.what;
            }
        }
    }
}

TEST(Compose, AllPointsMarks)
{
    // Upper marks (15 x 5) need an arrow Ч (P7), lower marks an arrow Н (P8).
    const uint8_t up = ComposeFixture::kUpperMark, low = ComposeFixture::kLowerMark;
    struct Case { const char* what; int bx, by, n; std::vector<std::pair<int, int>> upper, lower, noUpper, noLower; };
    const Case cases[] = {
        // Straight, room for five centred sections at x 377 + 18i: upper marks 3 right of every one but
        // the last, lower marks 3 left of every one but the first.
        {"straight, centred", 640, 300, 5, {{380, 289}, {398, 289}, {416, 289}, {434, 289}},
         {{392, 307}, {410, 307}, {428, 307}, {446, 307}}, {{452, 289}}, {{374, 307}}},
        // Straight with little room: one section from each end (k = 1).
        {"straight, from the ends", 320, 300, 6, {{229, 289}}, {{277, 307}}, {{283, 289}}, {{223, 307}}},
        // Wrapped with R = 5 on A's row from the right edge and Q = 1 on B's row.
        {"wrapped", 100, 400, 6, {{983, 289}, {911, 289}}, {{977, 307}, {923, 307}, {2, 407}}, {{8, 389}}, {{905, 307}}},
    };
    for (const Case& c : cases) {
        ComposeFixture f;
        f.stations[1].x = c.bx;
        f.stations[1].y = c.by;
        f.Vse_Tochki = true;
        f.hauls = {haul(100, 100 + c.n - 1, 150, 152)};
        f.compose();
        for (auto [x, y] : c.upper) {
            EXPECT_EQ(f.scheme.pixel(x, y), up) << c.what << " upper " << x;
            EXPECT_EQ(f.scheme.pixel(x + 14, y + 4), up) << c.what << " upper " << x;
            EXPECT_NE(f.scheme.pixel(x - 1, y), up) << c.what << " upper " << x;
        }
        for (auto [x, y] : c.lower) {
            EXPECT_EQ(f.scheme.pixel(x, y), low) << c.what << " lower " << x;
            EXPECT_EQ(f.scheme.pixel(x + 14, y + 4), low) << c.what << " lower " << x;
            EXPECT_NE(f.scheme.pixel(x, y - 1), low) << c.what << " lower " << x;
        }
        for (auto [x, y] : c.noUpper) EXPECT_NE(f.scheme.pixel(x, y), up) << c.what << " no upper " << x;
        for (auto [x, y] : c.noLower) EXPECT_NE(f.scheme.pixel(x, y), low) << c.what << " no lower " << x;
    }
    // Each kind of mark goes with its own arrow.
    for (const bool ch : {true, false}) {
        ComposeFixture g;
        g.stations[1].x = 640;
        g.Vse_Tochki = true;
        g.hauls = {haul(100, 104, ch ? 150 : 0, ch ? 0 : 152)};
        g.compose();
        EXPECT_EQ(g.scheme.pixel(380, 289) == up, ch) << ch;
        EXPECT_EQ(g.scheme.pixel(392, 307) == low, !ch) << ch;
    }
    // Without arrows no marks at all.
    ComposeFixture f;
    f.stations[1].x = 640;
    f.Vse_Tochki = true;
    f.hauls = {haul(100, 104)};
    f.compose();
    for (int x = 300; x < 560; ++x)
        for (int y : {289, 307}) {
            EXPECT_NE(f.scheme.pixel(x, y), up) << x;
            EXPECT_NE(f.scheme.pixel(x, y), low) << x;
        }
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
                EXPECT_EQ(f.koord[size_t(100 + i)].code, 11);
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
    EXPECT_EQ(f.scheme.pixel(300, 303), kPalBackground);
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
