/*
 * Builds the scheme picture from the data blocks and fills the lamp table in the same pass, so a
 * lamp's coordinates follow from where its piece was drawn. Block sizes are checked first, then
 * the canvas is cleared, the stations are drawn and the hauls go over them. The table is not
 * cleared here: a lamp that gets no place keeps the entry it came with.
 */
#include "diagram/compose.h"

#include "diagram/layout.h"
#include "diagram/palette.h"
#include "line_model/data_blocks.h"
#include "platform/errors.h"

#include <algorithm>
#include <string>

namespace vorn {

void Zaliv_Pryamoug(platform::IndexedImage& canvas, int x, int y, int w, int h, uint8_t index)
{
    canvas.fillRect(x, y, w, h, index);
}

void placeLamp(std::vector<KoordLamp>& koord, int lamp, int x, int y, int code)
{
    if (lamp < 0 || size_t(lamp) >= koord.size())
        throw DataError("Номер лампы " + std::to_string(lamp) + " вне списка ламп (Kol_Lamp = " +
                        std::to_string(koord.size()) + ")");
    // The table holds 16-bit words, where a value out of range would wrap to a false place, so the
    // entry is cleared instead.
    if (x < 0 || y < 0 || x > 0xFFFF || y > 0xFFFF || code < 0 || code > 0xFFFF) {
        koord[size_t(lamp)] = {};
        return;
    }
    koord[size_t(lamp)] = {uint16_t(x), uint16_t(y), uint16_t(code)};
}

void Kopir_Fragm(SchemeCanvas& c, int x1, int y1, int x2, int y2, int dx, int dy, int lamp, int lx, int ly)
{
    c.scheme.copyFrom(c.sprites, x1, y1, x2, y2, dx, dy);
    // The lamp keeps its offset inside the piece: one cut at (25, 37) with its lamp at (27, 38)
    // and drawn at (100, 50) puts the lamp at (102, 51). Lamp 0 means a piece without a lamp.
    if (lamp != 0) placeLamp(c.Koord_Lamp, lamp, dx + lx - x1, dy + ly - y1, 11);
}

int nameLength(const platform::IndexedImage& zagr, int K)
{
    const int row = 10 * K;
    if (row < 0 || row >= zagr.height()) return 0;
    const int end = zagr.pixel(0, 9);
    for (int x = 0; x < zagr.width(); ++x)
        if (zagr.pixel(x, row) == end) return x;
    return zagr.width();
}

namespace {

// The sprite sheet's pieces, by inclusive rectangle, with the lamp point where one is carried.
struct Piece { int x1, y1, x2, y2, lx, ly; };
constexpr Piece kMark{1, 46, 15, 55, 0, 0};
constexpr Piece kPlateWhole{2, 73, 86, 86, 0, 0};
constexpr Piece kPlateLeft{2, 73, 67, 86, 0, 0};
constexpr Piece kPlateRight{21, 73, 86, 86, 0, 0};
constexpr Piece kStrip{2, 92, 68, 101, 0, 0};
constexpr Piece kStripWide{2, 92, 85, 101, 0, 0};
// The short piece is 15 wide; the left and right ones add a 3-pixel joint on one side, which gives
// the 18-pixel step between sections. All three share one lamp point.
constexpr Piece kShort{25, 37, 39, 41, 27, 38};
constexpr Piece kLeft{25, 37, 42, 41, 27, 38};
constexpr Piece kRight{22, 37, 39, 41, 27, 38};
constexpr Piece kJoint{40, 37, 42, 41, 0, 0};
constexpr Piece kUpperMark{28, 28, 42, 32, 0, 0};
constexpr Piece kLowerMark{22, 46, 36, 50, 0, 0};
constexpr Piece kArrowCh{21, 12, 41, 22, 28, 16};
constexpr Piece kArrowEvenPermit{21, 8, 56, 22, 28, 16};  // and the exit-permission lamp at (46, 16)
constexpr Piece kArrowN{23, 56, 43, 66, 26, 60};
constexpr Piece kArrowOddPermit{8, 56, 43, 70, 26, 60};   // and the exit-permission lamp at (8, 60)

constexpr int width(const Piece& p) { return p.x2 - p.x1 + 1; }

void put(SchemeCanvas& c, const Piece& p, int dx, int dy, int lamp = 0)
{
    Kopir_Fragm(c, p.x1, p.y1, p.x2, p.y2, dx, dy, lamp, p.lx, p.ly);
}

// Halving rules: round(L/2 - 0.1) on the left, round(L/2 + 0.1) on the right.
int leftHalf(int L) { return L >= 0 ? L / 2 : -((-L + 1) / 2); }
// Taking the rest keeps the halves adding up to L: 15 gives 7 and 8, -3 gives -2 and -1.
int rightHalf(int L) { return L - leftHalf(L); }

// An offset word of a haul end: below 1000 as it is, from 1000 on minus (word - 1000).
int offsetWord(uint16_t w) { return w < 1000 ? int(w) : -(int(w) - 1000); }

struct Pt { int x = 0, y = 0; };

// Draws station K, counted from 0, around its point G. The record gives the fragment's corners and
// anchor, then the settings for strip, number and mark; words 9 and 10 are used by the hauls.
// Lamps 8K to 8K + 2 sit on the name plate, the strip's start at 8K + 3.
void drawStation(const DataFile& d, int vid, int K, SchemeCanvas& c)
{
    BlockView fr(d, Block::Graph_Fragm);
    uint16_t F[12];
    for (int i = 0; i < 12; ++i) F[i] = fr.word(uint32_t(12 * K + i));
    const ViewPlacement g = graphVidPlacement(d, K, vid);
    const int Gx = g.x, Gy = g.y;

    // Fragment, its anchor on G.
    c.scheme.copyFrom(c.zagr, F[0], F[1], F[2], F[3], Gx - F[4] + F[0], Gy - F[5] + F[1]);

    // The fragment's lamps.
    BlockView gl(d, Block::Graph_Lamp);
    // The lamp block is shared by the stations: record n describes lamp base + n, and a station
    // takes those whose point lies inside its own fragment. A zero coordinate means the lamp has
    // no point.
    const int base = gl.word(0), count = gl.word(1);
    for (int n = 0; n < count; ++n) {
        const int x = gl.word(uint32_t(2 + 3 * n)), y = gl.word(uint32_t(3 + 3 * n)), code = gl.word(uint32_t(4 + 3 * n));
        if (x == 0 || y == 0) continue;
        if (x < F[0] || x > F[2] || y < F[1] || y > F[3]) continue;
        placeLamp(c.Koord_Lamp, base + n, x + Gx - F[4], y + Gy - F[5], code);
    }

    // Station mark.
    if (F[11] != 0) put(c, kMark, Gx - 7, F[11] >= 1000 ? Gy + 991 - F[11] : Gy + F[11]);

    // Name plate.
    const int O = nameLength(c.zagr, K);
    const int Y = Gy - g.lift - 88;
    int plateLeft, plateRight;
    // A name shorter than 48 gets the 85-pixel plate in one piece. Otherwise two pieces reach 19
    // pixels beyond the name on each side, so a name of 60 gets a plate of 98. plateRight is the
    // column just past the plate.
    if (O < 48) {
        plateLeft = Gx - leftHalf(width(kPlateWhole));
        plateRight = plateLeft + width(kPlateWhole);
        put(c, kPlateWhole, plateLeft, Y - 4);
        placeLamp(c.Koord_Lamp, 8 * K, plateLeft + 19, Y, 47);
    } else {
        plateLeft = Gx - leftHalf(O) - 19;
        plateRight = Gx + rightHalf(O) + 19;
        put(c, kPlateLeft, plateLeft, Y - 4);
        put(c, kPlateRight, plateRight - width(kPlateRight), Y - 4);
        placeLamp(c.Koord_Lamp, 8 * K, plateLeft + 19, Y, O);
    }
    placeLamp(c.Koord_Lamp, 8 * K + 1, plateLeft, Y + 3, 11);
    placeLamp(c.Koord_Lamp, 8 * K + 2, plateRight - 11, Y + 3, 11);

    // Name.
    if (O > 0) c.scheme.copyFrom(c.zagr, 0, 10 * K, O - 1, 10 * K + 8, Gx - leftHalf(O), Y);

    // Lamp strip of a station without exit-permission lamps.
    if (F[6] == 0) {
        const Piece& strip = F[7] == 1 ? kStripWide : kStrip;
        const int left = Gx - leftHalf(width(strip));
        put(c, strip, left, Y + 15);
        // With F[7] at 0 this places lamps 8K + 3 to 8K + 6, with 1 also 8K + 7, the last before
        // the next station's numbers.
        for (int s = 0; s <= F[7] + 3; ++s) placeLamp(c.Koord_Lamp, 8 * K + 3 + s, left + 1 + 18 * s, Y + 22, 11);
    }

    // Station number in small digits, right to left.
    if (F[8] != 0) {
        const std::string digits = std::to_string(F[8]);
        int w = int(digits.size()) - 1;
        // A 1 is 2 wide, the other digits 4, with one column between neighbours. 12 takes 1 + 2 +
        // 4 = 7 columns: the 2 goes to Gx and the 1 to Gx - 3, which centres the number.
        for (char ch : digits) w += ch == '1' ? 2 : 4;
        int right = Gx + rightHalf(w);
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            const int dg = *it - '0';
            const int dw = dg == 1 ? 2 : 4;
            right -= dw;
            c.scheme.copyFrom(c.sprites, 5 * dg, 0, 5 * dg + dw - 1, 5, right, Y - 10);
            right -= 1;
        }
    }

