/*
 * Answers questions about one track section from its topology record, the current switch positions
 * and the track memory in `Gorl_Put`. The rule functions run when the track table has no fixed
 * answer, and they start by fetching the section's record. Without one, the next section and the
 * signal lamp come out as 0, while length and speed limit throw a DataError. For the next section
 * the junction rules go first, then the switch group or single switch. `Svetofor_Otkrit` builds on
 * these answers, asking for the next section both ways.
 */
#include "line_model/topology.h"

#include "line_model/data_blocks.h"
#include "line_model/model_build.h"
#include "line_model/track_codes.h"
#include "line_model/line_state.h"
#include "platform/arith.h"
#include "platform/message_box.h"

#include <array>
#include <optional>

namespace vorn {
namespace {

// A section's 13 words of Data_Sl_Sekz.
struct SlSekz {
    // Words 0..2 are switch, straight and branch for direction 1, words 3..5 the same for
    // direction 0. Words 6 and 7 are the straight and branch lengths, 8 and 9 the lamps, 10 and 11
    // the limits by direction, 12 the branch limit.
    std::array<uint16_t, 13> w{};
    uint16_t strel(int napr) const { return napr != 0 ? w[0] : w[3]; }
    uint16_t straight(int napr) const { return napr != 0 ? w[1] : w[4]; }
    uint16_t branch(int napr) const { return napr != 0 ? w[2] : w[5]; }
};

// The record of section s; none for section 0, a section beyond the list or beyond the block.
std::optional<SlSekz> topologyRecord(const LineState& w, int s)
{
    // Valid numbers run from 1 to `Kol_Sekz` - 1.
    if (s <= 0 || s >= w.model.Kol_Sekz) return std::nullopt;
    if (w.data.ind(Block::Sl_Sekz) == 0) return std::nullopt;
    BlockView b(w.data, Block::Sl_Sekz);
    // Section 1 takes words 0..12, section 2 words 13..25; a record cut off by the block's end
    // counts as none.
    const uint32_t o = 13u * static_cast<uint32_t>(s - 1);
    if (o + 13 > b.size()) return std::nullopt;
    SlSekz r;
    for (uint32_t k = 0; k < 13; ++k) r.w[k] = b.word(o + k);
    return r;
}

SlSekz topologyRecordOrFail(const LineState& w, int s)
{
    if (auto r = topologyRecord(w, s)) return *r;
    throw DataError(blockFormatMessage(Block::Sl_Sekz), "Ошибка!");
}

bool isGroup(uint16_t sw) { return sw >= kFirstGroupWord && sw < kFirstSwitchWordAfterGroups; }
bool isPlainSwitch(uint16_t sw) { return sw != 0 && !isGroup(sw); }

bool reversed(const LineState& w, int strel) { return w.model.Strel.GetItem(strel).polog != 0; }

// The junction rules of the built-in line; 0 falls through to the generic rule.
uint16_t junctionNext(const LineState& w, int s, int napr)
{
    const Model& m = w.model;
    if (!junctionDecidesNext(w.data, s, napr)) return 0;
    if (napr == 0) {
        // Track code by section, from 185: section 187 has index 2, so track 4. If `Gorl_Put[2]`
        // is 4 it leads to 195, if only `Gorl_Put[1]` is 4, to 194.
        static constexpr uint8_t kPut[8] = {8, 6, 4, 2, 1, 5, 3, 7};
        const uint8_t t = kPut[s - 185];
        const uint8_t g1 = m.Gorl_Put[1], g2 = m.Gorl_Put[2];
        if (g1 != 0 && g2 != 0) {
            if (t == g2) return 195;
            if (t == g1) return 194;
            return 0;
        }
        // With either memory at zero the section's own track is not compared; both at zero gives
        // 195.
        return g1 != 0 ? 194 : 195;
    }
    if (s == 310) {
        if (m.Gorl_Put[7] == 1) return 311;
        if (m.Gorl_Put[7] == 3) return 314;
        return 0;
    }
    return m.Gorl_Put[6] == 0 ? 310 : 0;
}

void sectionError(LineState& w, int s, const char* what)
{
    w.reportDataError("В data.dat у секции " + hex4(static_cast<unsigned>(s), 'H') + what, "Ошибка!");
}

}  // namespace

bool junctionDecidesNext(const DataFile& d, int s, int napr)
{
    if (d.Kod_Uchastka != 1) return false;
    if (napr == 0) return s >= 185 && s <= 192;
    return s == 310 || (s >= 304 && s <= 308) || s == 315 || s == 316;
}

uint16_t topology_rules::nextSection(LineState& w, int sekz, int napr)
{
    const auto r = topologyRecord(w, sekz);
    if (!r) return 0;
    if (uint16_t s = junctionNext(w, sekz, napr); s != 0) return s;

    const uint16_t sw = r->strel(napr);
    if (sw == 0) return r->straight(napr);
    if (isGroup(sw)) {
        const int g = sw - kFirstGroupWord;
        // A group word names no section itself: the straight neighbour gives the station, the
        // group's remembered track picks the section there.
        const int stanz = Put_Po_Sekz(w, r->straight(napr), 1);
        const int put = w.model.constructorOpen ? 1 : w.model.gorlPut(g);
        const uint16_t s = Vspom2(w.data, stanz, put);
        if (s == 0 && !w.model.constructorOpen)
            w.reportDataError("Неверное положение группы стрелкок №" + std::to_string(g), "Программная ошибка!");
        return s;
    }
    return reversed(w, sw) ? r->branch(napr) : r->straight(napr);
}

int topology_rules::sectionLength(LineState& w, int sekz)
{
    const SlSekz r = topologyRecordOrFail(w, sekz);
    uint16_t len = r.w[6];
    if (r.w[7] != 0) {
        if (!isPlainSwitch(r.w[0]) && !isPlainSwitch(r.w[3])) {
            sectionError(w, sekz, " есть длина набок, но не указана стрелка");
            return 0;
        }
        // The direction 1 switch wins when both are plain.
        const uint16_t sw = isPlainSwitch(r.w[0]) ? r.w[0] : r.w[3];
        if (reversed(w, sw)) len = r.w[7];
    }
    if (len == 0) {
        sectionError(w, sekz, " длина равна нулю");
        return 0;
    }
    // The product is an int, so a stored 7000 gives 70000 dm without wrapping at 16 bits.
    return len * 10;
}

int topology_rules::signalLamp(const LineState& w, int sekz, int napr)
{
    const auto r = topologyRecord(w, sekz);
    if (!r) return 0;
    return napr == 1 ? r->w[8] : r->w[9];
}

bool Svetofor_Otkrit(LineState& w, int sekz, int napr)
{
    TrackLookup t(w);
    return Svetofor_Otkrit(t, sekz, napr);
}

bool Svetofor_Otkrit(TrackLookup& t, int sekz, int napr)
{
    const Model& m = t.state().model;
    if (napr == 0 && t.stationTrack(sekz, 1) == 7) {
        const int track = t.stationTrack(sekz, 2);
        return (m.lampGreen(307) && track == m.Gorl_Put[1]) || (m.lampGreen(311) && track == m.Gorl_Put[2]);
    }
    const int lamp = t.signalLamp(sekz, napr);
    if (lamp == 0 || !m.lampGreen(lamp)) return false;
    const uint16_t next = t.next(sekz, napr);
    // A green lamp is not enough: the next section must lead back here, so a facing switch set for
    // another track makes the signal count as closed.
    return next != 0 && t.next(next, napr == 0 ? 1 : 0) == sekz;
}

int topology_rules::speedLimit(LineState& w, int sekz, int napr)
{
    const SlSekz r = topologyRecordOrFail(w, sekz);
    const uint16_t w0 = r.w[0], w3 = r.w[3];
    const uint16_t poNapr = (napr == 1 || napr == 3) ? r.w[11] : r.w[10];
    const uint16_t branch = r.w[12];
    uint16_t v;
    if (w0 == 0 && w3 == 0) {
        v = poNapr;
    } else if (w0 <= 99 && w3 <= 99) {
        v = reversed(w, w0 != 0 ? w0 : w3) ? branch : poNapr;
    } else {
        const auto toBranch = [&](uint16_t sw, int n, uint16_t straight) {
            // Compares the section actually reached with the straight one, since a group has no
            // single position to read.
            return sw != 0 && (sw <= 99 || Sled_Sekz(w, sekz, n) != straight);
        };
        v = (toBranch(w0, 1, r.w[1]) || toBranch(w3, 0, r.w[4])) ? branch : poNapr;
    }
    return static_cast<int>(kmhToDmPerS(v));
}

int Put_Po_Sekz(const DataFile& d, int sekz, int what)
{
    BlockView b(d, Block::Put);
    // Records are 7 words long and end at `kEnd`; one with use 4 is passed over, so a later record
    // of the same section can still answer.
    for (uint32_t p = b.begin(); b.at(p) != kEnd; p += 7)
        if (b.at(p) == sekz && b.at(p + 5) != 4) return what == 1 ? b.at(p + 3) : b.at(p + 4);
    return 0;
}

}  // namespace vorn
