/*
 * Does the work behind the scheme constructor: measures lamps on the drawn scheme, finds what lies
 * under a click, checks lamp coordinates, steps along sections, makes labels and rebuilds the
 * model from its data file. The drawn scheme is shared working ground, since measuring floods a
 * lamp with green and other actions light lamps or sections to show their result. Work on the data
 * tables mostly runs inside guarded(), which turns a data error into a message and a fallback
 * result. Selection and stepping remember their last place in ConstructorState and act only while
 * Kons_Aktiven is set.
 */
#include "constructor/constructor.h"

#include "diagram/indication.h"
#include "diagram/lamp_paint.h"
#include "diagram/palette.h"
#include "line_model/data_blocks.h"
#include "line_model/line_checks.h"
#include "line_model/model_build.h"
#include "line_model/topology.h"
#include "simulation/world.h"
#include "platform/errors.h"
#include "platform/message_box.h"
#include "simulation/clock.h"
#include "simulation/interlocking/route_tables.h"
#include "simulation/trains/formation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace vorn {
namespace {

// The section table read by schemeLabels() ends with this word in place of a section number.
constexpr uint16_t kEndMark = 0xFFFF;
constexpr int kScanReach = 20;  // the box scans look this far either side of the click

// A data error met by one of the constructor's actions: shown, the running simulation paused first.
template <typename R, typename F>
R guarded(World& w, R fallback, F&& f)
{
    // Only DataError is caught; other exceptions pass through. Whatever f had changed before the
    // throw stays changed, so the caller gets the fallback but no rollback.
    try {
        return f();
    } catch (const DataError& e) {
        pauseForError(w);
        platform::showErrorBox(e.what(), e.caption());
    }
    return fallback;
}
template <typename F>
void guardedDo(World& w, F&& f)
{
    // guarded() must return something, so an action without a result is wrapped to give a 0 that
    // is then dropped.
    guarded(w, 0, [&] {
        f();
        return 0;
    });
}

bool isLampIndex(int index)
{
    // A pixel of one of these four colours counts as part of a lamp, whatever the lamp's state;
    // measuring refuses to start on another colour.
    return index == kPalGrey || index == kPalRed || index == kPalYellow || index == kPalGreen;
}

// The model's count and the coordinate table can differ in length. The smaller one bounds the
// loops, so a lamp number below it can index Koord_Lamp.
int kolLamp(const World& w) { return std::min<int>(w.model.Kol_Lamp, int(w.diagram.Koord_Lamp.size())); }

std::string rightAligned(int v, int width)
{
    // 42 in a width of 7 gets five spaces before it; a number wider than the field is kept whole.
    std::string s = std::to_string(v);
    if (int(s.size()) < width) s.insert(0, size_t(width - int(s.size())), ' ');
    return s;
}

// Data_Graph_Lamp: the first lamp number, the count, and lamp n's three words (bitmap x, y, code).
struct GraphLamps {
    // Lamps are counted from 0 inside the block, and lamp n of it has the number base + n. With a
    // count of 3 the last word is 1 + 3 * 3 = 10, which is also the code of lamp 2 at 4 + 3 * 2.
    int base = 0, count = 0;
    BlockView b;
    explicit GraphLamps(const DataFile& d) : b(d, Block::Graph_Lamp)
    {
        base = b.word(0);
        count = b.word(1);
        b.word(uint32_t(1 + 3 * count));  // the whole table lies in the block
    }
    uint16_t x(int n) const { return b.word(uint32_t(2 + 3 * n)); }
    uint16_t y(int n) const { return b.word(uint32_t(3 + 3 * n)); }
    uint16_t code(int n) const { return b.word(uint32_t(4 + 3 * n)); }
};

// The filled rectangle a size code stands for, as the check shows a lamp it cannot find.
std::pair<int, int> codeSize(int code)
{
    // Code 12 gives 12 x 3, code 108 gives 5 x 8 and code 206 gives 3 x 6. From 300 on the
    // rectangle is empty.
    if (code < 100) return {code, 3};
    if (code < 200) return {5, code - 100};
    if (code < 300) return {3, code - 200};
    return {0, 0};
}

// Floods the lamp under the point with green, walks out from the point to find the box, derives
// the size code and looks for the station fragment around it. The green stays in the scheme, so a
// caller that wants the lamp drawn properly must paint it again. The edges are in scheme
// coordinates, X and Y in those of the console bitmap.
LampMeasurement measure(World& w, int x, int y)
{
    platform::IndexedImage& img = w.diagram.scheme;
    if (!isLampIndex(img.pixel(x, y))) return {};
    img.floodFill(x, y, kPalGreen);
    const int W = img.width(), H = img.height();
    // The reach limits only the search along the row; the walk from row to row has no such limit,
    // so a lamp longer than 20 pixels is still measured to its end. A row outside the scheme
    // counts as empty, which stops the walk at the border.
    auto greenRow = [&](int row) {
        if (row < 0 || row >= H) return false;
        for (int c = std::max(0, x - kScanReach); c <= std::min(W - 1, x + kScanReach); ++c)
            if (img.pixel(c, row) == kPalGreen) return true;
        return false;
    };
    auto greenColumn = [&](int col) {
        if (col < 0 || col >= W) return false;
        for (int r = std::max(0, y - kScanReach); r <= std::min(H - 1, y + kScanReach); ++r)
            if (img.pixel(col, r) == kPalGreen) return true;
        return false;
    };
    LampMeasurement m;
    // Each walk starts on the flooded point and stops one step past the lamp, so it is followed by
    // one step back.
    m.top = y;
    while (greenRow(m.top)) --m.top;
    ++m.top;
    m.bottom = y;
    while (greenRow(m.bottom)) ++m.bottom;
    --m.bottom;
    m.left = x;
    while (greenColumn(m.left)) --m.left;
    ++m.left;
    m.right = x;
    while (greenColumn(m.right)) ++m.right;
    --m.right;
    w.diagram.touchScheme(QRect(QPoint(m.left, m.top), QPoint(m.right, m.bottom)));

    const int wd = m.right - m.left + 1, ht = m.bottom - m.top + 1;
    // Height is tested first: 12 x 3 gives 12, and 3 x 3 gives 3. Of the taller boxes, 3 x 7 gives
    // 207 and 5 x 8 gives 108.
    m.code = ht <= 3 ? wd : (wd == 3 ? 200 + ht : 100 + ht);
    // Only the left and top edges and the code are corrected, as they are what the coordinates are
    // compared by; right and bottom keep the values of the core.
    if (m.code == 206) {
        // A 3 x 6 core is the inside of a 5 x 8 vertical lamp.
        if (isLampIndex(img.pixel(m.left + 1, m.top - 1))) --m.left;
        --m.top;
        m.code = 108;
    }

    // The station fragment that holds the whole box gives its place in the console bitmap.
    const DataFile& d = w.data;
    // Each station has 12 words here, so station 3 starts at word 24. The first four are the
    // fragment's edges, the next two the point its placement is measured from.
    const BlockView fr(d, Block::Graph_Fragm);
    for (int i = 1; i <= headerNSt(d); ++i) {
        const uint32_t o = 12u * uint32_t(i - 1);
        const int l = fr.word(o), t = fr.word(o + 1), r = fr.word(o + 2), b = fr.word(o + 3);
        const int ax = fr.word(o + 4), ay = fr.word(o + 5);
        const ViewPlacement v = graphVidPlacement(d, i - 1, w.settings.Vid);
        // The shift from bitmap to scheme. With ax = 100 and v.x = 130 it is 30, so a lamp whose
        // left edge is at 150 in the scheme has X = 120 in the bitmap.
        const int dx = v.x - ax, dy = v.y - ay;
        if (m.left >= l + dx && m.top >= t + dy && m.right <= r + dx && m.bottom <= b + dy) {
            m.X = m.left - dx;
            m.Y = m.top - dy;
            return m;
        }
    }
    // No fragment holds the box. The callers take an X of 0 as nothing measured, the same answer
    // as for a point that is not on a lamp.
    return {};
}

bool hits(const KoordLamp& k, int px, int py)
{
    const int d = k.x, e = k.y, c = k.code;
    // Both ends of the ranges are included. A lamp of code 12 at (50, 20) is hit in columns 50 to
    // 61 and rows 19 to 23, one row above and one below its three; code 108 there takes columns 50
    // to 54 and rows 20 to 27.
    auto in = [&](int c0, int c1, int r0, int r1) { return px >= c0 && px <= c1 && py >= r0 && py <= r1; };
    if (c >= 1 && c <= 44) return in(d, d + c - 1, e - 1, e + 3);
    if (c >= 45 && c <= 99) return in(d, d + c - 1, e, e + 8);
    // The vertical lamps as drawn: 5 or 3 pixels wide and the code's rest rows high.
    if (c >= 101 && c <= 199) return in(d, d + 4, e, e + c - 100 - 1);
    if (c >= 201 && c <= 299) return in(d, d + 2, e, e + c - 200 - 1);
    if (c >= 300 && c <= 399) return in(d - 1, d + 3, e, e + c - 300);
    return false;
}

void setAllSections(World& w, int code)
{
    // Starts at 1 because section 0 stands for no section throughout this code; lamps, in
    // contrast, are counted from 0.
    for (int s = 1; s < w.model.Kol_Sekz; ++s) Ustan_Sekz(w, s, code);
}

void lightAllLamps(World& w, uint8_t state)
{
    for (int l = 0; l < w.model.Kol_Lamp; ++l) Zajech_Lamp(w, l, state);
}

// The lamp a switch section is labelled at: its first always-lit lamp, else its first normal one.
int switchLabelLamp(const TRec_Data_Str& r)
{
    if (!r.lamp_vsegda.empty()) return r.lamp_vsegda.front();
    if (!r.lamp_plus.empty()) return r.lamp_plus.front();
    // The label code drops a negative lamp number, so a switch without such lamps simply gets no
    // label.
    return -1;
}

// Short form for the labels on the scheme: 26 becomes "1A", where hexLabel() gives "001Ah".
std::string hexPlain(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", unsigned(n));
    return buf;
}

}  // namespace