    // Line across the scheme above the name.
    if (g.line == 1) c.scheme.drawLine(0, Y - 17, c.scheme.width(), Y - 17, kPalGrey);
}

void drawHaul(const DataFile& d, int vid, bool Vse_Tochki, const uint16_t* P, SchemeCanvas& c)
{
    const int W = c.scheme.width();
    const int stationCount = headerNSt(d);
    auto stationPoint = [&](int st) -> Pt {
        if (st > stationCount) throw DataError(std::string("Неверный номер станции ") + std::to_string(st) + " в блоке Data_Graph_Peregon");
        const ViewPlacement g = graphVidPlacement(d, st - 1, vid);
        return {g.x, g.y};
    };
    Pt A, B;
    if (P[0] != 0) {
        A = stationPoint(P[0]);
        A.x += offsetWord(P[2]);
        A.y += offsetWord(P[3]);
    }
    if (P[1] != 0) {
        B = stationPoint(P[1]);
        B.x += offsetWord(P[4]);
        B.y += offsetWord(P[5]);
    }

    // Placement test.
    const bool sameRow = A.y == B.y;
    if ((sameRow && B.x - A.x < 14) || (!sameRow && A.x < B.x) || A.x < 0 || A.x > W || B.x < 0 || B.x > W) {
        c.scheme.drawLine(A.x, A.y, B.x + 1, B.y, kPalRed);
        return;
    }
    const Pt M{halfToEven(A.x + B.x), A.y};
    // Between two stations that passed the test, B to the right means one row with at least 14
    // pixels between the ends. Otherwise the haul is wrapped: it leaves A for the right edge and
    // comes in from the left edge to B.
    const bool straight = B.x > A.x;
    const bool haveP0 = P[0] != 0, haveP1 = P[1] != 0;

    // Track bar.
    auto bar = [&](int x0, int x1, int y) { Zaliv_Pryamoug(c.scheme, x0, y - 2, x1 - x0, 5, kPalBlack); };
    if (!haveP0) bar(0, B.x, B.y);
    else if (!haveP1) bar(A.x, W, A.y);
    else if (straight) bar(A.x, B.x, A.y);
    else {
        bar(A.x, W, A.y);
        bar(0, B.x, B.y);
    }
    if (P[6] != 1) return;

    // Block sections; an inverted range has none.
    const int P7 = P[7], P8 = P[8], P9 = P[9], P10 = P[10];
    const int n = P10 >= P9 ? P10 - P9 + 1 : 0;
    const bool allPoints = Vse_Tochki && n >= 2;
    auto upper = [&](int x, int y) { if (P7 != 0) put(c, kUpperMark, x, y); };
    auto lower = [&](int x, int y) { if (P8 != 0) put(c, kLowerMark, x, y); };
    // The sections from each end with less room (straight) or from both rows (wrapped, not enough room).
    auto fromA = [&](int k) {
        for (int i = 0; i < k; ++i) {
            put(c, kLeft, A.x + 6 + 18 * i, A.y - 2, P9 + i);
            upper(A.x + 9 + 18 * i, A.y - 11);
            if (i > 0) lower(A.x + 3 + 18 * i, A.y + 7);
        }
    };
    auto fromB = [&](int k) {
        for (int i = 0; i < k; ++i) {
            put(c, kRight, B.x - 23 - 18 * i, B.y - 2, P10 - i);
            if (i > 0) upper(B.x - 17 - 18 * i, B.y - 11);
            lower(B.x - 23 - 18 * i, B.y + 7);
        }
    };
    if (n >= 1 && !allPoints) {
        auto joint = [&] {
            if (straight) put(c, kJoint, M.x - 1, M.y - 2);
            else put(c, kJoint, W - 6, A.y - 2);
        };
        auto middleShort = [&](int lamp) {
            if (straight) put(c, kShort, M.x - 7, M.y - 2, lamp);
            else put(c, kShort, W - 20, A.y - 2, lamp);
        };
        // The compact layout shows up to four sections in full. From five on only the first two
        // and the last two are drawn, and the lamps between them get no place.
        switch (n) {
        case 1: middleShort(P9); break;
        case 2:
            put(c, kShort, A.x, A.y - 2, P9);
            put(c, kShort, B.x - 14, B.y - 2, P10);
            joint();
            break;
        case 3:
            put(c, kLeft, A.x, A.y - 2, P9);
            put(c, kRight, B.x - 17, B.y - 2, P10);
            middleShort(P9 + 1);
            break;
        case 4:
            put(c, kLeft, A.x, A.y - 2, P9);
            put(c, kShort, A.x + 18, A.y - 2, P9 + 1);
            put(c, kRight, B.x - 17, B.y - 2, P10);
            put(c, kShort, B.x - 32, B.y - 2, P10 - 1);
            joint();
            break;
        default:
            if (haveP0) {
                put(c, kLeft, A.x, A.y - 2, P9);
                put(c, kLeft, A.x + 18, A.y - 2, P9 + 1);
            }
            if (haveP1) {
                put(c, kRight, B.x - 17, B.y - 2, P10);
                put(c, kRight, B.x - 35, B.y - 2, P10 - 1);
            }
        }
    } else if (allPoints && straight) {
        // n pieces 18 apart, the last 15 wide, take 18n - 3 pixels, and 11 more are kept free:
        // five sections need 98.
        if (B.x - A.x - 11 >= 18 * n - 3) {
            const int r = rightHalf(n);
            const int shift = n % 2 ? 9 : 0;
            for (int i = 0; i < n; ++i) {
                // Centres the row on M. For n = 5, r is 3 and shift 9, so the pieces run from M.x
                // - 43 to M.x + 43; for n = 4 from M.x - 34 to M.x + 34.
                const int xi = M.x + 2 + shift + 18 * (i - r);
                if (i < n - 1) put(c, kLeft, xi, M.y - 2, P9 + i);
                else put(c, kShort, xi, M.y - 2, P10);
                if (i < n - 1) upper(xi + 3, M.y - 11);
                if (i > 0) lower(xi - 3, M.y + 7);
            }
        } else {
            // Too little room for all: the same number is drawn from each end and the middle
            // sections get no place.
            const int k = halfToEven(B.x - A.x - 27) / 18;
            fromA(k);
            fromB(k);
        }
    } else if (allPoints) {
        int R = (W - A.x - 8) / 18, Q = (B.x - 7) / 18;
        if (R + Q < n) {
            fromA(R);
            fromB(Q);
        } else {
            // Half of the spare room comes off A's row: R = 5, Q = 4 and n = 6 leave 3 spare, so R
            // becomes 4 and Q 2. The clamp keeps a section on each row; its bounds are in order
            // because n is at least 2 here.
            R -= (R + Q - n) / 2;
            R = std::clamp(R, 1, n - 1);
            Q = n - R;
            for (int i = 0; i < R; ++i) {
                put(c, kLeft, W - 20 - 18 * i, A.y - 2, P9 + R - 1 - i);
                upper(W - 17 - 18 * i, A.y - 11);
                if (i < R - 1) lower(W - 23 - 18 * i, A.y + 7);
            }
            for (int i = 0; i < Q; ++i) {
                // P10 - Q + 1 equals P9 + R, the section after the last one on A's row. The first
                // piece is short, as nothing joins it on the left.
                if (i == 0) put(c, kShort, 5, B.y - 2, P10 - Q + 1);
                else put(c, kRight, 2 + 18 * i, B.y - 2, P10 - Q + 1 + i);
                if (i < Q - 1) upper(8 + 18 * i, B.y - 11);
                lower(2 + 18 * i, B.y + 7);
            }
        }
    }

    // Arrows, raised and lowered by 10 under the all-points rules.
    BlockView fr(d, Block::Graph_Fragm);
    // The marks of the all-points layout stand in rows the arrows otherwise use; 10 pixels move
    // the arrows clear of them.
    const int lift = allPoints ? 10 : 0;
    if (P7 != 0) {
        Pt at;
        if (!haveP0) at = {21, B.y - 17};
        else if (straight && haveP1) at = {M.x - 11, M.y - 17};
        else at = {W - 44, A.y - 17};
        at.y -= lift;
        // A wrapped haul shows the arrow on both rows, with lamps P7 and P7 + 1. On a straight one
        // P7 + 1 gets no place here.
        if (!straight) {
            put(c, kArrowCh, at.x, at.y, P7 + 1);
            at = {21, B.y - 17 - lift};
        }
        const uint16_t razr = haveP1 ? fr.word(uint32_t(12 * (P[1] - 1) + 9)) : 0;
        if (razr != 0) {
            // This piece starts 4 rows higher on the sheet than the plain arrow, so it is drawn 4
            // higher to keep the arrow in place.
            put(c, kArrowEvenPermit, at.x, at.y - 4, P7);
            placeLamp(c.Koord_Lamp, razr, at.x + 46 - kArrowEvenPermit.x1, at.y - 4 + 16 - kArrowEvenPermit.y1, 11);
        } else {
            put(c, kArrowCh, at.x, at.y, P7);
        }
    }
    if (P8 != 0) {
        Pt at;
        if (!haveP0) at = {23, B.y + 7};
        else if (straight && haveP1) at = {M.x - 9, M.y + 7};
        else at = {W - 42, A.y + 7};
        at.y += lift;
        if (!straight) put(c, kArrowN, 23, B.y + 7 + lift, P8 + 1);
        const uint16_t razr = haveP0 ? fr.word(uint32_t(12 * (P[0] - 1) + 10)) : 0;
        if (razr != 0) {
            put(c, kArrowOddPermit, at.x - 15, at.y, P8);
            placeLamp(c.Koord_Lamp, razr, at.x - 15, at.y + 60 - kArrowOddPermit.y1, 11);
        } else {
            put(c, kArrowN, at.x, at.y, P8);
        }
    }
}

}  // namespace

