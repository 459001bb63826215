/*
 * Looks routes up by walking a table's station groups from the first one, and tests a record's
 * numbers before handing it out, because the signal lookup and the section walk index by them. A
 * single lookup reports bad data once and answers "not found"; the load-time check runs the same
 * group walk and record test over both tables but collects the texts instead. The section walk
 * takes a record already found and follows the line as its switches lie now, corrected by the
 * record's own switch entries. Nothing is cached, so each lookup reads the table again.
 */
#include "simulation/interlocking/route_tables.h"

#include "line_model/data_blocks.h"
#include "line_model/topology.h"
#include "simulation/step_guard.h"
#include "simulation/world.h"
#include "platform/errors.h"
#include "platform/message_box.h"

#include <algorithm>

namespace vorn {
namespace {

const char* tableName(bool manevr) { return manevr ? "Data_Marsh_M" : "Data_Marsh_P"; }

std::string routeText(int stanz, int nach, int kon, bool manevr)
{
    return std::string("маршрут ") + std::to_string(nach) + "-" + std::to_string(kon) + " ст. " + std::to_string(stanz) +
           " в блоке " + tableName(manevr);
}

// What is wrong with a record, empty when it is sound: its switches, blink entries and sections must
// lie inside their lists.
std::string recordProblem(const World& w, const RouteTableRecord& z)
{
    const Model& m = w.model;
    // An entry splits into hundreds and remainder: 105 is switch 5 in position 1, while 205 gives
    // position 2 and is refused.
    for (uint16_t e : z.strel)
        if (switchPosition(e) > 1 || !m.Strel.has(switchNumber(e))) return "неверная стрелка " + std::to_string(e);
    // The text names the first blink entry when both are out of range.
    if (z.mig1 >= m.Mig_Sost.size() || z.mig2 >= m.Mig_Sost.size())
        return "неверный номер мигающей лампы " + std::to_string(z.mig1 >= m.Mig_Sost.size() ? z.mig1 : z.mig2);
    // Section 0 is refused too: the numbers start at 1, and the walk subtracts 1 to find a
    // section's words.
    for (uint16_t s : {z.sekz_perv, z.sekz_posl})
        if (s == 0 || s >= m.Kol_Sekz) return "неверная секция " + hex4(s);
    return {};
}

// The caller must have found the group whole: a record is six fixed words followed by c switch
// entries, all read without a further check here.
RouteTableRecord readRecord(const BlockView& b, uint32_t pos, uint16_t c)
{
    RouteTableRecord z;
    z.pos = pos;
    z.c = c;
    z.nach = b.at(pos);
    z.kon = b.at(pos + 1);
    z.mig1 = b.at(pos + 2);
    z.mig2 = b.at(pos + 3);
    z.sekz_perv = b.at(pos + 4);
    z.sekz_posl = b.at(pos + 5);
    for (uint32_t k = 0; k < c; ++k) {
        const uint16_t e = b.at(pos + 6 + k);
        // Records of one group have equal length, so a route with fewer switches is filled up with
        // 0. With c = 4, the words 105, 7, 0, 0 give the two entries 105 and 7.
        if (e == 0) break;
        z.strel.push_back(e);
    }
    return z;
}

// The group of station s. A table that ends before the group's two head words has no routes for the
// station (nor for the later ones); a group whose records run past the block's end is cut short.
struct StationGroup {
    RouteGroup g;
    // Never true together with `cutShort`; both false means that the table ended before this
    // station.
    bool exists = false;
    bool cutShort = false;
};
// Groups have no index, so station s is reached only by stepping over the s - 1 groups before it.
StationGroup groupOfStation(const BlockView& b, int stanz)
{
    StationGroup r;
    uint32_t pos = b.begin();
    for (int s = 1;; ++s) {
        if (uint64_t(pos) + 2 > b.end()) return r;
        r.g.pos = pos;
        r.g.c = b.at(pos);
        r.g.m = b.at(pos + 1);
        // The sum is taken in 64 bits because (6 + c) * m can exceed 32 bits with two full words.
        // A group with c = 4 and m = 3 takes 2 + 10 * 3 = 32 words. A cut group ends the walk even
        // before the wanted station, as no later group can be placed after it.
        if (uint64_t(pos) + 2 + (6ull + r.g.c) * r.g.m > b.end()) {
            r.cutShort = true;
            return r;
        }
        if (s == stanz) {
            r.exists = true;
            return r;
        }
        // The position after the last record is the head of the next group.
        pos = r.g.record(r.g.m);
    }
}

std::string cutGroupText(bool manevr, int stanz)
{
    return std::string("В блоке ") + tableName(manevr) + " маршруты ст. " + std::to_string(stanz) +
           " выходят за конец блока";
}

}  // namespace

std::string noHaulText(int stanz, int kon, int pereg)
{
    return "В data.dat у станции " + std::to_string(stanz) + " маршрут на " + std::to_string(kon) + " ведёт на перегон " +
           std::to_string(pereg) + ", которого нет";
}

std::string noSignalText(int stanz, int nach, int kon, bool manevr)
{
    return "В data.dat " + routeText(stanz, nach, kon, manevr) + " не имеет светофора";
}

std::optional<RouteTableRecord> findRoute(World& w, int stanz, int nach, int kon, bool manevr, int* c)
{
    const Block blk = manevr ? Block::Marsh_M : Block::Marsh_P;
    // Cleared first, so that the caller reads 0 whenever no group is reached; once one is, the
    // count stays set even if the pair is not in it.
    if (c) *c = 0;
    if (stanz < 1 || w.data.ind(blk) == 0) return std::nullopt;
    try {
        const BlockView b(w.data, blk);
        const StationGroup gr = groupOfStation(b, stanz);
        if (gr.cutShort) reportDataErrorOnce(w, cutGroupText(manevr, stanz));
        if (!gr.exists) return std::nullopt;
        const RouteGroup& g = gr.g;
        if (c) *c = g.c;
        for (int j = 0; j < g.m; ++j) {
            const uint32_t pos = g.record(j);
            // The first match decides: if that record proves unsound the lookup fails, and a later
            // duplicate of the pair is not tried.
            if (b.at(pos) != nach || b.at(pos + 1) != kon) continue;
            RouteTableRecord z = readRecord(b, pos, g.c);
            if (const std::string o = recordProblem(w, z); !o.empty()) {
                reportDataErrorOnce(w, "В data.dat " + routeText(stanz, nach, kon, manevr) + ": " + o);
                return std::nullopt;
            }
            return z;
        }
    } catch (const DataError& e) {
        reportDataErrorOnce(w, e.what());
    }
    return std::nullopt;
}

// `Kol_Strel_Marsh` is overwritten on every call, `Ind_Marsh` only on success. After false,
// `Ind_Marsh` still points at an earlier route, so it may be used only after true.
bool Nayti_Marsh(World& w, int stanz, int nach, int kon, int manevr)
{
    int c = 0;
    const auto z = findRoute(w, stanz, nach, kon, manevr != 0, &c);
    w.interlocking.Kol_Strel_Marsh = c;
    if (!z) return false;
    w.interlocking.Ind_Marsh = z->pos;
    return true;
}

int signalStandsFor(World& w, int lamp)
{
    const Model& m = w.model;
    if (!m.Lamp.has(lamp)) return 0;
    if (w.data.ind(Block::Mig_Lamp) != 0) {
        const BlockView b(w.data, Block::Mig_Lamp);
        // Word i of the block names the lamp whose blink state is `Mig_Sost[i]`, hence the bound
        // by both sizes.
        for (uint32_t i = 0; i < b.size() && i < m.Mig_Sost.size(); ++i) {
            const uint16_t l = b.word(i);
            if (l == kEnd) break;
            if (l == lamp) {
                // The low four bits are non-zero while the lamp blinks, and the high four hold the
                // state to return: 0x31 gives 3. With the low bits zero the lamp's own state
                // counts.
                if ((m.Mig_Sost[i] & 0x0F) != 0) return m.Mig_Sost[i] >> 4;
                break;
            }
        }
    }
    return m.Lamp.GetItem(lamp).sost;
}

int routeSignal(World& w, const RouteTableRecord& z) { return Lamp_Svetofor(w, z.sekz_perv, routeDirection(z.nach)); }

namespace {

// The next section of the route: through the switches as they lie, except a switch of the route that
// was thrown since (the train freed its section): the route still runs as its record says.
int nextAlongRoute(World& w, const RouteTableRecord& z, int s, int d)
{
    const int r = Sled_Sekz(w, s, d);
    // Below section 1 the unsigned s - 1 would wrap, so such a number keeps the plain answer.
    if (s <= 0 || s >= w.model.Kol_Sekz || w.data.ind(Block::Sl_Sekz) == 0) return r;
    const BlockView b(w.data, Block::Sl_Sekz);
    // Each section has 13 words; direction 1 uses words 0 to 2 and direction 0 words 3 to 5, each
    // as switch, straight neighbour, branch neighbour. Section 4 in direction 0 starts at 13 * 3 +
    // 3 = 42.
    const uint32_t o = 13u * uint32_t(s - 1) + (d != 0 ? 0u : 3u);
    if (o + 3 > b.size()) return r;
    const uint16_t sw = b.word(o);
    if (sw == 0 || sw >= 100) return r;  // no switch, a switch group, or no switch of a route record
    for (uint16_t e : z.strel) {
        if (switchNumber(e) != sw || !w.model.Strel.has(sw)) continue;
        const int polog = w.model.Strel.GetItem(sw).polog;
        if (polog == switchPosition(e)) return r;
        const int straight = b.word(o + 1), branch = b.word(o + 2);
        if (r != (polog != 0 ? branch : straight)) return r;  // a rule of the line answered otherwise
        // With entry 105, switch 5 now in position 0, straight 12 and branch 14, the plain step
        // gave 12 and the route's step is 14.
        return switchPosition(e) != 0 ? branch : straight;
    }
    return r;
}

}  // namespace

RouteSections routeSections(World& w, const RouteTableRecord& z)
{
    RouteSections r;
    int s = z.sekz_perv;
    // The first section itself is not put in the list, as the step comes before the push. The
    // limit ends a walk that runs in a circle; sections met before a failed walk stay in the list
    // with `complete` false.
    for (int i = 0; i < 10; ++i) {
        s = nextAlongRoute(w, z, s, routeDirection(z.nach));
        if (s == 0) return r;
        r.sekz.push_back(s);
        if (s == z.sekz_posl) {
            r.complete = true;
            return r;
        }
    }
    return r;
}

std::vector<std::string> routeTableProblems(World& w)
{
    std::vector<std::string> out;
    const DataFile& d = w.data;
    const Model& m = w.model;
    const int stationCount = headerNSt(d);

    for (bool manevr : {false, true}) {
        const Block blk = manevr ? Block::Marsh_M : Block::Marsh_P;
        if (d.ind(blk) == 0) continue;
        const BlockView b(d, blk);
        for (int s = 1; s <= stationCount; ++s) {
            const StationGroup gr = groupOfStation(b, s);
            if (gr.cutShort) out.push_back(cutGroupText(manevr, s));
            if (!gr.exists) break;  // the later groups cannot be found either
            for (int j = 0; j < gr.g.m; ++j) {
                const RouteTableRecord z = readRecord(b, gr.g.record(j), gr.g.c);
                // The record test comes before the signal lookup, which needs a valid first
                // section.
                if (const std::string o = recordProblem(w, z); !o.empty())
                    out.push_back("В data.dat " + routeText(s, z.nach, z.kon, manevr) + ": " + o);
                else if (routeSignal(w, z) == 0)  // every record may be set as a train or shunting route
                    out.push_back(noSignalText(s, z.nach, z.kon, manevr));
            }
        }
    }

    try {
        const BlockView b(d, Block::Graph_Peregon);
        int n = 0;
        for (uint32_t p : b.recordsToEnd(12)) {
            ++n;
            // The order of the two lamps matters only where word 11 is non-zero; other hauls pass
            // untested.
            if (b.at(p + 11) != 0 && b.at(p + 10) < b.at(p + 9))
                out.push_back("В блоке Data_Graph_Peregon у перегона " + std::to_string(n) +
                              " последняя лампа блок-участков меньше первой");
        }
    } catch (const DataError& e) {
        out.push_back(e.what());
    }

    for (int i = m.Strel.first(); i < m.Strel.Count(); ++i) {
        bool exists = false;
        for (const TRec_Data_Str& r : m.Mas_Data_Str) exists = exists || r.strel == i;
        if (!exists) out.push_back("В блоке Data_Str нет секции стрелки " + std::to_string(i));
    }
    return out;
}

bool checkRouteTables(World& w)
{
    const std::vector<std::string> found = routeTableProblems(w);
    if (found.empty()) return true;
    std::string text;
    const size_t shown = std::min<size_t>(found.size(), 10);
    for (size_t i = 0; i < shown; ++i) text += (i ? "\r\n" : "") + found[i];
    // The number in brackets is the total, not the rest: 13 problems show ten lines and then "...
    // (13)".
    if (found.size() > shown) text += "\r\n... (" + std::to_string(found.size()) + ")";
    platform::showErrorBox(text, "Ошибка данных");
    w.Flag_Oshibki_Dannyh = 1;
    return false;
}

}  // namespace vorn