LampMeasurement VichKoordLamp(World& w, int x, int y)
{
    return guarded(w, LampMeasurement{}, [&] { return measure(w, x, y); });
}

int VichNomLamp(const World& w, int px, int py)
{
    // Where boxes overlap, the lamp with the lowest number wins.
    for (int n = 0; n < kolLamp(w); ++n)
        if (hits(w.diagram.Koord_Lamp[size_t(n)], px, py)) return n;
    return kNoLamp;
}

// Goes through the lamps of the data file and stops at the first one whose drawn box disagrees
// with its entry, leaving that lamp marked on the scheme. Lamps that pass are put out as the check
// moves on.
CoordinateCheck ProvKoord(World& w)
{
    return guarded(w, CoordinateCheck{}, [&] {
        CoordinateCheck res;
        const GraphLamps gl(w.data);
        for (int n = 0; n < gl.count; ++n) {
            const int lamp = gl.base + n;
            if (lamp >= kolLamp(w)) break;  // beyond the lamp list nothing is placed
            const KoordLamp k = w.diagram.Koord_Lamp[size_t(lamp)];
            // Only the lamps the data file places in a fragment: a lamp of the range without a
            // point of its own is drawn with a haul, outside every fragment.
            if (!k.placed() || gl.x(n) == 0 || gl.y(n) == 0 || gl.code(n) == 0) continue;
            // The point two pixels in from the corner is taken as lying on the lamp. Measuring
            // reads the lamp's pixels and floods them, so the painting by Zajech_Lamp comes after
            // it.
            const LampMeasurement m = measure(w, k.x + 2, k.y + 2);
            Zajech_Lamp(w, lamp, 2);
            const std::string now = "Текущие кординаты: " + std::to_string(gl.x(n)) + ", " + std::to_string(gl.y(n)) +
                                    ", " + std::to_string(gl.code(n));
            // Nothing measurable was found at the given place, so the rectangle its code stands
            // for is drawn in red and only the present values can be reported.
            if (m.X == 0) {
                const auto [wd, ht] = codeSize(k.code);
                w.diagram.scheme.fillRect(k.x, k.y, wd, ht, kPalRed);
                w.diagram.touchScheme(QRect(k.x, k.y, wd, ht));
                res.badLamp = lamp;
                res.caption = "Неверные координаты у лампы " + std::to_string(lamp);
                res.Edit1 = now;
                return res;
            }
            // The comparison is made in scheme coordinates, while the message speaks in the bitmap
            // coordinates that are written in the data file.
            if (k.x != m.left || k.y != m.top || k.code != m.code) {
                auto should = [](int measured, int inData) {
                    // A value that already agrees is shown as dashes: measured 120 against 118 in
                    // the data gives "120, ", and 118 against 118 gives "------, ".
                    return measured == inData ? std::string("------, ") : std::to_string(measured) + ", ";
                };
                res.badLamp = lamp;
                res.caption = "Неверные координаты у лампы " + std::to_string(lamp);
                res.Edit1 = now + "     Должно быть: " + should(m.X, gl.x(n)) + should(m.Y, gl.y(n)) + should(m.code, gl.code(n));
                return res;
            }
            Zajech_Lamp(w, lamp, 0);
        }
        return res;
    });
}