void composeScheme(const DataFile& d, int vid, bool Vse_Tochki, SchemeCanvas& c)
{
    // The blocks must hold every view group, fragment record and lamp point they promise before
    // anything is drawn, so a short block leaves the scheme as it was.
    const int stationCount = headerNSt(d);
    graphVidSize(d, vid);
    for (int K = 0; K < stationCount; ++K) graphVidPos(d, K, vid);
    if (stationCount > 0) BlockView(d, Block::Graph_Fragm).word(uint32_t(12 * stationCount - 1));
    {
        BlockView gl(d, Block::Graph_Lamp);
        // This is the last word of the last record: one lamp fills words 2 to 4, and 1 + 3 is 4.
        gl.word(uint32_t(1 + 3 * gl.word(1)));
    }
    // Column 4 is the gap between the small digits 0 and 1 on the sheet; a negative answer falls
    // back to the fixed entry.
    const int bg = c.sprites.pixel(4, 0);
    Zaliv_Pryamoug(c.scheme, 0, 0, c.scheme.width(), c.scheme.height(), uint8_t(bg < 0 ? kPalBackground : bg));
    for (int K = 0; K < headerNSt(d); ++K) drawStation(d, vid, K, c);

    BlockView pg(d, Block::Graph_Peregon);
    for (uint32_t pos : pg.recordsToEnd(12)) {
        uint16_t P[12];
        for (uint32_t i = 0; i < 12; ++i) P[i] = pg.at(pos + i);
        // Hauls are numbered by record position, so an empty record is passed over but still uses
        // up its number.
        if (P[0] == 0 && P[1] == 0) continue;
        drawHaul(d, vid, Vse_Tochki, P, c);
    }
}

}  // namespace vorn
