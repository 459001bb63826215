#include "line_model/line_checks.h"

#include "line_model/builtin_line.h"
#include "line_model/data_blocks.h"
#include "line_model/model_build.h"
#include "line_model/topology.h"
#include "platform/errors.h"
#include "platform/message_box.h"

#include <algorithm>
#include <set>
#include <vector>

namespace vorn {
namespace {

// A check fails by throwing one of these (or a DataError of a block view, which names its block).
struct Problem {
    LineProblem p;
};
[[noreturn]] void failBlock(Block b) { throw Problem{{blockFormatMessage(b)}}; }
[[noreturn]] void failText(std::string text, bool standardDialog = false)
{
    throw Problem{{std::move(text), standardDialog ? std::string("Error") : std::string("Ошибка!"), standardDialog}};
}
void require(bool ok, Block b)
{
    if (!ok) failBlock(b);
}

struct Ctx {
    const DataFile& d;
    const Model& m;
    bool lamp(uint32_t l) const { return l < static_cast<uint32_t>(m.Kol_Lamp); }
    bool section(uint32_t s) const { return s >= 1 && s < static_cast<uint32_t>(m.Kol_Sekz); }
    bool sectionOrNone(uint32_t s) const { return s == 0 || section(s); }
    bool stationOrEdge(uint32_t st) const { return st <= headerNSt(d); }
};

// ---- The scheme's blocks. ---------------------------------------------------------------------------

void checkFragments(const Ctx& c)
{
    const BlockView b(c.d, Block::Graph_Fragm);
    for (uint32_t K = 0; K < headerNSt(c.d); ++K) {
        const uint32_t o = 12u * K;
        require(o + 12 <= b.size(), Block::Graph_Fragm);
        // The station's own lamps: its name lamp, the plate ends and, without permission lamps, the strip.
        const uint32_t own = b.word(o + 6) == 0 ? 8u * K + 3u + b.word(o + 7) + 3u : 8u * K + 2u;
        require(c.lamp(own) && c.lamp(b.word(o + 9)) && c.lamp(b.word(o + 10)), Block::Graph_Fragm);
    }
}

void checkViews(const Ctx& c)
{
    const BlockView b(c.d, Block::Graph_Vid);
    const uint32_t S = b.word(0);
    require(S >= 1, Block::Graph_Vid);
    for (uint32_t v = 1; v <= S; ++v) {
        const ViewSize z = graphVidSize(c.d, static_cast<int>(v));
        // The image is one pixel lower than the view.
        require(z.width >= 1 && z.width <= kMaxViewWidth && z.height >= 2 && z.height <= kMaxViewHeight,
                Block::Graph_Vid);
    }
    if (headerNSt(c.d) > 0) graphVidPos(c.d, headerNSt(c.d) - 1, static_cast<int>(S));
}

void checkHauls(const Ctx& c)
{
    const BlockView b(c.d, Block::Graph_Peregon);
    for (uint32_t p : b.recordsToEnd(12, 0, true)) {
        auto P = [&](uint32_t k) { return static_cast<uint32_t>(b.at(p + k)); };
        if (P(0) == 0 && P(1) == 0 && P(11) == 0) continue;  // not drawn, no haul
        require(c.stationOrEdge(P(0)) && c.stationOrEdge(P(1)), Block::Graph_Peregon);
        // Each direction arrow is its lamp and the next one.
        for (uint32_t k : {7u, 8u})
            require(P(k) == 0 || c.lamp(P(k) + 1), Block::Graph_Peregon);
        if (P(6) == 1 || P(11) != 0) require(c.lamp(P(9)) && c.lamp(P(10)), Block::Graph_Peregon);
        // The block sections w11 .. w11 + w10 - w9 (an inverted range is reported by the route check).
        if (P(11) != 0 && P(10) >= P(9)) require(c.section(P(11)) && c.section(P(11) + P(10) - P(9)), Block::Graph_Peregon);
    }
}

void checkLampPoints(const Ctx& c)
{
    const BlockView b(c.d, Block::Graph_Lamp);
    require(2u + 3u * b.word(1) <= b.size(), Block::Graph_Lamp);
}

// Pairs of Data_Sekz (section, lamp) and Data_Zakr_Sv (lamp, section), to the end mark.
void checkPairs(const Ctx& c, Block blk, bool sectionFirst)
{
    const BlockView b(c.d, blk);
    for (uint32_t p : b.recordsToEnd(2, 0, true)) {
        const uint32_t s = b.at(p + (sectionFirst ? 0 : 1)), l = b.at(p + (sectionFirst ? 1 : 0));
        require(c.section(s) && c.lamp(l), blk);
    }
}

// A running track's section belongs to its station alone: the track look-ups from a section give the
// first running track of that section, which must be the station's own.
void checkTracks(const Ctx& c)
{
    const BlockView b(c.d, Block::Put);
    for (uint32_t p = b.begin(); b.at(p) != kEnd; p += 7) {
        // A track belongs to a station of the line, and its code fits the byte that the switch-group
        // memory, the tasks and the snapshot hold it in.
        require(b.at(p + 3) >= 1 && b.at(p + 3) <= headerNSt(c.d) && b.at(p + 4) <= 255, Block::Put);
        if (b.at(p + 5) != 4) require(Put_Po_Sekz(c.d, b.at(p), 1) == b.at(p + 3), Block::Put);
    }
}

// The switch sections a group's drawing reads as switches: two for kinds 0 to 3, three from 4 on.
void checkGroups(const Ctx& c)
{
    std::set<uint16_t> switchSections;
    for (const TRec_Data_Str& r : c.m.Mas_Data_Str) switchSections.insert(r.sekz);
    for (const TRec_Gr_Str& g : c.m.Mas_Gr_Str) {
        require(switchSections.count(g.sekz1) && switchSections.count(g.sekz2), Block::Gr_Str);
        if (g.vid >= 4) require(switchSections.count(g.sekz3) != 0, Block::Gr_Str);
    }
}

// An approach queue's trains run in its direction, 0 or 1.
void checkQueues(const Ctx& c)
{
    const BlockView b(c.d, Block::Podhod_Form);
    for (uint32_t p : b.recordsToEnd(4, 0, true)) require(b.at(p + 1) <= 1, Block::Podhod_Form);
}

// ---- The topology. ----------------------------------------------------------------------------------

bool isGroupWord(uint16_t sw) { return sw >= kFirstGroupWord && sw < kFirstSwitchWordAfterGroups; }
bool isPlainSwitchWord(uint16_t sw) { return sw != 0 && !isGroupWord(sw); }

// The sections whose next section the built-in line's junction rules decide, in a direction.
bool junctionRule(const DataFile& d, int s, int dir)
{
    if (d.Kod_Uchastka != 1) return false;
    if (dir == 0) return s >= 185 && s <= 192;
    return (s >= 304 && s <= 308) || s == 310 || s == 315 || s == 316;
}

struct Topology {
    const Ctx& c;
    BlockView b{c.d, Block::Sl_Sekz};
    uint16_t w(int s, uint32_t k) const { return b.word(13u * static_cast<uint32_t>(s - 1) + k); }
    uint16_t switchWord(int s, int dir) const { return w(s, dir != 0 ? 0 : 3); }
    uint16_t straight(int s, int dir) const { return w(s, dir != 0 ? 1 : 4); }
    uint16_t reversed(int s, int dir) const { return w(s, dir != 0 ? 2 : 5); }
    // Whether the next section depends on the run: a switch group or a junction rule decides it.
    bool decidedAtRun(int s, int dir) const { return junctionRule(c.d, s, dir) || isGroupWord(switchWord(s, dir)); }
    // The next sections a switch can give (0 = the end of the track).
    std::set<int> candidates(int s, int dir) const
    {
        if (switchWord(s, dir) == 0) return {straight(s, dir)};
        return {straight(s, dir), reversed(s, dir)};
    }
};

std::string sectionText(int s, const char* what) { return "В data.dat у секции " + hex4(static_cast<unsigned>(s), 'H') + what; }

void checkTopology(const Ctx& c)
{
    const Topology t{c};
    for (int s = 1; s < c.m.Kol_Sekz; ++s) {
        // Lengths as the length query reads them.
        if (t.w(s, 7) != 0 && !isPlainSwitchWord(t.w(s, 0)) && !isPlainSwitchWord(t.w(s, 3)))
            failText(sectionText(s, " есть длина набок, но не указана стрелка"));
        if (t.w(s, 6) == 0) failText(sectionText(s, " длина равна нулю"));
        // Every way out of a section must lead back to it.
        for (int dir : {0, 1}) {
            if (t.decidedAtRun(s, dir)) continue;
            for (int n : t.candidates(s, dir)) {
                if (n == 0 || t.decidedAtRun(n, 1 - dir)) continue;
                require(t.candidates(n, 1 - dir).count(s) != 0, Block::Sl_Sekz);
            }
        }
    }
}

// The trains' look-ahead goes past the end of a long section only while the signal there is open (the
// end of a long section without a lamp is open whenever the next section is free), and asks the speed
// limit of every section it reaches, which on a section with a switch group asks where the group
// leads, in either direction of travel. A train may reach a group's section only past a signal the
// station opens once it has set the group: every way to the section, in either direction, must pass a
// long section with a signal lamp of that direction before it meets a haul's block section or an
// approach queue's entry, where trains run by themselves, or another section whose next section the
// run decides. A way that begins where nothing leads in (a stub a train reverses on) is the stations'
// own work.
void checkGroupApproaches(const Ctx& c)
{
    const Topology t{c};
    const size_t n = static_cast<size_t>(std::max(c.m.Kol_Sekz, 0));
    const auto guarded = [&](int s, int dir) {
        // Lengths are in metres; with a branch length the section must be long either way.
        const auto isLong = [](uint16_t m) { return 10 * int(m) >= kLongSectionDm; };
        return isLong(t.w(s, 6)) && (t.w(s, 7) == 0 || isLong(t.w(s, 7))) && t.w(s, dir != 0 ? 8 : 9) != 0;
    };
    // Where trains run by themselves, per direction: the hauls' block sections and the queues' entries.
    std::vector<bool> byThemselves[2] = {std::vector<bool>(n), std::vector<bool>(n)};
    const BlockView hauls(c.d, Block::Graph_Peregon);
    for (uint32_t p : hauls.recordsToEnd(12, 0, true)) {
        const uint32_t first = hauls.at(p + 11), lo = hauls.at(p + 9), hi = hauls.at(p + 10);
        if (first == 0 || hi < lo) continue;
        for (uint32_t s = first; s <= first + (hi - lo); ++s)
            if (c.section(s)) byThemselves[0][s] = byThemselves[1][s] = true;
    }
    for (const TOchered_Form& q : c.m.Ocheredi)
        if (c.section(q.sekz_vhoda) && q.napr <= 1) byThemselves[q.napr][q.sekz_vhoda] = true;
    // Each station's running tracks: where a switch group of the station leads a train that stands or
    // runs through (a group set for a track of another use leads to an exit or a stub).
    std::vector<std::vector<int>> tracksOf(headerNSt(c.d) + 1u);
    const BlockView put(c.d, Block::Put);
    for (uint32_t p = put.begin(); put.at(p) != kEnd; p += 7)
        if (put.at(p + 3) < tracksOf.size() && put.at(p + 5) != 4 && c.section(put.at(p)))
            tracksOf[put.at(p + 3)].push_back(put.at(p));
    // The sections that can lead into each section, per direction of travel.
    std::vector<std::vector<int>> into[2] = {std::vector<std::vector<int>>(n), std::vector<std::vector<int>>(n)};
    for (int dir : {0, 1})
        for (int s = 1; s < c.m.Kol_Sekz; ++s) {
            std::set<int> next = t.candidates(s, dir);
            if (isGroupWord(t.switchWord(s, dir))) {
                // The group's station is that of the track its straight word names; without one the
                // group leads nowhere, whatever track it is set for.
                const int stanz = Put_Po_Sekz(c.d, t.straight(s, dir), 1);
                require(stanz != 0, Block::Sl_Sekz);
                if (static_cast<size_t>(stanz) < tracksOf.size()) next.insert(tracksOf[stanz].begin(), tracksOf[stanz].end());
            }
            for (int k : next)
                if (c.section(static_cast<uint32_t>(k))) into[dir][static_cast<size_t>(k)].push_back(s);
        }
    for (int x = 1; x < c.m.Kol_Sekz; ++x) {
        const uint16_t group = isGroupWord(t.switchWord(x, 0)) ? t.switchWord(x, 0) : t.switchWord(x, 1);
        if (!isGroupWord(group)) continue;
        for (int dir : {0, 1}) {
            std::vector<bool> seen(n);
            std::vector<int> todo{x};
            while (!todo.empty()) {
                const int s = todo.back();
                todo.pop_back();
                if (seen[static_cast<size_t>(s)] || guarded(s, dir)) continue;
                seen[static_cast<size_t>(s)] = true;
                if (byThemselves[dir][static_cast<size_t>(s)] || (s != x && t.decidedAtRun(s, dir))) {
                    const std::string what = " группа стрелок №" + std::to_string(group - kFirstGroupWord) +
                                             " не ограждена светофором со стороны секции " + hex4(static_cast<unsigned>(s), 'H');
                    failText(sectionText(x, what.c_str()));
                }
                const std::vector<int>& from = into[dir][static_cast<size_t>(s)];
                todo.insert(todo.end(), from.begin(), from.end());
            }
        }
    }
}

// Every route reaches its last section from its first, through its own switch positions, in at most
// ten steps, as the route commands walk it. A switch the route does not list may lie either way when
// the route is set, so the walk must reach the end along both of its branches. A junction rule of the
// built-in line depends on the run, and a walk that meets one is taken as sound; a switch group is set
// by the stations' tasks alone, never by a route, so a walk that meets one does not reach its end.
bool routeReaches(const Topology& t, const std::vector<uint16_t>& switches, int s, int dir, int last, int stepsLeft)
{
    if (stepsLeft == 0 || !t.c.section(static_cast<uint32_t>(s))) return false;
    if (t.decidedAtRun(s, dir)) return !isGroupWord(t.switchWord(s, dir));
    const uint16_t sw = t.switchWord(s, dir);
    std::set<int> next;
    if (sw == 0) next = {t.straight(s, dir)};
    for (uint16_t e : switches)
        if (sw != 0 && e % 100 == sw) next = {e / 100 != 0 ? t.reversed(s, dir) : t.straight(s, dir)};
    if (next.empty()) next = t.candidates(s, dir);
    for (int n : next)
        if (n != last && !routeReaches(t, switches, n, dir, last, stepsLeft - 1)) return false;
    return true;
}

void checkRoutes(const Ctx& c, Block table)
{
    const Topology t{c};
    const BlockView b(c.d, table);
    uint32_t pos = b.begin();
    for (uint32_t st = 1; st <= headerNSt(c.d); ++st) {
        if (uint64_t(pos) + 2 > b.end()) return;  // no routes for this station and the later ones
        RouteGroup g;
        g.pos = pos;
        g.c = b.at(pos);
        g.m = b.at(pos + 1);
        if (uint64_t(pos) + 2 + uint64_t(g.width()) * g.m > b.end()) return;  // reported by the route check
        for (int j = 0; j < g.m; ++j) {
            const uint32_t r = g.record(j);
            std::vector<uint16_t> switches;
            for (uint32_t k = 0; k < g.c && b.at(r + 6 + k) != 0; ++k) switches.push_back(b.at(r + 6 + k));
            require(routeReaches(t, switches, b.at(r + 4), (b.at(r) / 10) % 2, b.at(r + 5), 10), table);
        }
        pos = g.record(g.m);
    }
}

// ---- The walks over the timetable and plan blocks. ----------------------------------------------------

void checkThreads(const Ctx& c, Block blk)
{
    const std::string noEnd = "Ошибка в блоке данных [Data_Graf] - не найден конец блока";
    const BlockView b(c.d, blk);
    auto word = [&](uint32_t pos) {
        if (!b.contains(pos)) failText(noEnd, true);
        const uint16_t v = c.d.Data[pos];
        return v;
    };
    uint32_t pos = b.begin();
    while (word(pos) != kEnd) {
        for (uint32_t k = 0; k < 7; ++k) require(word(pos + k) != kEnd, blk);
        const uint16_t endStation = word(pos + 4);
        uint32_t p = pos + 7;
        for (;;) {
            for (uint32_t k = 0; k < 3; ++k)
                if (word(p + k) == kEnd) failText(noEnd, true);
            const uint16_t st = word(p);
            p += 3;
            if (st == endStation) break;
        }
        pos = p;
    }
}

void checkPlan(const Ctx& c)
{
    const std::string noEnd = "Ошибка в блоке данных [Data_Plan_Form] - не найден конец блока";
    const BlockView b(c.d, Block::Plan_Form);
    auto word = [&](uint32_t pos) {
        if (!b.contains(pos)) failText(noEnd, true);
        return c.d.Data[pos];
    };
    uint32_t pos = b.begin();
    while (word(pos) != kEnd) {
        const uint32_t width = word(pos + 9) == 0 ? 10u : 11u + word(pos + 10);
        for (uint32_t k = 0; k < width; ++k) require(word(pos + k) != kEnd, Block::Plan_Form);
        pos += width;
    }
}

// ---- The station names. -------------------------------------------------------------------------------

// Every station code the data names has a name: the stations of the line, the stations of the
// approach queues, the origins and destinations of the plan and, on the built-in line, the places
// beyond Сургут its own trains are formed for. A block without a single name has none.
void checkStationNames(const Ctx& c)
{
    const DataFile& d = c.d;
    require(d.valueCount > d.ind(Block::Stanz_Name), Block::Stanz_Name);
    uint32_t highest = headerNSt(d);
    if (d.Kod_Uchastka == 1) highest = std::max<uint32_t>(highest, builtin::kBeyondSurgut);
    for (const TOchered_Form& q : c.m.Ocheredi) highest = std::max<uint32_t>(highest, q.stanz);
    for (uint32_t pos : planFormRecords(d))
        highest = std::max({highest, uint32_t(d.at(pos + 4)), uint32_t(d.at(pos + 5))});
    require(highest <= d.Nazv_Stanz.size(), Block::Stanz_Name);
}

}  // namespace

std::optional<LineProblem> findLineProblem(const DataFile& d, const Model& m)
{
    const Ctx c{d, m};
    // In the order of the blocks in the file, the route walks after the topology they walk.
    struct Step {
        Block block;
        void (*check)(const Ctx&);
    };
    static constexpr Step kSteps[] = {
        {Block::Graph_Fragm, checkFragments},
        {Block::Graph_Vid, checkViews},
        {Block::Graph_Peregon, checkHauls},
        {Block::Graph_Lamp, checkLampPoints},
        {Block::Sekz, [](const Ctx& x) { checkPairs(x, Block::Sekz, true); }},
        {Block::Put, checkTracks},
        {Block::Gr_Str, checkGroups},
        {Block::Zakr_Sv, [](const Ctx& x) { checkPairs(x, Block::Zakr_Sv, false); }},
        {Block::Sl_Sekz, checkTopology},
        {Block::Sl_Sekz, checkGroupApproaches},
        {Block::Marsh_P, [](const Ctx& x) { checkRoutes(x, Block::Marsh_P); }},  // walk the topology checked before
        {Block::Marsh_M, [](const Ctx& x) { checkRoutes(x, Block::Marsh_M); }},
        {Block::Graf_Pass_Ch, [](const Ctx& x) { checkThreads(x, Block::Graf_Pass_Ch); }},
        {Block::Graf_Pass_N, [](const Ctx& x) { checkThreads(x, Block::Graf_Pass_N); }},
        {Block::Graf_Gruz_Ch, [](const Ctx& x) { checkThreads(x, Block::Graf_Gruz_Ch); }},
        {Block::Graf_Gruz_N, [](const Ctx& x) { checkThreads(x, Block::Graf_Gruz_N); }},
        {Block::Podhod_Form, checkQueues},
        {Block::Plan_Form, checkPlan},
        {Block::Stanz_Name, checkStationNames},  // reads the plan checked before it
    };
    for (const Step& s : kSteps) {
        try {
            s.check(c);
        } catch (const Problem& e) {
            return e.p;
        } catch (const DataError&) {
            return LineProblem{blockFormatMessage(s.block)};
        }
    }
    return std::nullopt;
}

bool checkLineData(const DataFile& d, const Model& m, uint8_t& flag)
{
    const auto problem = findLineProblem(d, m);
    if (!problem) return true;
    if (problem->standardDialog) platform::showStandardError(problem->text);
    else platform::showErrorBox(problem->text, problem->caption);
    flag = 1;
    return false;
}

}  // namespace vorn