// Each mode appends to Edit1, so a series of clicks builds up a list; a click that finds nothing
// leaves the text as it was.
void Mouse_Click(World& w, ClickMode mode, int x, int y, std::string& Edit1)
{
    switch (mode) {
    case ClickMode::Measure: {
        const LampMeasurement m = VichKoordLamp(w, x, y);
        if (m.X == 0) return;
        if (kolLamp(w) > 0) {
            // Lamp 0's entry lends the box for one painting.
            KoordLamp& k0 = w.diagram.Koord_Lamp[0];
            // Without putting the entry back, lamp 0 would from now on be drawn and found at the
            // measured place.
            const KoordLamp saved = k0;
            k0 = KoordLamp{uint16_t(m.left), uint16_t(m.top), uint16_t(m.code)};
            Zajech_Lamp(w, 0, 2);
            k0 = saved;
        }
        // X 120, Y 45 and code 108 are added as "    120, 45,108,", ready to stand in columns
        // under one another.
        Edit1 += rightAligned(m.X, 7) + "," + rightAligned(m.Y, 3) + "," + rightAligned(m.code, 3) + ",";
        return;
    }
    case ClickMode::LampNumber: {
        const int n = VichNomLamp(w, x, y);
        if (n == kNoLamp) return;
        Edit1 += std::to_string(n) + ", ";
        Zajech_Lamp(w, n, 2);
        return;
    }
    case ClickMode::SectionNumber: {
        const int n = VichNomLamp(w, x, y);
        // Lamp 0 is left out of the section search, though the lamp number mode accepts it.
        if (n == kNoLamp || n == 0) return;
        const int s = Nayti_Sekz_Lamp(w, n).sekz;
        if (s == 0) return;
        Edit1 += hexLabel(s) + ", ";
        Ustan_Sekz(w, s, 4);
        return;
    }
    }
}

