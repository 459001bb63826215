/*
 * Turns track state into lamp states and pixels. A section code enters setSection, which updates
 * the section's record and looks for its lamps in the one-lamp, station-track and haul blocks in
 * turn, leaving the rest to switchSection. Painting ends in lightLamp, which writes the lamp's
 * record before its pixels. Blinking lamps keep their steady state in Mig_Sost, so a lamp that may
 * be blinking has to be lit through lightBlinkLamp. The inner functions throw DataError on a bad
 * number; the public ones wrap them in a guard that reports it.
 */
#include "diagram/indication.h"

#include "diagram/lamp_paint.h"
#include "line_model/data_blocks.h"
#include "diagram/painted_line.h"
#include "platform/errors.h"
#include "platform/message_box.h"
#include "line_model/model.h"

#include <string>
#include <vector>

namespace vorn {

namespace {

// ---- The model's lists, every index checked. -------------------------------------------------------

[[noreturn]] void outOfList(const char* what, int n)
{
    throw DataError(std::string(what) + std::to_string(n));
}

TRec_Lamp& lampRec(PaintedLine& w, int l) { return w.model.Lamp.GetItem(l); }
int kolLamp(PaintedLine& w) { return w.model.Lamp.Count(); }
TRec_Sekzii& sekzRec(PaintedLine& w, int s) { return w.model.Sekzii.GetItem(s); }
TRec_Strel& strelRec(PaintedLine& w, int n) { return w.model.Strel.GetItem(n); }
TRec_Pereg& peregRec(PaintedLine& w, int n) { return w.model.Pereg.GetItem(n); }
const std::vector<TRec_Data_Str>& dataStr(PaintedLine& w) { return w.model.Mas_Data_Str; }
const std::vector<TRec_Gr_Str>& grStr(PaintedLine& w) { return w.model.Mas_Gr_Str; }
std::vector<uint8_t>& migSost(PaintedLine& w) { return w.model.Mig_Sost; }
int tekStanz(PaintedLine& w) { return w.diagram.Tek_Stanz; }
const std::vector<uint8_t>& stanzHauls(PaintedLine& w, int st) { return w.model.Stanz.GetItem(st).spis_pereg; }
int vichNomStr(PaintedLine& w, int s) { return VichNomStr(w, s); }

const KoordLamp& koord(PaintedLine& w, int l)
{
    if (l < 0 || size_t(l) >= w.diagram.Koord_Lamp.size()) outOfList("Нет лампы № ", l);
    return w.diagram.Koord_Lamp[size_t(l)];
}

// The lamps of Data_Mig_Lamp, in blink-index order, read in place: size() is the number of lamps
// before the end mark (a block without one is a format error), lamp i the i-th word.
struct BlinkLamps {
    BlockView b;
    // Initialised from b, so b must stay declared first: members are initialised in the order of
    // their declaration.
    uint32_t n;
    explicit BlinkLamps(const PaintedLine& w) : b(w.data, Block::Mig_Lamp), n(b.wordCountToEnd()) {}
    size_t size() const { return n; }
    uint16_t operator[](size_t i) const { return b.word(uint32_t(i)); }
};
BlinkLamps blinkLamps(PaintedLine& w) { return BlinkLamps(w); }

// A passenger train has its head on section s.
bool headOfPassengerTrain(PaintedLine& w, int s)
{
    const int i = w.model.Poezd.Find_index_sekz(s);
    return i >= 0 && w.model.Poezd.GetItem(i).vid_dvij == 2;
}

// ---- Reporting. -------------------------------------------------------------------------------------

// Run-time data and interlocking errors pause a running simulation before their box, each text once.
void report(PaintedLine& w, const std::string& text, const std::string& caption) { w.reportDataError(text, caption); }

// Runs one entry point; a data error inside it is reported and the rest of its work left out.
template <typename F>
void guarded(PaintedLine& w, F&& f)
{
    // What f did before the error stays done: states already stored and lamps already painted are
    // not rolled back.
    try {
        f();
    } catch (const DataError& e) {
        report(w, e.what(), e.caption());
    }
}
template <typename R, typename F>
R guardedValue(PaintedLine& w, R fallback, F&& f)
{
    try {
        return f();
    } catch (const DataError& e) {
        report(w, e.what(), e.caption());
    }
    return fallback;
}

// ---- The blocks. ------------------------------------------------------------------------------------

// Data_Graph_Peregon record of haul n (1-based), 12 words.
struct PeregRecord {
    // Words 7 and 8 are the first arrow lamps for the two directions, 9 and 10 the first and last
    // section lamp, 11 the first section. With P[9] = 40, P[10] = 43 and P[11] = 7 the sections
    // are 7 to 10.
    uint16_t P[12];
    // The block sections w11 .. w11 + w10 - w9; none when the range is inverted.
    bool hasSections() const { return P[11] != 0 && P[10] >= P[9]; }
    int firstSection() const { return P[11]; }
    int lastSection() const { return P[11] + P[10] - P[9]; }
};

PeregRecord peregRecord(PaintedLine& w, int n)
{
    BlockView b(w.data, Block::Graph_Peregon);
    const uint32_t kol = w.tracks.recordCount(w, Block::Graph_Peregon);
    if (n < 1 || uint32_t(n) > kol) outOfList("Нет перегона № ", n);
    const uint32_t pos = b.begin() + 12u * uint32_t(n - 1);
    PeregRecord r;
    for (uint32_t i = 0; i < 12; ++i) r.P[i] = b.at(pos + i);
    return r;
}

// ---- Painting. --------------------------------------------------------------------------------------

void lightLamp(PaintedLine& w, int lamp, uint8_t state)
{
    // Stored before the place is looked up, so a lamp that is not on the scheme still carries its
    // state, and relightLamps can paint it after a later composition.
    lampRec(w, lamp).sost = state;
    const KoordLamp& k = koord(w, lamp);
    if (!k.placed()) return;
    w.diagram.touchScheme(paintLamp(w.diagram.scheme, k.x, k.y, k.code, state));
}

// The blink entry of a lamp: the first entry of Data_Mig_Lamp with that lamp, -1 when none.
int migEntry(PaintedLine& w, int lamp)
{
    const auto& mig = blinkLamps(w);
    for (size_t i = 0; i < mig.size() && i < migSost(w).size(); ++i)
        if (mig[i] == lamp) return int(i);
    return -1;
}

// A blink entry packs two values into one byte: 1 in the low four bits while the lamp blinks, and
// its steady state in the high four. Steady red is 0x11, steady state 3 is 0x31.
bool blinking(uint8_t entry) { return (entry & 0x0F) == 1; }

void lightBlinkLamp(PaintedLine& w, int lamp, uint8_t t)
{
    const int i = migEntry(w, lamp);
    if (i >= 0 && blinking(migSost(w)[size_t(i)])) {
        // A new state does not end the blinking but replaces the steady state in the entry: t = 2
        // makes it 0x21. Painting now is needed in the dark phase alone, where red shows as red
        // and other states as off.
        migSost(w)[size_t(i)] = uint8_t((t << 4) | 1);
        if (w.diagram.Faza_Mig) return;  // the lit phase shows light yellow
        lightLamp(w, lamp, t == 1 ? 1 : 0);
        return;
    }
    lightLamp(w, lamp, t);
}

// The block sections of haul n, from the track table when it holds them, else from its record.
TrackTable::HaulSections haulSections(PaintedLine& w, int n)
{
    if (const auto* table = w.tracks.haulSections(w)) {
        if (n < 1 || size_t(n) > table->size()) outOfList("Нет перегона № ", n);
        return (*table)[size_t(n - 1)];
    }
    const PeregRecord r = peregRecord(w, n);
    return r.hasSections() ? TrackTable::HaulSections{r.firstSection(), r.lastSection()} : TrackTable::HaulSections{};
}

// Stops at the first section that contradicts the mode; a haul without sections counts as free. A
// section locked in a route (state 2) passes mode 0 but fails mode 1. In modes 2 and 3 the train's
// head must stand on the section, so its tail alone does not count.
bool haulFree(PaintedLine& w, int n, int mode)
{
    const TrackTable::HaulSections r = haulSections(w, n);
    if (r.first == 0) return true;
    for (int s = r.first; s <= r.last; ++s) {
        const auto& sk = sekzRec(w, s);
        switch (mode) {
        case 0:
            if (sk.sost == 1) return false;
            break;
        case 1:
            if (sk.sost != 0) return false;
            break;
        case 2:
        case 3:
            if (sk.sost == 1 && sk.napr == (mode == 2 ? 0 : 1) && headOfPassengerTrain(w, s)) return false;
            break;
        default: return true;
        }
    }
    return true;
}

void drawHaulDirection(PaintedLine& w, int n, uint8_t t)
{
    // Switching the arrows off or to light yellow is refused while any section of the haul is
    // occupied, so a train clearing one section does not put them out while another is still
    // taken.
    if ((t == 0 || t == 2) && !haulFree(w, n, 0)) return;
    const PeregRecord r = peregRecord(w, n);
    const int first = peregRec(w, n).napr != 0 ? r.P[8] : r.P[7];
    if (first == 0) return;
    lightLamp(w, first, t);
    lightLamp(w, first + 1, t);
}

// The first switch-section record of section s, nullptr when none.
const TRec_Data_Str* dataStrOf(PaintedLine& w, int s)
{
    for (const auto& r : dataStr(w))
        if (r.sekz == s) return &r;
    return nullptr;
}

bool highlightedStation(PaintedLine& w, int stanz) { return w.diagram.Podsvet_Vkl && stanz == tekStanz(w); }

// Paints the lamps common to both branches, then those of the branch the switch lies in; the other
// branch's lamps are not touched. With h = 1 the station highlight overrides whatever t was
// passed.
void drawSwitch(PaintedLine& w, int s, uint8_t t, int h)
{
    const TRec_Data_Str* r = dataStrOf(w, s);
    if (!r) return;
    if (h == 1 && highlightedStation(w, r->stanz)) t = 2;
    for (int l : r->lamp_vsegda) lightBlinkLamp(w, l, t);
    const bool reversed = strelRec(w, r->strel).polog == 1;
    for (int l : reversed ? r->lamp_minus : r->lamp_plus) lightBlinkLamp(w, l, t);
}

// Track-lamp rule of a Data_Put record.
void trackLamps(PaintedLine& w, int f, int c, int k)
{
    // The dark end lamp tells the directions apart: with f = 50 and c = 3, code 1 gives 0, 1, 1
    // for lamps 50 to 52 and code 2 gives 1, 1, 0. A single lamp is lit for both, or an occupied
    // track would look free.
    for (int i = 0; i < c; ++i) {
        uint8_t st = 0;
        switch (k) {
        case 0: st = 0; break;
        case 1: st = c == 1 || i > 0 ? 1 : 0; break;
        case 2: st = c == 1 || i < c - 1 ? 1 : 0; break;
        case 3: st = 1; break;
        default: st = 2; break;
        }
        lightLamp(w, f + i, st);
    }
}

// A section outside any group is drawn alone. Otherwise the group's kind and the positions of its
// first two switches choose the strips that take state t, so one section's change can repaint its
// neighbours.
void switchSection(PaintedLine& w, int s, int k, uint8_t t)
{
    const auto& groups = grStr(w);
    const TRec_Gr_Str* g = nullptr;
    for (const auto& gr : groups) {
        const bool triple = gr.vid >= 4;
        if (gr.sekz1 == s || gr.sekz2 == s || (triple && gr.sekz3 == s)) {
            g = &gr;
            break;
        }
    }
    if (!g) {
        drawSwitch(w, s, t, k == 0 ? 1 : 0);
        return;
    }
    const bool triple = g->vid >= 4;
    std::vector<int> secs{g->sekz1, g->sekz2};
    if (triple) secs.push_back(g->sekz3);
    auto free = [&](int x) { return sekzRec(w, x).sost == 0; };
    // setSection has already stored the new state, so returning here gives up the painting alone.
    // Freeing or locking s waits for the other sections of the group to be free, and the highlight
    // codes need s free too. Codes 1 to 3 pass unchecked, as occupation must show.
    if (k == 0 || k == 4) {
        for (int x : secs)
            if (x != s && !free(x)) return;
    } else if (k == 5 || k == 6) {
        for (int x : secs)
            if (!free(x)) return;
    }
    const TRec_Data_Str* own = dataStrOf(w, s);
    const int stanzS = own ? own->stanz : 0;
    if (k == 0 && highlightedStation(w, stanzS)) t = 2;
    std::vector<int> strel;
    // The switch numbers are all found before the first strip is painted, so a section without a
    // switch leaves the group's lamps unchanged.
    for (int x : secs) {
        const int n = vichNomStr(w, x);
        if (n == 0) {
            report(w, "В блоке Data_Gr_Str секция №" + hex4(unsigned(x), 'h') + " не относится к стрелке", "Ошибка данных");
            return;
        }
        strel.push_back(n);
    }
    const bool n1 = strelRec(w, strel[0]).polog == 0;
    const bool n2 = strelRec(w, strel[1]).polog == 0;
    // h is 0 because the highlight is already settled in t; with 1, an occupied strip at the
    // highlighted station would turn light yellow.
    auto strip = [&](int x, uint8_t st) { drawSwitch(w, x, st, 0); };
    switch (g->vid) {
    case 1:
        strip(secs[0], t);
        strip(secs[1], t);
        break;
    // Both switches normal: the two strips change together. Both reversed: the strip of s changes,
    // and at the highlighted station the other goes dark if s is not free. One reversed: that
    // section's strip alone, so n1 true and n2 false paints secs[1].
    case 2:
        if (n1 && n2) {
            strip(secs[0], t);
            strip(secs[1], t);
        } else if (!n1 && !n2) {
            strip(s, t);
            if (!free(s) && highlightedStation(w, stanzS)) strip(s == secs[0] ? secs[1] : secs[0], 0);
        } else {
            strip(n1 ? secs[1] : secs[0], t);
        }
        break;
    case 3:
        strip(secs[0], t);
        if (n1) strip(secs[1], t);
        break;
    case 4:
        if (n2) strip(secs[0], t);
        strip(secs[1], t);
        strip(secs[2], t);
        break;
    case 5:
        if (n1 == n2) {
            strip(secs[0], t);
            strip(secs[1], t);
            strip(secs[2], t);
        } else if (!n1) {
            strip(secs[0], t);
        } else {
            strip(secs[1], t);
            strip(secs[2], t);
        }
        break;
    // The strips form a chain, and a reversed switch cuts off those behind it: n1 true and n2
    // false paints the first two.
    case 6:
        strip(secs[0], t);
        if (n1) {
            strip(secs[1], t);
            if (n2) strip(secs[2], t);
        }
        break;
    default: break;  // kind 0 and kinds from 7: nothing drawn
    }
}

void setSection(PaintedLine& w, int s, int k)
{
    if (s == 0 || k < 0 || k > 6) return;
    static constexpr uint8_t kLampState[7] = {0, 1, 1, 1, 2, 2, 0};
    uint8_t t = kLampState[k];
    auto& sk = sekzRec(w, s);
    // The highlight codes 5 and 6 skip the record and the block searches and go straight to the
    // switch strips, so highlighting cannot alter a section's state.
    if (k <= 4) {
        if ((k == 1 || k == 2) && sk.sost == 1)
            report(w, "Повторное замыкание секции №" + hex4(unsigned(s), 'h'), "Ошибка");
        static constexpr uint8_t kSost[5] = {0, 1, 1, 1, 2};
        auto& sk2 = sekzRec(w, s);  // the box may have let steps run; take the record anew
        // The record must be current before anything is painted, because haulFree and the group
        // checks in switchSection read it: freeing a haul's last occupied section lets its arrows
        // change in this same call.
        sk2.sost = kSost[k];
        sk2.napr = k == 1 ? 1 : 0;
        sk2.manevr = k == 3 ? 1 : 0;
        sk2.zanyata = k >= 1 && k <= 3 ? 1 : 0;

        // One-lamp section.
        {
            BlockView b(w.data, Block::Sekz);
            for (uint32_t pos = b.begin();; pos += 2) {
                const uint16_t sec = b.at(pos);
                if (sec == kEnd) break;
                if (sec == s) {
                    lightBlinkLamp(w, b.at(pos + 1), t);
                    return;
                }
            }
        }
        // Station track.
        {
            BlockView b(w.data, Block::Put);
            const uint32_t tableEnd = b.begin() + 7 * w.tracks.recordCount(w, Block::Put);
            for (uint32_t pos = b.begin(); pos < tableEnd; pos += 7)
                if (b.at(pos) == s) {
                    trackLamps(w, b.at(pos + 1), b.at(pos + 2), k);
                    return;
                }
        }
        // Block section of a haul: haul n is the n-th record of Data_Graph_Peregon.
        {
            BlockView b(w.data, Block::Graph_Peregon);
            const uint32_t kol = w.tracks.recordCount(w, Block::Graph_Peregon);
            for (uint32_t i = 0; i < kol; ++i) {
                PeregRecord r;
                for (uint32_t j = 0; j < 12; ++j) r.P[j] = b.at(b.begin() + 12 * i + j);
                if (!r.hasSections() || s < r.firstSection() || s > r.lastSection()) continue;
                lightLamp(w, r.P[9] + s - r.P[11], t);
                // A lock leaves the arrows alone. Freeing a section of a highlighted haul asks for
                // light yellow instead of off, and drawHaulDirection still refuses while another
                // section is occupied.
                if (t != 2) {
                    const int n = int(i) + 1;
                    drawHaulDirection(w, n, k == 0 && peregRec(w, n).podsvechen ? 2 : t);
                }
                return;
            }
        }
    }
    switchSection(w, s, k, t);
}

void podsvet(PaintedLine& w, int mode, int remember)
{
    const int st = tekStanz(w);
    if (st == 0) return;
    if (remember == 1) w.diagram.Podsvet_Vkl = mode != 0 ? 1 : 0;
    for (int n : stanzHauls(w, st)) {
        drawHaulDirection(w, n, uint8_t(mode));
        // Set even when an occupied haul kept its arrows from changing: setSection reads it on
        // freeing a section and paints the highlight then.
        peregRec(w, n).podsvechen = mode != 0 ? 1 : 0;
    }
    // The records are read by position: painting may not change the list.
    const auto& recs = dataStr(w);
    // Occupied and locked sections keep their colour; with Podsvet_Vkl set they take the highlight
    // once freed.
    for (size_t i = 0; i < recs.size(); ++i)
        if (recs[i].stanz == st && sekzRec(w, recs[i].sekz).sost == 0) setSection(w, recs[i].sekz, mode == 2 ? 5 : 6);
}

void blinkLamp(PaintedLine& w, int i, int start)
{
    auto& sost = migSost(w);
    const auto& mig = blinkLamps(w);
    if (i < 0 || size_t(i) >= sost.size() || size_t(i) >= mig.size() || i >= 255) outOfList("Нет мигающей лампы № ", i);
    const int L = mig[size_t(i)];
    uint8_t& e = sost[size_t(i)];
    if (start == 1) {
        if (blinking(e)) return;  // already blinking: its steady state stays
        // Read before lightLamp overwrites it with the blink colour; from then on the entry alone
        // holds the steady state. State 3 gives 0x31, and the lamp shows 2 in the lit phase and 0
        // in the dark one.
        const uint8_t present = lampRec(w, L).sost;
        e = uint8_t((present << 4) | 1);
        lightLamp(w, L, w.diagram.Faza_Mig ? 2 : (present == 1 ? 1 : 0));
    } else {
        if (!blinking(e)) return;  // not blinking: nothing to stop
        const uint8_t steady = uint8_t(e >> 4);
        // Painting comes before clearing e, so an error in lightLamp leaves the entry blinking
        // with its steady state kept.
        lightLamp(w, L, steady);
        e = 0;
    }
}

// A steady red lamp alternates between light yellow and red, other blinking lamps between light
// yellow and off. The phase is kept in Faza_Mig so that lamps started or changed between two calls
// join the same beat.
void blinkPhase(PaintedLine& w, int phase)
{
    w.diagram.Faza_Mig = phase ? 1 : 0;
    auto& sost = migSost(w);
    const auto& mig = blinkLamps(w);
    for (size_t i = 0; i < sost.size() && i < mig.size(); ++i)
        if (blinking(sost[i])) lightLamp(w, mig[i], phase ? 2 : ((sost[i] >> 4) == 1 ? 1 : 0));
}

// The first hit wins. strel and branch are filled for a switch lamp and keep 0 and 255 for other
// hits; a lamp found nowhere gives section 0. For haul lamps it reverses setSection's sum: with p9
// = 40 and p11 = 7, lamp 42 is section 9.
SectionLamp findSectionLamp(PaintedLine& w, int L)
{
    SectionLamp res;
    {
        BlockView b(w.data, Block::Sekz);
        for (uint32_t pos = b.begin();; pos += 2) {
            const uint16_t sec = b.at(pos);
            if (sec == kEnd) break;
            if (b.at(pos + 1) == L) {
                res.sekz = sec;
                return res;
            }
        }
    }
    for (const auto& r : dataStr(w)) {
        // The position in this array is returned as the branch code, so the order must not change.
        const std::vector<uint16_t>* lists[3] = {&r.lamp_vsegda, &r.lamp_plus, &r.lamp_minus};
        for (int v = 0; v < 3; ++v)
            for (int l : *lists[v])
                if (l == L) return {r.sekz, r.strel, v};
    }
    {
        BlockView b(w.data, Block::Put);
        for (uint32_t pos : b.recordsToEnd(7)) {
            const int f = b.at(pos + 1), c = b.at(pos + 2);
            if (L >= f && L < f + c) {
                res.sekz = b.at(pos);
                return res;
            }
        }
    }
    {
        BlockView b(w.data, Block::Graph_Peregon);
        for (uint32_t pos : b.recordsToEnd(12)) {
            const int p9 = b.at(pos + 9), p10 = b.at(pos + 10), p11 = b.at(pos + 11);
            if (L >= p9 && L <= p10) {
                res.sekz = p11 + L - p9;
                return res;
            }
        }
    }
    return res;
}

}  // namespace

void Zajech_Lamp(PaintedLine& w, int lamp, uint8_t state) { guarded(w, [&] { lightLamp(w, lamp, state); }); }

void relightLamps(PaintedLine& w)
{
    guarded(w, [&] {
        for (int l = 0; l < kolLamp(w); ++l)
            if (const uint8_t st = lampRec(w, l).sost; st != 0) lightLamp(w, l, st);
    });
}

void Ustan_Sekz(PaintedLine& w, int s, int k) { guarded(w, [&] { setSection(w, s, k); }); }
void Ris_Strel(PaintedLine& w, int s, uint8_t t, int h) { guarded(w, [&] { drawSwitch(w, s, t, h); }); }
void Zajech_Lamp_Mig(PaintedLine& w, int lamp, uint8_t t) { guarded(w, [&] { lightBlinkLamp(w, lamp, t); }); }
void Ris_Napr_Pereg(PaintedLine& w, int n, uint8_t t) { guarded(w, [&] { drawHaulDirection(w, n, t); }); }
// After a data error the answer is true, the same as for a haul without sections.
bool Pereg_Svoboden(PaintedLine& w, int n, int mode) { return guardedValue(w, true, [&] { return haulFree(w, n, mode); }); }
void Podsvet(PaintedLine& w, int mode, int remember) { guarded(w, [&] { podsvet(w, mode, remember); }); }
void Mig_Lamp(PaintedLine& w, int i, int start) { guarded(w, [&] { blinkLamp(w, i, start); }); }
void Mig_Faza(PaintedLine& w, int phase) { guarded(w, [&] { blinkPhase(w, phase); }); }
SectionLamp Nayti_Sekz_Lamp(PaintedLine& w, int lamp) { return guardedValue(w, SectionLamp{}, [&] { return findSectionLamp(w, lamp); }); }

}  // namespace vorn