std::string hexLabel(int n)
{
    char buf[16];
    // Only the low 16 bits are shown, so the label has four digits for any number, a negative one
    // included.
    std::snprintf(buf, sizeof buf, "%04Xh", unsigned(n) & 0xFFFFu);
    return buf;
}

// Accepts a decimal number with an optional sign and spaces around it. Other text counts as 0 and
// is then brought into the range: "12x" with limits 1 to 50 gives 1, and "99" gives 50. A range
// turned round gives lo.
int numberInRange(const std::string& text, int lo, int hi)
{
    if (hi < lo) return lo;
    long long v = 0;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative || (i < text.size() && text[i] == '+')) ++i;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        // The cap keeps a long row of digits from overflowing: ten times 2^40 still fits in 64
        // bits, and the value stays far above what an int limit can be.
        v = std::min<long long>(v * 10 + (text[i] - '0'), 1LL << 40);
    }
    while (i < text.size() && text[i] == ' ') ++i;
    if (!digits || i != text.size()) v = 0;  // not a decimal number
    if (negative) v = -v;
    return int(std::clamp<long long>(v, lo, hi));
}

EditRanges editRanges(const World& w)
{
    EditRanges r;
    // The highest number is one below the count; max() keeps an empty model at 0 instead of -1.
    r.lampMax = std::max(0, w.model.Kol_Lamp - 1);
    r.sekzMax = std::max(0, w.model.Kol_Sekz - 1);
    // The station count is asked for only when the data file has values to read it from.
    r.stanzMax = w.data.valueCount > 1 ? int(headerNSt(w.data)) : 0;
    r.xMax = w.diagram.scheme.width();
    return r;
}

void selectLamp(World& w, ConstructorState& s, int n)
{
    if (!s.Kons_Aktiven || w.model.Kol_Lamp <= 0) return;
    n = std::clamp(n, 0, w.model.Kol_Lamp - 1);
    // The old lamp is painted before the new one, so choosing the same lamp again still ends with
    // it in the selected state.
    Zajech_Lamp(w, s.Kons_Lamp, 2);
    s.Kons_Lamp = n;
    Zajech_Lamp(w, n, 1);
}

void selectSection(World& w, ConstructorState& s, int n)
{
    // Section 0 cannot be selected, so at least two entries are needed; otherwise the upper limit
    // of the clamp would lie below 1.
    if (!s.Kons_Aktiven || w.model.Kol_Sekz <= 1) return;
    n = std::clamp(n, 1, w.model.Kol_Sekz - 1);
    Ustan_Sekz(w, s.Kons_Sekz, 0);
    s.Kons_Sekz = n;
    Ustan_Sekz(w, n, 3);
}

// The position depends on the view chosen in the settings. An unknown station and a data error
// both give -1.
int stationX(World& w, int station)
{
    return guarded(w, -1, [&] {
        if (station < 1 || station > int(headerNSt(w.data))) return -1;
        return int(w.data.at(graphVidPos(w.data, station - 1, w.settings.Vid)));
    });
}

bool setStationX(World& w, int station, int x)
{
    return guarded(w, false, [&] {
        if (station < 1 || station > int(headerNSt(w.data))) return false;
        const uint32_t pos = graphVidPos(w.data, station - 1, w.settings.Vid);
        // Changes the loaded data only; neither the drawing nor the file is touched here. The
        // value must fit a 16-bit word, so 70000 is stored as 65535.
        w.data.Data[pos] = uint16_t(std::clamp(x, 0, 0xFFFF));
        return true;
    });
}

StepperResult stepSection(World& w, ConstructorState& s, int value)
{
    StepperResult r{value, {}};
    if (!s.Kons_Aktiven) return r;
    if (s.Kons_Shag == 1 && s.Kons_Sled_Sekz > 0 && value != s.Kons_Sled_Sekz) {
        // In step mode the entered number tells only the direction. From section 40 a change to 41
        // asks for the neighbour in direction 1, and if that is 57, the edit gets 57.
        const int napr = value > s.Kons_Sled_Sekz ? 1 : 0;
        const int next = guarded(w, 0, [&] { return int(Sled_Sekz(w, s.Kons_Sled_Sekz, napr)); });
        if (next == 0) {
            // With the remembered section cleared, the next change is taken as a plain number and
            // starts a new walk. A data error during the step ends here too, since its fallback is
            // 0.
            s.Kons_Sled_Sekz = 0;
            r.Label7 = "Тупик";
            return r;
        }
        r.value = next;  // the edit is rewritten while the stepper does not step
    }
    s.Kons_Sled_Sekz = r.value;
    r.Label7 = hexLabel(r.value);
    return r;
}

// Walks from one section to the other in direction 1 and adds up the lengths, both end sections
// included; from equal to to gives that section's own length. No target gives an empty text.
std::string distanceText(World& w, int from, int to, char decimalPoint)
{
    if (to == 0) return {};
    return guarded(w, std::string(), [&] {
        int cur = from;
        long long sum = Dlina_Sekz(w, cur);
        // Every section at most once: a longer walk has met a loop.
        for (int steps = 0; cur != to; ++steps) {
            if (steps >= w.model.Kol_Sekz) return std::string("Не найдена за ") + std::to_string(steps) + " шагов";
            cur = Sled_Sekz(w, cur, 1);
            if (cur == 0) return std::string("Тупик");
            sum += Dlina_Sekz(w, cur);
        }
        // Lengths are in tenths of a metre: a sum of 1234 is shown as 123 and 4 around the decimal
        // point.
        return std::to_string(sum / 10) + decimalPoint + std::to_string(sum % 10) + " м";
    });
}

void setTestBox(World& w, TestBoxes& boxes, TestBox b, bool on)
{
    switch (b) {
    case TestBox::AllLamps:
        // The cases call one another, and this early return for a box that already has the value
        // is what ends the recursion.
        if (boxes.allLamps == on) return;
        boxes.allLamps = on;
        setTestBox(w, boxes, TestBox::AllSections, false);
        // The flag is read again instead of `on`, because the nested call above can come back to
        // this case and change it.
        lightAllLamps(w, boxes.allLamps ? 2 : 0);
        return;
    case TestBox::AllSections:
        if (boxes.allSections == on) return;
        boxes.allSections = on;
        setTestBox(w, boxes, TestBox::AllLamps, false);
        setAllSections(w, boxes.allSections ? 4 : 0);
        return;
    case TestBox::AllSwitches:
        if (boxes.allSwitches == on) return;
        boxes.allSwitches = on;
        setTestBox(w, boxes, TestBox::AllLamps, false);
        setTestBox(w, boxes, TestBox::AllSections, false);
        for (int i = w.model.Strel.first(); i < w.model.Strel.Count(); ++i)
            w.model.Strel.GetItem(i).polog = boxes.allSwitches ? 1 : 0;
        return;
    case TestBox::AllBlinking:
        if (boxes.allBlinking == on) return;
        boxes.allBlinking = on;
        // ActionPExecute serves for both starting and stopping, so the clock is looked at first: a
        // box switched on leaves a running clock alone, and one switched off leaves a stopped one.
        if (on && !w.clock.Timer1) ActionPExecute(w);
        if (!on && w.clock.Timer1) ActionPExecute(w);
        for (int i = 0; i < int(w.model.Mig_Sost.size()); ++i) Mig_Lamp(w, i, on ? 1 : 0);
        return;
    }
}

// The list is filled outside the guard, so after a data error the labels gathered until then are
// still returned.
std::vector<SchemeLabel> schemeLabels(World& w, LabelKind kind)
{
    std::vector<SchemeLabel> out;
    guardedDo(w, [&] {
        // Drops lamps outside the table and those without a place. The lift raises the text above
        // the lamp's top edge by that many pixels.
        auto at = [&](int lamp, int lift, std::string text) {
            if (lamp < 0 || lamp >= kolLamp(w)) return;
            const KoordLamp& k = w.diagram.Koord_Lamp[size_t(lamp)];
            if (k.x == 0) return;
            out.push_back({k.x, k.y - lift, std::move(text)});
        };
        const DataFile& d = w.data;
        switch (kind) {
        case LabelKind::Lamps:
            for (int l = 0; l < kolLamp(w); ++l) at(l, 3, std::to_string(l));
            return;
        case LabelKind::Switches:
            for (const TRec_Data_Str& r : w.model.Mas_Data_Str) at(switchLabelLamp(r), 6, std::to_string(r.strel));
            return;
        case LabelKind::Blinking: {
            const std::vector<uint16_t> mig = BlockView(d, Block::Mig_Lamp).wordsToEnd();
            // The label is the place in the blinking table, not the lamp's own number.
            for (size_t i = 0; i < mig.size(); ++i) at(mig[i], 4, std::to_string(i));
            return;
        }
        case LabelKind::Sections: {
            const BlockView sk(d, Block::Sekz);
            for (uint32_t pos = sk.begin(); sk.at(pos) != kEndMark; pos += 2) at(sk.at(pos + 1), 4, hexPlain(sk.at(pos)));
            const BlockView put(d, Block::Put);
            for (uint32_t pos : put.recordsToEnd(7)) {
                const int first = put.at(pos + 1), count = put.at(pos + 2);
                // Labels the middle lamp of the track. Taking off 0.1 keeps odd counts from
                // rounding up: 5 lamps give 2.4 and so lamp 2 of 0 to 4, while 4 lamps give 1.9
                // and also lamp 2.
                if (first != 0) at(first + int(std::lround(count / 2.0 - 0.1)), 4, hexPlain(put.at(pos)));
            }
            const BlockView pg(d, Block::Graph_Peregon);
            for (uint32_t pos : pg.recordsToEnd(12)) {
                const int p9 = pg.at(pos + 9), p10 = pg.at(pos + 10), p11 = pg.at(pos + 11);
                if (p9 == 0 || p10 < p9) continue;
                // Lamps and sections of a haul run in parallel from p9 and p11. With p9 = 200 and
                // p11 = 50, lamp 203 is labelled with section 53.
                for (int k = p9; k <= p10; ++k)
                    if (const int s = k + p11 - p9; s > 0) at(k, 4, hexPlain(s));
            }
            for (const TRec_Data_Str& r : w.model.Mas_Data_Str) at(switchLabelLamp(r), 4, hexPlain(r.sekz));
            return;
        }
        }
    });
    return out;
}

bool rebuildFromDataFile(World& w, const std::string& dir)
{
    // The new model is built beside the old one; only a complete build replaces it.
    uint8_t flag = 0;
    DataFile data;
    if (!readDataFile(dir + "/Data.dat", data, flag)) return false;
    if (!checkBlocksPresent(data, flag)) return false;
    Model model;
    // This mark lives in the model and would be lost when the new one takes its place.
    model.constructorOpen = w.model.constructorOpen;
    if (!buildModel(data, model, flag)) return false;
    if (!checkFormationData(data, model, flag)) return false;
    if (!checkLineData(data, model, flag)) return false;
    // The route table check works on the world, so the new data must be in place before it runs.
    // The swaps leave the old data in the locals, ready to be swapped back if the check fails.
    std::swap(w.data, data);
    std::swap(w.model, model);
    const uint8_t savedFlag = w.Flag_Oshibki_Dannyh;
    if (!checkRouteTables(w)) {
        std::swap(w.data, data);
        std::swap(w.model, model);
        w.Flag_Oshibki_Dannyh = savedFlag;
        return false;
    }
    // Reached only after the last check, so a failed rebuild keeps the current station, the
    // interlocking state and the list of reported errors.
    w.diagram.Tek_Stanz = 0;
    w.diagram.Podsvet_Vkl = 0;
    w.interlocking = Interlocking{};
    w.reportedDataErrors.clear();
    // The track table and the lamp table are read again with the data.
    w.rebuildDerived();
    return true;
}

void switchOffPlacedLamps(World& w)
{
    guardedDo(w, [&] {
        // Puts out the lamps numbered below the block's first one: a first number of 300 means
        // lamps 0 to 299. The smaller of the two counts keeps the loop inside the model.
        const int base = std::min<int>(BlockView(w.data, Block::Graph_Lamp).word(0), w.model.Kol_Lamp);
        for (int l = 0; l < base; ++l) Zajech_Lamp(w, l, 0);
    });
}

// Decides what the caller should do with the constructor window and does not touch the window
// itself. Outside developer mode nothing changes. A running simulation is paused before showing,
// and hiding does not start it again.
DeveloperKey ActionKExecute(World& w, bool constructorVisible)
{
    if (w.Rejim_Razrab != 1) return DeveloperKey::Nothing;
    w.Sohr_Vkl = 0;
    if (constructorVisible) return DeveloperKey::Hide;
    if (w.clock.Timer1) ActionPExecute(w);
    return DeveloperKey::Show;
}

}  // namespace vorn
