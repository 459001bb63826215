// The shipped demo line (data/Data.dat) read through the program's own reader, and the rules that the
// built-in line's fixed numbers, kilometre posts and layouts rely on, checked on its data.
#include "line_model/data_blocks.h"
#include "line_model/data_file.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if __has_include("diagram/compose.h") && !defined(DEMO_NO_MODEL)
#include "diagram/compose.h"
#include "platform/indexed_image.h"
// Defined when the composing header can be found and DEMO_NO_MODEL is not set; without it the lamp
// measuring test at the end is left out, while the data rules still compile.
#define VORN_HAVE_COMPOSE 1
#endif
#if __has_include("console/startup.h") && !defined(DEMO_NO_MODEL)
#include "console/startup.h"
#include <filesystem>
#define VORN_HAVE_STARTUP 1
#endif
#if __has_include("line_model/model_build.h") && !defined(DEMO_NO_MODEL)
#include "line_model/model_build.h"
#define VORN_HAVE_MODEL 1
#endif

namespace vorn {
namespace {

// VORN_SOURCE_DIR has to be a string defined by the build. The lamp test finds Vorn.bmp by cutting
// the last eight characters, "Data.dat", off this path, so a file name of another length would
// break that test as well.
const std::string kDataPath = std::string(VORN_SOURCE_DIR) + "/data/Data.dat";

// ---------------------------------------------------------------------------------------------
// A small read-only view of the demo line's data, as the rules below need it.
// ---------------------------------------------------------------------------------------------
struct Line {
    DataFile d;
    // Stays 0 as long as the reader and both block checks accept the data. The rules test stops at
    // once when it is not 0.
    uint8_t flag = 0;
    // The texts of the message boxes raised while reading, kept so that a failing test can print
    // them.
    std::vector<std::string> boxes;

    // Takes an absolute word position in the data, such as a record start from a BlockView, not an
    // offset within a block.
    uint16_t w(uint32_t pos) const { return d.at(pos); }
    // Header words the rules use: 0 is the variant, 1 the number of stations, 2 the highest switch
    // number allowed, 3 one more than the highest section number.
    uint16_t hdr(int i) const { return d.Data[static_cast<size_t>(i)]; }
    uint32_t ind(Block b) const { return d.ind(b); }

    // Data_Sl_Sekz word k of section s.
    uint16_t sl(int s, int k) const { return w(ind(Block::Sl_Sekz) + 13u * (s - 1) + k); }
    // An exclusive bound: sections are numbered from 1 and loops run while s < sectionCount(). A
    // count of 351 means sections 1 to 350, which is 350 * 13 = 4550 words.
    int sectionCount() const { return hdr(3); }
    int lengthM(int s) const { return sl(s, 6); }

    // One track record of seven words, with the fields in word order because put() fills them by
    // position. The record owns `count` consecutive lamps from `lamp` on, and use 4 marks a record
    // that is hidden on the graph.
    struct Put { int sec, lamp, count, station, code, use, gap; };
    // Decodes the block afresh on each call, so the lookups below scan it from the start every
    // time. That is slow inside a loop over sections but leaves no cache to keep in step.
    std::vector<Put> put() const {
        std::vector<Put> r;
        BlockView v(d, Block::Put);
        for (uint32_t p : v.recordsToEnd(7))
            r.push_back({w(p), w(p + 1), w(p + 2), w(p + 3), w(p + 4), w(p + 5), w(p + 6)});
        return r;
    }
    // Section of a station's track (every record counts, the first wins); 0 = none.
    int vspom2(int station, int code) const {
        for (const Put& p : put())
            if (p.station == station && p.code == code) return p.sec;
        return 0;
    }
    // Station of a running track section (use 4 skipped); 0 = no track.
    int stationOfTrack(int sec) const {
        // Hidden records are passed over here but not in vspom2, so a section listed solely with
        // use 4 belongs to no station in this lookup, though its code can still be found.
        for (const Put& p : put())
            if (p.sec == sec && p.use != 4) return p.station;
        return 0;
    }
    // Twelve ints in the order of the record's words. hauls() writes them through a pointer to
    // `left`, so a field that is added, moved or given another type shifts all the values after
    // it. The sections run from `first` with one lamp each: lamps 200 to 204 with first 30 stand
    // for sections 30 to 34.
    struct Haul { int left, right, dx1, dy1, dx2, dy2, shown, arrow0, arrow1, lamp0, lamp1, first; };
    std::vector<Haul> hauls() const {
        std::vector<Haul> r;
        BlockView v(d, Block::Graph_Peregon);
        for (uint32_t p : v.recordsToEnd(12)) {
            Haul h{};
            int* f = &h.left;
            for (int k = 0; k < 12; ++k) f[k] = w(p + k);
            r.push_back(h);
        }
        return r;
    }
    std::vector<std::array<int, 3>> throats() const {
        std::vector<std::array<int, 3>> r;
        BlockView v(d, Block::Gorl_Stanz);
        for (uint32_t p : v.recordsToEnd(3)) r.push_back({w(p), w(p + 1), w(p + 2)});
        return r;
    }
    std::vector<std::array<int, 4>> queues() const {
        std::vector<std::array<int, 4>> r;
        BlockView v(d, Block::Podhod_Form);
        for (uint32_t p : v.recordsToEnd(4)) r.push_back({w(p), w(p + 1), w(p + 2), w(p + 3)});
        return r;
    }
    std::vector<std::pair<int, int>> pairs(Block b) const {
        std::vector<std::pair<int, int>> r;
        BlockView v(d, b);
        for (uint32_t p : v.recordsToEnd(2)) r.emplace_back(w(p), w(p + 1));
        return r;
    }
    // A flat list of lamp numbers without records. Words 2 and 3 of a route record are indexes
    // into it, so its order matters as well as its content.
    std::vector<uint16_t> mig() const { return BlockView(d, Block::Mig_Lamp).wordsToEnd(); }
    // The first word is the lowest placed lamp and the second the number of lamps after it, so the
    // sum is an exclusive upper bound: 104 and 600 would give 704, with 703 the last lamp.
    int kolLamp() const { return w(ind(Block::Graph_Lamp)) + w(ind(Block::Graph_Lamp) + 1); }
    // Twelve words for each station, counted from 1. Words 0 to 3 are the fragment's box, 4 and 5
    // its reference point, 6 the staffed flag, and 9 and 10 the permission lamps.
    int fragm(int station, int k) const { return w(ind(Block::Graph_Fragm) + 12u * (station - 1) + k); }

    // Next section through a switch position (0 normal, 1 reversed) or a group set to `code`.
    int next(int s, int dir, int pos, int groupCode) const {
        // Words 0 to 2 serve direction 1 and words 3 to 5 direction 0, each time as switch word,
        // section ahead in the normal position, section ahead in the reversed position.
        int sw = sl(s, dir == 1 ? 0 : 3), straight = sl(s, dir == 1 ? 1 : 4), rev = sl(s, dir == 1 ? 2 : 5);
        if (sw == 0) return straight;
        // In a group end the straight word merely names some track of the station. The station is
        // found from that track, and the group code then selects the real one. The result is 0
        // when the station has no track of that code.
        if (sw >= 100 && sw <= 199) return vspom2(stationOfTrack(straight), groupCode);
        return pos ? rev : straight;
    }
    // Every section a section can lead to in a direction, whatever its switch or group.
    std::set<int> successors(int s, int dir) const {
        std::set<int> r;
        int sw = sl(s, dir == 1 ? 0 : 3), straight = sl(s, dir == 1 ? 1 : 4), rev = sl(s, dir == 1 ? 2 : 5);
        if (sw >= 100 && sw <= 199) {
            int st = stationOfTrack(straight);
            for (const Put& p : put())
                if (p.station == st) r.insert(p.sec);
        } else {
            if (straight) r.insert(straight);
            if (sw && rev) r.insert(rev);
        }
        // The built-in junctions of the line.
        if (dir == 0 && s >= 185 && s <= 192) r = {194, 195};
        if (dir == 1 && s == 310) r = {311, 314};
        if (dir == 1 && ((s >= 304 && s <= 308) || s == 315 || s == 316)) r.insert(310);
        return r;
    }
    // Length in metres when the section's switch lies in `pos`.
    int lengthAt(int s, int pos) const { return (pos && sl(s, 7)) ? sl(s, 7) : sl(s, 6); }

    // Builds one form of a station name by its code, counted from 1. A stored "A(x/y)z" gives
    // "Axz" for form 0, "Ayz" for form 1 and "Az" for form 2, whose ending is missing. Form 3 is
    // the graph title, which takes the ending of form 0.
    std::string name(int code, int form) const {
        std::string n = d.Nazv_Stanz.at(static_cast<size_t>(code - 1));
        // The '&' marks a line break for the graph header, so form 3 keeps it and the other forms
        // drop it.
        if (form != 3) n.erase(std::remove(n.begin(), n.end(), '&'), n.end());
        size_t a = n.find('('), b = n.find(')');
        // A name without a pair of brackets does not change with the form and is returned whole.
        if (a == std::string::npos || b == std::string::npos) return n;
        std::string stem = n.substr(0, a), forms = n.substr(a + 1, b - a - 1), suffix = n.substr(b + 1);
        // getline yields no field after a closing '/', and none at all for empty brackets. The
        // list is therefore filled up to three entries, so that indexing by form 0 to 2 stays in
        // range.
        std::vector<std::string> f;
        std::stringstream ss(forms);
        std::string part;
        while (std::getline(ss, part, '/')) f.push_back(part);
        while (f.size() < 3) f.emplace_back();
        return stem + f[form == 3 ? 0 : static_cast<size_t>(form)] + suffix;
    }
};

// Reads the line once, on the first call, and gives all tests the same constant object. Tests must
// not expect a fresh copy, and a failed read remains visible in flag and boxes for each of them.
const Line& demo()
{
    static Line line = [] {
        Line l;
        // Messages are recorded while the file is read, so a bad file cannot stop the test run
        // with a dialog waiting for a click.
        platform::RecordingMessageBoxes rec;
        platform::ScopedMessageBoxes guard(rec);
        readDataFile(kDataPath, l.d, l.flag);
        // Each stage runs only while the flag is still 0, so a check does not work on data that an
        // earlier stage has rejected, nor replace the flag it left.
        if (l.flag == 0) checkBlocksPresent(l.d, l.flag);
        if (l.flag == 0) checkBlockFormats(l.d, l.flag);
        // Taken before the recorder goes out of scope at the end of the lambda.
        l.boxes = rec.texts();
        return l;
    }();
    return line;
}

// An empty list gives an empty string, which is the "rule holds" answer, so a rule can collect its
// complaints and return join(bad) without a special case. {"a", "b"} gives "a; b".
std::string join(const std::vector<std::string>& v)
{
    std::string r;
    for (const auto& s : v) r += (r.empty() ? "" : "; ") + s;
    return r;
}

// Walks a route record: from its first section in its direction, through the switch positions it
// names, to its last section; the sections met (the first excluded) or an empty list on failure.
std::vector<int> walkRoute(const Line& l, uint32_t rec, int c)
{
    // Word 0 is the start point, word 4 the section the walk begins in and word 5 the one it must
    // reach. The c switch entries follow from word 6.
    int start = l.w(rec), first = l.w(rec + 4), last = l.w(rec + 5);
    // The tens digit of the start point gives the direction: points 11 and 31 run in direction 1,
    // points 21 and 41 in direction 0.
    int dir = (start / 10) % 2;
    std::map<int, int> pos;
    for (int k = 0; k < c; ++k) {
        int e = l.w(rec + 6 + k);
        // An entry is position * 100 + switch number: 124 sets switch 24 reversed, 24 sets it
        // normal. An entry without a switch number is unused and is skipped.
        if (e % 100) pos[e % 100] = e / 100;
    }
    std::vector<int> secs;
    int s = first;
    // Ten steps bound the walk, so a topology that runs in a circle ends as a failure and not as
    // an endless loop. A valid route with more sections than that would fail too.
    for (int step = 0; step < 10; ++step) {
        int sw = l.sl(s, dir == 1 ? 0 : 3);
        // A switch that the route does not name is taken as normal, since the map creates a 0 for
        // it.
        int p = (sw > 0 && sw < 100) ? pos[sw] : 0;
        // Group code 0 selects no particular track, so a walk that meets a group end stops in
        // failure unless the station has a track with code 0.
        s = l.next(s, dir, p, 0);
        // The sections met so far are dropped, because callers tell a failed walk from a good one
        // by the empty list alone.
        if (s == 0) return {};
        // Stored before the comparison, so the last section is part of the result; the length rule
        // takes it off again.
        secs.push_back(s);
        if (s == last) return secs;
    }
    return {};
}

// Length in metres along a walk through a station's route, with the route's switch positions.
int routeLength(const Line& l, uint32_t rec, int c, const std::vector<int>& secs)
{
    // Decodes the same switch entries as walkRoute, so that each switch section is measured in the
    // position the walk passed it in.
    std::map<int, int> pos;
    for (int k = 0; k < c; ++k) {
        int e = l.w(rec + 6 + k);
        if (e % 100) pos[e % 100] = e / 100;
    }
    int sum = 0;
    for (int s : secs) {
        // The length depends on the switch and not on the direction of the run, so the switch is
        // looked up at both ends. The direction 1 word wins if it names a single switch; a group
        // word of 100 or more there falls through to the direction 0 word.
        int sw = l.sl(s, 0) && l.sl(s, 0) < 100 ? l.sl(s, 0) : l.sl(s, 3);
        sum += l.lengthAt(s, (sw > 0 && sw < 100) ? pos[sw] : 0);
    }
    return sum;
}

// Walks the main line in direction 1 from `s`, over track I at every station, summing metres, until
// `stop` (excluded) is reached.
long walkMainLine(const Line& l, int s, int stop, std::string& err)
{
    long sum = 0;
    // The step limit ends the walk if the sections form a circle. It has to stay above the number
    // of sections on the longest way, and 400 leaves room for a line numbered up to 350.
    for (int guard = 0; guard < 400 && s != stop; ++guard) {
        sum += l.sl(s, 6);
        int sw = l.sl(s, 0);
        int nx = (sw >= 100 && sw <= 199) ? l.vspom2(l.stationOfTrack(l.sl(s, 1)), 1) : l.sl(s, 1);
        if (nx == 0) {
            // err is written on failure but never cleared here, so the caller has to pass it in
            // empty.
            err = "the main line ends at " + std::to_string(s);
            return -1;
        }
        s = nx;
    }
    if (s != stop) err = "the main line does not reach " + std::to_string(stop);
    // The loop stops before adding `stop`, and its length is added here, so the total covers both
    // end sections. When `stop` was not reached the sum has no meaning, and callers look at err
    // first.
    return sum + l.sl(stop, 6);
}

using Check = std::function<std::string(const Line&)>;  // empty = rule holds
// `protects` is printed when the rule fails, so it should say what would go wrong on the line.
// `check` gets the shared line and must not depend on another rule having run.
struct Rule { const char* protects; Check check; };

// Built once on first use and run in this order. Each rule stands alone, and most collect all
// their complaints before returning, so one run shows every bad section and not just the first.
const std::vector<Rule>& rules()
{
    static const std::vector<Rule> r = {
        {"the built-in line is variant 1 with 13 stations and sections 0..350", [](const Line& l) {
             // The returns spell out std::string because a lambda without a declared result type
             // needs the same type on each path; a bare literal would make it const char*.
             if (l.hdr(0) != 1 || l.hdr(1) != 13) return std::string("header");
             if (l.sectionCount() < 351) return std::string("Kol_Sekz below 351");
             BlockView v(l.d, Block::Sl_Sekz);
             // The exact size matters, as sl() computes positions from the section number alone: a
             // block one record short would give words of the next block for the last section.
             if (v.size() != 13u * (l.sectionCount() - 1)) return "Data_Sl_Sekz holds " + std::to_string(v.size()) + " words";
             return std::string();
         }},
        {"the station-name block is last and the plan and timetables stand before it", [](const Line& l) {
             uint32_t names = l.ind(Block::Stanz_Name);
             // Compares the start of each block with that of the names, so a new block added to
             // the format is covered without a change here.
             for (int b = 0; b < kBlockCount; ++b)
                 if (static_cast<Block>(b) != Block::Stanz_Name && l.d.Ind[b] >= names) return std::string(blockName(static_cast<Block>(b)));
             for (Block g : {Block::Graf_Pass_Ch, Block::Graf_Pass_N, Block::Graf_Gruz_Ch, Block::Graf_Gruz_N})
                 if (l.ind(g) >= l.ind(Block::Plan_Form)) return std::string("timetable after the plan");
             if (l.ind(Block::Ost_Lok) >= l.ind(Block::Prov_Torm)) return std::string("Ost_Lok after Prov_Torm");
             planFormRecords(l.d);  // throws when the plan has no end mark
             return std::string();
         }},
        {"the names the duty officers and the graph titles use", [](const Line& l) {
             std::vector<std::string> bad;
             // Collects each wrong name with the text actually built, so one run lists all the
             // names that differ.
             auto want = [&](int code, int form, const std::string& text) {
                 if (l.name(code, form) != text) bad.push_back(std::to_string(code) + ": " + l.name(code, form));
             };
             want(1, 0, "Нижневартовск-I"); want(1, 1, "Нижневартовску-I"); want(12, 0, "Сургут");
             want(12, 1, "Сургуту"); want(13, 1, "Ингуягуну"); want(7, 0, "Ульт-Ягун"); want(3, 0, "Мегион");
             want(5, 0, "Лангепас"); want(14, 0, "Ноябрьск"); want(15, 0, "Пурпе"); want(17, 0, "Коротчаево");
             want(18, 0, "Новый Уренгой"); want(18, 1, "Новому Уренгою");
             // The vector is indexed by code - 1, so 31 names make codes 1 to 31 usable.
             if (l.d.Nazv_Stanz.size() < 31) bad.push_back("fewer than 31 names");
             if (l.name(1, 3).find('&') == std::string::npos) bad.push_back("no name breaks in the graph header");
             return join(bad);
         }},
        {"every section number and switch word of the topology lies in range", [](const Line& l) {
             std::vector<std::string> bad;
             for (int s = 1; s < l.sectionCount(); ++s)
                 for (int dir : {0, 1}) {
                     // A switch word is 0 for a plain end, 1 up to the header's count for a single
                     // switch, or 100 to 115 for switch-group slots 0 to 15.
                     int sw = l.sl(s, dir ? 0 : 3);
                     if (!(sw == 0 || (sw >= 1 && sw <= l.hdr(2)) || (sw >= 100 && sw <= 115)))
                         bad.push_back(std::to_string(s) + " switch word " + std::to_string(sw));
                     // A next section of 0 means the line ends there and passes. A number at or
                     // above the count would make sl() read outside the section records.
                     for (int k : {1, 2})
                         if (l.sl(s, (dir ? 0 : 3) + k) >= l.sectionCount()) bad.push_back(std::to_string(s) + " next");
                 }
             return join(bad);
         }},
        {"the way back from every next section leads to the section again", [](const Line& l) {
             // A group end leads to any track of its station, so only ends without a group are
             // followed; the way back may pass a group (the station must hold the section) or one of
             // the built-in junctions.
             auto leadsBack = [&](int t, int dir, int s) {
                 // At these two junctions the way on is fixed by section number and not by the
                 // words of the record, so the tests come before the words are read.
                 if (dir == 1 && t == 310) return s == 311 || s == 314;
                 if (dir == 0 && t >= 185 && t <= 192) return s == 194 || s == 195;
                 int sw = l.sl(t, dir == 1 ? 0 : 3), straight = l.sl(t, dir == 1 ? 1 : 4), rev = l.sl(t, dir == 1 ? 2 : 5);
                 if (sw >= 100 && sw <= 199) {
                     // Any track of the group's station counts as a way back, because the track
                     // actually taken depends on the group's setting at run time.
                     int st = l.stationOfTrack(straight);
                     for (const auto& p : l.put())
                         if (p.station == st && p.sec == s) return true;  // hidden records count too
                     return false;
                 }
                 return straight == s || (sw != 0 && rev == s);
             };
             std::vector<std::string> bad;
             for (int s = 1; s < l.sectionCount(); ++s)
                 for (int dir : {0, 1}) {
                     int sw = l.sl(s, dir == 1 ? 0 : 3);
                     if (sw >= 100) continue;
                     // The reversed way is looked at only where there is a switch; otherwise its
                     // word is left out as 0. Each target is then checked in the opposite
                     // direction, 1 - dir.
                     for (int t : {int(l.sl(s, dir == 1 ? 1 : 4)), sw ? int(l.sl(s, dir == 1 ? 2 : 5)) : 0})
                         if (t && !leadsBack(t, 1 - dir, s))
                             bad.push_back(std::to_string(s) + (dir ? " -> " : " <- ") + std::to_string(t));
                 }
             return join(bad);
         }},
        {"every used section is longer than a second's run and fits the 16-bit distances", [](const Line& l) {
             std::vector<std::string> bad;
             for (int s = 1; s < l.sectionCount(); ++s) {
                 for (int k : {6, 7}) {
                     int m = l.sl(s, k);
                     // Metres times ten are decimetres, so the accepted lengths are 24 m (240) to
                     // 6553 m (65530). Word 7 may be 0, which means no separate length for the
                     // reversed switch, but word 6 must always hold a length.
                     if ((k == 6 || m) && (m * 10 <= 236 || m * 10 >= 65536)) bad.push_back(std::to_string(s));
                 }
             }
             return join(bad);
         }},
        {"block sections and the sections in front of entry signals are long enough to show a signal", [](const Line& l) {
             std::vector<std::string> bad;
             for (const auto& h : l.hauls()) {
                 // A haul whose first section is 0 has no sections on this line, so there is
                 // nothing to measure.
                 if (h.first == 0) continue;
                 for (int s = h.first; s <= h.first + h.lamp1 - h.lamp0; ++s)
                     if (l.lengthM(s) < 1000) bad.push_back(std::to_string(s));
             }
             return join(bad);
         }},
        {"the exits are the last sections in their direction and hold the longest train", [](const Line& l) {
             std::vector<std::string> bad;
             // These three are left in direction 0, so word 4, the section ahead in that
             // direction, has to be 0. The two below are left in direction 1 and are tested on
             // word 1.
             for (int s : {322, 19, 15})
                 if (l.sl(s, 4) != 0 || l.lengthM(s) < 1600) bad.push_back(std::to_string(s));
             for (int s : {313, 314})
                 if (l.sl(s, 1) != 0 || l.lengthM(s) < 1600) bad.push_back(std::to_string(s));
             return join(bad);
         }},
        {"every section with a signal at its end is long enough for a train's look-ahead to find it", [](const Line& l) {
             // The look-ahead takes the end of the next section of 1000 m or more as the next signal.
             std::vector<std::string> bad;
             // Words 8 and 9 hold the signal lamps at the two ends of a section. One of them is
             // enough to require 1000 m.
             for (int s = 1; s < l.sectionCount(); ++s)
                 if ((l.sl(s, 8) != 0 || l.sl(s, 9) != 0) && l.lengthM(s) < 1000) bad.push_back(std::to_string(s));
             return join(bad);
         }},
        {"the kilometre posts the train checks expect", [](const Line& l) {
             std::vector<std::string> bad;
             for (const auto& p : l.put()) {
                 // The posts are in decimetres: 6988000 - 6977800 = 10200, so each shown track
                 // here must be 1020 m long. The same sum for station 1 gives 10000, or 1000 m.
                 if (p.station == 12 && p.use != 4 && l.lengthM(p.sec) * 10 != 6988000 - 6977800)
                     bad.push_back("track " + std::to_string(p.sec) + " of Сургут");
                 if (p.station == 1 && p.code < 100 && p.use != 4 && l.lengthM(p.sec) * 10 != 9141000 - 9131000)
                     bad.push_back("track " + std::to_string(p.sec) + " of Нижневартовск-I");
                 // Codes above 100 belong to the second park. They have no post of their own here
                 // and only need the length of section 11, so that all of them agree.
                 if (p.station == 1 && p.code > 100 && p.use != 4 && l.lengthM(p.sec) != l.lengthM(11))
                     bad.push_back("second park track " + std::to_string(p.sec));
             }
             // 7825300 - 7823000 = 2300 dm, so the two sections together must make 230 m; how they
             // share it is left open.
             if ((l.lengthM(323) + l.lengthM(324)) * 10 != 7825300 - 7823000) bad.push_back("Ингуягун 323 + 324");
             std::string err;
             // From the first park's direction-1 end (9131000) over 9 to the direction-1 end of
             // Сургут's throat 309, the tracks' direction-0 end (6988000).
             long main = walkMainLine(l, 9, 309, err);
             // Posts fall in direction 1, so the walked length is subtracted. 9131000 - 6988000 =
             // 2143000 dm, which means the walk from 9 to 309 has to add up to exactly 214300 m.
             // One metre too many shows as -10 dm.
             if (!err.empty()) bad.push_back(err);
             else if (9131000 - 10 * main != 6988000) bad.push_back("main line off by " + std::to_string(9131000 - 10 * main - 6988000) + " dm");
             // From 325's direction-0 end (7823000) over the branch and Ульт-Ягун's track I to 309.
             err.clear();
             // The walk leaves err as it was on success, so without the clear above a complaint
             // from the main line would be reported for the branch too. The branch must measure
             // 83500 m.
             long branch = walkMainLine(l, 325, 309, err);
             if (!err.empty()) bad.push_back(err);
             else if (7823000 - 10 * branch != 6988000) bad.push_back("branch off by " + std::to_string(7823000 - 10 * branch - 6988000) + " dm");
             return join(bad);
         }},
        {"every way through a station is as long as the others, so the line coordinate stays true", [](const Line& l) {
             std::vector<std::string> bad;
             for (int st = 1; st <= l.hdr(1); ++st) {
                 RouteGroup g = routeGroup(l.d, Block::Marsh_P, st);
                 // Different lengths for one side end up as several entries in the set, so more
                 // than one entry means the ways through that throat are unequal.
                 std::map<int, std::set<int>> throat;  // 1 left side, 4 right side -> lengths
                 std::set<int> tracks;
                 for (int j = 0; j < g.m; ++j) {
                     uint32_t rec = g.record(j);
                     auto secs = walkRoute(l, rec, g.c);
                     // A route that cannot be walked has no length. It is passed over here and
                     // reported by the next rule.
                     if (secs.empty()) continue;
                     int start = l.w(rec), end = l.w(rec + 1);
                     // Point 11 at either end of the route puts it on the left side; all other
                     // routes are counted to the right side.
                     int side = (start == 11 || end == 11) ? 1 : 4;
                     // Sections between the track and the haul: the walk less its last section.
                     int last = secs.back();
                     // `last` is saved before this, because an arriving route still needs it as
                     // its track. The first section is already missing from the walk, so what
                     // remains is the throat alone.
                     secs.pop_back();
                     throat[side].insert(routeLength(l, rec, g.c, secs));
                     // A start point in the twenties or thirties is a track, so the track is the
                     // route's first section. For the other start points the route arrives, and
                     // its track is the last section.
                     tracks.insert(l.lengthM(start / 10 == 2 || start / 10 == 3 ? l.w(rec + 4) : last));
                 }
                 for (const auto& [side, v] : throat)
                     if (v.size() > 1) bad.push_back("station " + std::to_string(st) + " side " + std::to_string(side));
                 if (tracks.size() > 1) bad.push_back("tracks of station " + std::to_string(st));
             }
             return join(bad);
         }},
        {"every train route walks to its last section within ten steps", [](const Line& l) {
             std::vector<std::string> bad;
             for (Block b : {Block::Marsh_P, Block::Marsh_M})
                 for (int st = 1; st <= l.hdr(1); ++st) {
                     RouteGroup g = routeGroup(l.d, b, st);
                     for (int j = 0; j < g.m; ++j) {
                         uint32_t rec = g.record(j);
                         if (walkRoute(l, rec, g.c).empty())
                             bad.push_back(std::to_string(st) + ": " + std::to_string(l.w(rec)) + "-" + std::to_string(l.w(rec + 1)));
                         // Words 2 and 3 index the blinking list, so each must be below its size.
                         if (l.w(rec + 2) >= l.mig().size() || l.w(rec + 3) >= l.mig().size()) bad.push_back("blink index");
                         if (st == 1 && l.w(rec + 1) == 11) bad.push_back("station 1 route to 11");
                         if (st == 12 && l.w(rec + 1) == 41) bad.push_back("station 12 route to 41");
                         // The points for which a key exists. A route that starts or ends at
                         // another point could not be set from the keyboard.
                         static const std::set<int> keys = {11, 12, 13, 21, 22, 23, 25, 31, 32, 33, 35, 41, 42, 43};
                         if (!keys.count(l.w(rec)) || !keys.count(l.w(rec + 1))) bad.push_back("point without a key");
                     }
                     // Of the 13 stations, only 2, 4, 6 and 8 to 11 may have route records; the
                     // stations listed here must have empty groups.
                     bool staffed = st == 1 || st == 3 || st == 5 || st == 7 || st == 12 || st == 13;
                     if (staffed && g.m != 0) bad.push_back(std::to_string(st) + " has routes of its own");
                 }
             return join(bad);
         }},
        {"the junction Ульт-Ягун as the program walks it", [](const Line& l) {
             std::vector<std::string> bad;
             // The position in the array gives the section: code 8 is expected at 185, code 1 at
             // 189 and code 7 at 192.
             const int codes[8] = {8, 6, 4, 2, 1, 5, 3, 7};
             for (int i = 0; i < 8; ++i)
                 if (l.vspom2(7, codes[i]) != 185 + i) bad.push_back("track " + std::to_string(codes[i]));
             // Section, word of its record, expected value. {182, 8, 308} says that word 8 of
             // section 182, its signal lamp, must be 308, and {194, 0, 101} that its direction 1
             // end belongs to group slot 1.
             struct W { int s, k, v; };
             for (W x : {W{194, 0, 101}, W{195, 0, 102}, W{204, 3, 103}, W{183, 1, 194}, W{184, 1, 195},
                         W{182, 1, 183}, W{350, 1, 184}, W{205, 4, 193}, W{193, 4, 204}, W{194, 4, 183},
                         W{195, 4, 184}, W{182, 8, 308}, W{350, 8, 312}, W{205, 9, 309}})
                 if (l.sl(x.s, x.k) != x.v) bad.push_back(std::to_string(x.s) + " w" + std::to_string(x.k));
             return join(bad);
         }},
        {"Сургут as the duty officer and the trains walk it", [](const Line& l) {
             std::vector<std::string> bad;
             struct W { int s, k, v; };
             for (W x : {W{309, 0, 104}, W{309, 3, 0}, W{309, 4, 300}, W{300, 4, 299}, W{299, 1, 300},
                         W{310, 3, 105}, W{313, 3, 106}, W{311, 4, 310}, W{312, 4, 311}, W{311, 9, 611},
                         W{299, 8, 344}, W{303, 1, 310}})
                 if (l.sl(x.s, x.k) != x.v) bad.push_back(std::to_string(x.s) + " w" + std::to_string(x.k));
             // The tracks form two sets. These seven lead to section 313 with signal 612, and the
             // three below lead to 310 with signal 610, so a track moved to the other set needs
             // both words changed.
             for (int s : {304, 305, 306, 307, 308, 315, 316})
                 if (l.stationOfTrack(s) != 12 || l.sl(s, 1) != 313 || l.sl(s, 8) != 612) bad.push_back(std::to_string(s));
             for (int s : {301, 302, 303})
                 if (l.stationOfTrack(s) != 12 || l.sl(s, 1) != 310 || l.sl(s, 8) != 610) bad.push_back(std::to_string(s));
             for (int code : {101, 102, 103, 104, 107, 109, 111, 113, 115, 117})
                 if (!l.vspom2(12, code)) bad.push_back("no track " + std::to_string(code));
             return join(bad);
         }},
        {"Нижневартовск-I as the duty officer and the trains walk it", [](const Line& l) {
             std::vector<std::string> bad;
             struct W { int s, k, v; };
             for (W x : {W{9, 3, 100}, W{9, 1, 8}, W{8, 1, 17}, W{17, 4, 8}, W{16, 0, 108}, W{16, 3, 109},
                         W{14, 0, 110}, W{14, 4, 19}, W{19, 1, 14}, W{15, 1, 16}, W{17, 9, 270},
                         W{1, 8, 271}, W{19, 8, 605}, W{15, 8, 607}, W{1, 4, 16}})
                 if (l.sl(x.s, x.k) != x.v) bad.push_back(std::to_string(x.s) + " w" + std::to_string(x.k));
             if (l.vspom2(1, 1) != 1) bad.push_back("track I is not section 1");
             if (l.vspom2(1, 104) != 15) bad.push_back("group 9 cannot reach 15");
             // The shown tracks share one signal number for each park: 608 for codes below 100 and
             // 606 for the others.
             for (const auto& p : l.put())
                 if (p.station == 1 && p.use != 4 && l.sl(p.sec, 9) != (p.code < 100 ? 608 : 606))
                     bad.push_back("exit signal of track " + std::to_string(p.code));
             for (int code : {1, 2, 3, 4, 5, 6, 7, 101, 102, 103, 105})
                 if (!l.vspom2(1, code)) bad.push_back("no track " + std::to_string(code));
             return join(bad);
         }},
        {"Мегион, Лангепас and Ингуягун as the duty officers and the loop walk them", [](const Line& l) {
             std::vector<std::string> bad;
             struct W { int s, k, v; };
             for (W x : {W{71, 1, 50}, W{50, 0, 111}, W{51, 3, 112}, W{51, 1, 78}, W{78, 1, 79}, W{70, 1, 71},
                         W{70, 8, 288}, W{79, 9, 289}, W{111, 1, 112}, W{112, 0, 113}, W{128, 3, 114},
                         W{128, 1, 136}, W{110, 8, 298}, W{137, 9, 299}, W{136, 1, 137},
                         W{323, 3, 24}, W{323, 4, 322}, W{323, 5, 321}, W{323, 1, 324}, W{324, 1, 325},
                         W{325, 1, 326}, W{321, 8, 609}})
                 if (l.sl(x.s, x.k) != x.v) bad.push_back(std::to_string(x.s) + " w" + std::to_string(x.k));
             for (int code : {1, 2, 3, 4, 6, 8})
                 if (!l.vspom2(3, code)) bad.push_back("Мегион track " + std::to_string(code));
             for (int code : {1, 2, 3, 4, 5, 6, 7})
                 if (!l.vspom2(5, code)) bad.push_back("Лангепас track " + std::to_string(code));
             if (l.vspom2(13, 1) != 322 || l.vspom2(13, 2) != 321) bad.push_back("Ингуягун tracks");
             return join(bad);
         }},
        {"the twelve throat records in the order the duty-officer rules address them", [](const Line& l) {
             // Compared row by row, since the rules find a throat by its position: inserting a
             // record in front shifts all the later ones. Records after the twelfth are not looked
             // at.
             const int want[12][3] = {{1, 1, 1}, {7, 0, 6}, {7, 0, 12}, {7, 1, 7}, {12, 0, 11}, {12, 1, 0},
                                      {1, 0, 0}, {1, 0, 0}, {3, 0, 2}, {3, 1, 3}, {5, 0, 4}, {5, 1, 5}};
             auto t = l.throats();
             if (t.size() < 12) return std::string("fewer than twelve throats");
             for (int i = 0; i < 12; ++i)
                 for (int k = 0; k < 3; ++k)
                     if (t[i][k] != want[i][k]) return "throat " + std::to_string(i);
             return std::string();
         }},
        {"switch-group slots 0 to 14 stand where their throats are", [](const Line& l) {
             std::set<int> groups;
             for (int s = 1; s < l.sectionCount(); ++s)
                 for (int k : {0, 3})
                     if (l.sl(s, k) >= 100 && l.sl(s, k) <= 199) groups.insert(l.sl(s, k) - 100);
             // Slots 0 to 14 must each occur in some switch word. Slot 15, word 115, is accepted
             // by the range rule but not required here.
             for (int g = 0; g <= 14; ++g)
                 if (!groups.count(g)) return "slot " + std::to_string(g) + " unused";
             return std::string();
         }},
        {"the signals the duty officers light go out behind the train", [](const Line& l) {
             std::set<int> paired;
             // In this block the lamp stands first and the section second, the reverse of the Sekz
             // pairs read further down.
             for (auto [lamp, sec] : l.pairs(Block::Zakr_Sv)) paired.insert(lamp);
             std::vector<std::string> bad;
             for (int lamp : {270, 271, 288, 289, 298, 299, 307, 308, 309, 311, 312, 344, 605, 606, 607, 608,
                              609, 610, 611, 612})
                 if (!paired.count(lamp)) bad.push_back(std::to_string(lamp));
             return join(bad);
         }},
        {"the graph bands: tracks station by station, shown rows, no hidden record last", [](const Line& l) {
             auto p = l.put();
             std::vector<std::string> bad;
             int prev = 0;
             std::map<int, int> shown;
             for (size_t i = 0; i < p.size(); ++i) {
                 // Equal numbers are fine, as a station has several tracks; only a step back to a
                 // lower station breaks the order.
                 if (p[i].station < prev) bad.push_back("station order");
                 prev = p[i].station;
                 if (p[i].use != 4) ++shown[p[i].station];
                 // The very last record is tested by its position first, so p[i + 1] is not read
                 // past the end.
                 bool lastOfStation = i + 1 == p.size() || p[i + 1].station != p[i].station;
                 if (lastOfStation && p[i].use == 4) bad.push_back("hidden record last at " + std::to_string(p[i].station));
             }
             for (int st = 1; st <= l.hdr(1); ++st)
                 if (!shown[st]) bad.push_back("no row for station " + std::to_string(st));
             return join(bad);
         }},
        {"the lamps: station-owned numbers, the range of the lamp list, no lamp used twice", [](const Line& l) {
             std::vector<std::string> bad;
             int kol = l.kolLamp();
             if (l.w(l.ind(Block::Graph_Lamp)) < 104) bad.push_back("placed lamps start below 104");
             // The bound is exclusive, so covering lamp 612 takes a total of at least 613.
             if (kol <= 612) bad.push_back("Kol_Lamp does not cover 612");
             std::map<int, std::string> owner;
             // Enters a lamp under its owner's name and complains if another name holds it
             // already. The same name may claim a lamp again: all signals are entered as "signal",
             // so lamp 612 shared by seven tracks is no clash, while a track lamp with the number
             // 612 would be.
             auto own = [&](int lamp, const std::string& who) {
                 if (lamp == 0) return;
                 if (lamp < 104 || lamp >= kol) bad.push_back(who + " lamp " + std::to_string(lamp));
                 auto [it, fresh] = owner.emplace(lamp, who);
                 if (!fresh && it->second != who) bad.push_back(std::to_string(lamp) + ": " + it->second + " and " + who);
             };
             for (auto [s, lamp] : l.pairs(Block::Sekz)) own(lamp, "section " + std::to_string(s));
             for (const auto& p : l.put())
                 for (int k = 0; k < p.count; ++k) own(p.lamp + k, "track " + std::to_string(p.sec));
             StrLayout sl = strLayout(l.d);
             BlockView sv(l.d, Block::Str);
             // The first three words of a switch record are section, switch and station. The rest,
             // as many as the layout's width leaves, are lamps.
             for (uint32_t p : sv.recordsToEnd(sl.width(), 3))
                 for (uint32_t k = 3; k < sl.width(); ++k) own(l.w(p + k), "switch " + std::to_string(l.w(p + 1)));
             for (int s = 1; s < l.sectionCount(); ++s)
                 for (int k : {8, 9}) own(l.sl(s, k), "signal");
             for (const auto& h : l.hauls()) {
                 std::string who = "haul " + std::to_string(h.first);
                 for (int lamp = h.lamp0; lamp <= h.lamp1; ++lamp) own(lamp, who);
                 // An arrow takes two lamps, its number and the next one. An arrow number of 0 is
                 // still reported, because the second lamp would then be 1, below 104.
                 for (int a : {h.arrow0, h.arrow1}) { own(a, who + " arrow"); own(a + 1, who + " arrow"); }
             }
             for (int st = 1; st <= l.hdr(1); ++st)
                 for (int k : {9, 10}) own(l.fragm(st, k), "permission " + std::to_string(st));
             return join(bad);
         }},
        {"the blinking list: at most 255 lamps, each once, signals or one-lamp sections", [](const Line& l) {
             auto m = l.mig();
             std::vector<std::string> bad;
             if (m.size() > 255) bad.push_back("too long");
             // `allowed` gathers the lamps of one-lamp sections and the signal words of all
             // sections, and `seen` finds repeats, as insert reports whether the number was new.
             std::set<int> seen, allowed;
             for (auto [s, lamp] : l.pairs(Block::Sekz)) allowed.insert(lamp);
             for (int s = 1; s < l.sectionCount(); ++s) { allowed.insert(l.sl(s, 8)); allowed.insert(l.sl(s, 9)); }
             for (int lamp : m) {
                 if (!seen.insert(lamp).second) bad.push_back("twice " + std::to_string(lamp));
                 if (!allowed.count(lamp)) bad.push_back("not a signal " + std::to_string(lamp));
             }
             return join(bad);
         }},
        {"the hauls: order, ends, block ranges and the branch", [](const Line& l) {
             auto h = l.hauls();
             std::vector<std::string> bad;
             // Once a record without sections has appeared, a later one with sections is an error,
             // so the real hauls stand together at the front.
             bool sawRest = false;
             for (const auto& x : h) {
                 if (x.first == 0) sawRest = true;
                 else if (sawRest) bad.push_back("a haul after a record without sections");
             }
             if (h.size() < 12) return std::string("fewer than 12 hauls");
             for (int n = 1; n <= 12; ++n) {
                 const auto& x = h[n - 1];
                 // Hauls 1 to 11 join station n to n + 1 along the main line. Haul 12 is the
                 // branch, from station 13 to station 7.
                 int wantL = n <= 11 ? n : 13, wantR = n <= 11 ? n + 1 : 7;
                 if (x.left != wantL || x.right != wantR) bad.push_back("ends of haul " + std::to_string(n));
                 if (x.lamp1 < x.lamp0 + 1) bad.push_back("haul " + std::to_string(n) + " has under two block sections");
                 // Checks each neighbouring pair in both directions, so it stops one short of the
                 // last section, whose way on leads into the station and is checked elsewhere.
                 for (int s = x.first; s < x.first + x.lamp1 - x.lamp0; ++s)
                     if (l.sl(s, 1) != s + 1 || l.sl(s + 1, 4) != s) bad.push_back("chain at " + std::to_string(s));
             }
             if (h[11].first + h[11].lamp1 - h[11].lamp0 != 350 || h[11].lamp1 != 464) bad.push_back("section 350 / lamp 464");
             // The array counts from 0: h[5] is haul 6, whose last section must be 182, h[6] is
             // haul 7, starting at 205, and h[10] is haul 11, ending at 299.
             if (h[5].first + h[5].lamp1 - h[5].lamp0 != 182 || h[6].first != 205 || h[10].first + h[10].lamp1 - h[10].lamp0 != 299)
                 bad.push_back("approach sections of Ульт-Ягун / Сургут");
             return join(bad);
         }},
        {"switch numbers: 1 to 99, within the header's count, switch 24 on the loop", [](const Line& l) {
             std::vector<std::string> bad;
             StrLayout sl = strLayout(l.d);
             BlockView sv(l.d, Block::Str);
             // The key is the section and the value its switch. A section without a record reads
             // as 0, which then differs from any real switch number.
             std::map<int, int> secOfSwitch;
             for (uint32_t p : sv.recordsToEnd(sl.width(), 3)) {
                 int sec = l.w(p), sw = l.w(p + 1);
                 if (sw < 1 || sw > 99 || sw > l.hdr(2)) bad.push_back("switch " + std::to_string(sw));
                 secOfSwitch[sec] = sw;
             }
             if (secOfSwitch[323] != 24) bad.push_back("switch 24");
             for (int s = 1; s < l.sectionCount(); ++s)
                 for (int k : {0, 3}) {
                     int sw = l.sl(s, k);
                     // Group words of 100 and more are left out, since a group end has no single
                     // switch to compare.
                     if (sw > 0 && sw < 100 && secOfSwitch[s] != sw) bad.push_back("section " + std::to_string(s) + " without its switch record");
                 }
             return join(bad);
         }},
        {"coupled switch sections are switch sections of one station", [](const Line& l) {
             std::vector<std::string> bad;
             StrLayout sl = strLayout(l.d);
             std::map<int, int> stationOf;
             // Words 0 and 2 of the switch record are the section and its station. A section
             // missing from this map is not a switch section at all.
             for (uint32_t p : BlockView(l.d, Block::Str).recordsToEnd(sl.width(), 3)) stationOf[l.w(p)] = l.w(p + 2);
             BlockView g(l.d, Block::Gr_Str);
             int n = 0;
             for (uint32_t p : g.recordsToEnd(4)) {
                 ++n;
                 // Kinds up to 3 couple two sections, higher ones three. The sections follow the
                 // kind word, and each is compared with the station of the first.
                 int kind = l.w(p), count = kind <= 3 ? 2 : 3;
                 if (kind > 6) bad.push_back("kind " + std::to_string(kind));
                 for (int k = 1; k <= count; ++k)
                     if (!stationOf.count(l.w(p + k)) || stationOf[l.w(p + k)] != stationOf[l.w(p + 1)])
                         bad.push_back("section " + std::to_string(l.w(p + k)));
             }
             if (n == 0) bad.push_back("no coupled sections on the line");
             return join(bad);
         }},
        {"the approach queues the built-in rules address by position", [](const Line& l) {
             auto q = l.queues();
             if (q.size() < 6) return std::string("fewer than six queues");
             // The rules pick queues by index: 0 and 1 belong to station 1, 3 to station 12 and 5
             // to station 13. Reordering the records would hand a rule the wrong approach.
             if (q[0][0] != 1 || q[1][0] != 1 || q[3][0] != 12 || q[3][1] != 0 || q[5][0] != 13 || q[5][1] != 1)
                 return std::string("queue positions");
             for (uint32_t p : planFormRecords(l.d))
                 if (l.w(p + 2) >= q.size()) return "plan record of " + std::to_string(l.w(p + 1)) + " names no queue";
             return std::string();
         }},
        {"the plan feeds every queue and its passenger trains use every running rule", [](const Line& l) {
             std::vector<std::string> bad;
             const size_t queues = l.queues().size();
             // The first four words of a thread are its train numbers. All are gathered, so a
             // passenger train may be named in any of the four places.
             std::set<int> fed, periodicities, numbers, parents, threads;
             bool exceptions = false, overNewYear = false;
             for (Block b : {Block::Graf_Pass_Ch, Block::Graf_Pass_N})
                 for (const ThreadRecord& t : timetableThreads(l.d, b))
                     for (uint32_t k = 0; k < 4; ++k) threads.insert(l.w(t.pos + k));
             for (uint32_t p : planFormRecords(l.d)) {
                 const int nom = l.w(p + 1);
                 numbers.insert(nom);
                 fed.insert(l.w(p + 2));
                 if (l.w(p + 3) != 0) parents.insert(l.w(p + 3));
                 // Passenger numbers are those below 1000 and 6001 to 7499; other trains need no
                 // thread and do not count towards the running rules.
                 const bool passenger = nom < 1000 || (nom >= 6001 && nom <= 7499);
                 if (!passenger) continue;
                 if (!threads.count(nom)) bad.push_back(std::to_string(nom) + " has no thread");
                 periodicities.insert(l.w(p + 9));
                 if ((l.w(p + 9) == 1 || l.w(p + 9) == 2) && l.w(p + 10) > 0) exceptions = true;
                 const int from = l.w(p + 7), to = l.w(p + 8);
                 // Dates are stored as day * 100 + month and are turned round for comparing. From
                 // 1512 (15 December) to 1001 (10 January) becomes 1215 > 110, so the range runs
                 // over the New Year.
                 if (from && to && (from % 100) * 100 + from / 100 > (to % 100) * 100 + to / 100) overNewYear = true;
             }
             // The sizes can be compared because the queue rule has already tied each index to an
             // existing queue; equal sizes then mean that none is left without trains.
             if (fed.size() != queues) bad.push_back("a queue without plan trains");
             if (periodicities != std::set<int>{0, 1, 2, 3, 4}) bad.push_back("running rules");
             if (!exceptions) bad.push_back("no exceptions");
             if (!overNewYear) bad.push_back("no range over the New Year");
             // Checked after the loop, as a train may name one that stands later in the plan.
             for (int parent : parents)
                 if (!numbers.count(parent)) bad.push_back("turnover of " + std::to_string(parent) + ", not in the plan");
             return join(bad);
         }},
        {"numbering ranges stay inside their kind", [](const Line& l) {
             auto kind = [](int n) { return (n < 1000 || (n >= 6001 && n <= 7499)) ? 2 : (n >= 4001 && n <= 4999) ? 4 : 1; };
             uint32_t p = l.ind(Block::Num_Poezd);
             for (int i = 0; i < 4; ++i) {
                 int lo = l.w(p + 2 * i), hi = l.w(p + 2 * i + 1);
                 int want = i < 2 ? 1 : 4;
                 // Pairs 0 and 1 must be of kind 1, pairs 2 and 3 of kind 4. hi + 10 has to be of
                 // the same kind too, so the highest hi for kind 4 is 4989. The low number is even
                 // in pairs 0 and 2 and odd in pairs 1 and 3.
                 if (hi < lo || kind(lo) != want || kind(hi + 10) != want || lo % 2 != i % 2)
                     return "pair " + std::to_string(i);
             }
             return std::string();
         }},
        {"timetable threads: directions, the loop only at the ends, and what the graphs show", [](const Line& l) {
             std::vector<std::string> bad;
             // These flags do not mark errors: they record that the demo data contains each case
             // the graphs have to draw, and a missing one is reported at the end.
             bool runMidnight = false, stopMidnight = false, below950 = false, above950 = false, multi = false;
             std::set<int> bands;
             for (Block b : {Block::Graf_Pass_Ch, Block::Graf_Pass_N, Block::Graf_Gruz_Ch, Block::Graf_Gruz_N}) {
                 bool even = b == Block::Graf_Pass_Ch || b == Block::Graf_Gruz_Ch;
                 for (const ThreadRecord& t : timetableThreads(l.d, b)) {
                     int num = l.w(t.pos);
                     if ((num % 2 == 0) != even) bad.push_back(std::to_string(num) + " parity");
                     if (l.w(t.pos + 1)) multi = true;
                     if (b == Block::Graf_Pass_Ch || b == Block::Graf_Pass_N) (num > 950 ? above950 : below950) = true;
                     else bands.insert(num <= 3000 ? 0 : num <= 5100 ? 1 : 2);
                     int prevSt = 0, prevT = -1;
                     for (uint32_t k = 0; k < t.tripleCount; ++k) {
                         uint32_t q = t.firstTriple + 3 * k;
                         int st = l.w(q), arr = l.w(q + 1), dep = l.w(q + 2);
                         // Station 13 lies on the branch, outside the numbering along the main
                         // line, so it may only be the first or last stop of a thread.
                         if (st == 13 && k != 0 && k + 1 != t.tripleCount) bad.push_back(std::to_string(num) + " loop inside");
                         // Even trains run towards lower station numbers and odd ones towards
                         // higher. A step to or from station 13 is not compared, for the same
                         // reason.
                         if (prevSt && st != 13 && prevSt != 13 && (even ? st >= prevSt : st <= prevSt))
                             bad.push_back(std::to_string(num) + " direction");
                         // Times are stored as hours * 100 + minutes: 1435 becomes 14 * 60 + 35 =
                         // 875. An arrival of 0 means none is given, and the departure is used
                         // instead, so an arrival at exactly midnight cannot be told from a
                         // missing one.
                         int dd = dep / 100 * 60 + dep % 100, a = arr ? arr / 100 * 60 + arr % 100 : dd;
                         if (arr && (arr % 100 > 59 || arr / 100 > 23)) bad.push_back(std::to_string(num) + " time");
                         // Times hold no date, so arriving earlier than the last departure means
                         // that midnight was passed on the way. A departure before its own arrival
                         // means that it passed during the stop.
                         if (prevT >= 0 && a < prevT) runMidnight = true;
                         if (arr && dd < a) stopMidnight = true;
                         prevT = dd;
                         prevSt = st;
                     }
                     if (t.tripleCount == 2 && l.w(t.firstTriple) == 13) bad.push_back(std::to_string(num) + " from the loop to its end only");
                     // Word 4 of the thread names its end station and must agree with the station
                     // of the last stop.
                     if (l.w(t.firstTriple + 3 * (t.tripleCount - 1)) != l.w(t.pos + 4)) bad.push_back(std::to_string(num) + " end");
                 }
             }
             if (!runMidnight) bad.push_back("no run across midnight");
             if (!stopMidnight) bad.push_back("no stop across midnight");
             if (!below950 || !above950) bad.push_back("passenger numbers on one side of 950");
             if (bands.size() != 3) bad.push_back("freight colour bands");
             if (!multi) bad.push_back("no multi-number label");
             return join(bad);
         }},
        {"staffed stations report and take exit permissions, the others show a lamp strip", [](const Line& l) {
             std::vector<std::string> bad;
             for (int st = 1; st <= l.hdr(1); ++st) {
                 // Station 13 is not in this list, although it is among the stations that may have
                 // no routes of their own.
                 bool staffed = st == 1 || st == 3 || st == 5 || st == 7 || st == 12;
                 if (l.fragm(st, 6) != (staffed ? 1 : 0)) bad.push_back(std::to_string(st));
             }
             if (!l.fragm(1, 10) || !l.fragm(12, 9) || !l.fragm(7, 9) || !l.fragm(3, 9) || !l.fragm(5, 10))
                 bad.push_back("permission lamps");
             return join(bad);
         }},
        {"every view keeps its fragments apart, on the scheme and off the console buttons", [](const Line& l) {
             std::vector<std::string> bad;
             // The block's first word is the number of views, which are counted from 1.
             uint32_t v = l.ind(Block::Graph_Vid);
             int S = l.w(v);
             bool full = false;
             for (int view = 1; view <= S; ++view) {
                 ViewSize sz = graphVidSize(l.d, view);
                 if (sz.width == 1920 && sz.height == 1080) full = true;
                 struct R { int x0, y0, x1, y1; };
                 std::vector<R> rs;
                 for (int k = 0; k < l.hdr(1); ++k) {
                     // The placement takes the station counted from 0, while fragm() counts from
                     // 1, hence st = k + 1.
                     ViewPlacement p = graphVidPlacement(l.d, k, view);
                     int st = k + 1;
                     // The placement says where the reference point goes, so the whole box moves
                     // by the difference. A box from 10 to 50 with its reference at 10, placed at
                     // 300, covers 300 to 340.
                     int dx = p.x - l.fragm(st, 4), dy = p.y - l.fragm(st, 5);
                     R r{l.fragm(st, 0) + dx, l.fragm(st, 1) + dy, l.fragm(st, 2) + dx, l.fragm(st, 3) + dy};
                     // The scheme is one row lower than the view, so the lowest usable row is
                     // height - 2. Corners are inclusive.
                     if (r.x0 < 0 || r.y0 < 0 || r.x1 >= sz.width || r.y1 >= sz.height - 1) bad.push_back("off the scheme " + std::to_string(st));
                     // The console buttons take columns 90 to 774 of the bottom 90 rows.
                     if (r.x1 >= 90 && r.x0 <= 774 && r.y1 >= sz.height - 90) bad.push_back("on the buttons " + std::to_string(st));
                     for (const R& o : rs)
                         if (!(r.x1 < o.x0 || o.x1 < r.x0 || r.y1 < o.y0 || o.y1 < r.y0)) bad.push_back("overlap " + std::to_string(st));
                     // Added after the comparison, so a fragment meets just the earlier ones and
                     // each pair is tested once.
                     rs.push_back(r);
                 }
             }
             if (!full) bad.push_back("no 1920 x 1080 view");
             if (S < 2) bad.push_back("one view only");
             return join(bad);
         }},
    };
    return r;
}

TEST(DemoLine, ReadsWithoutAMessage)
{
    const Line& l = demo();
    EXPECT_EQ(l.flag, 0);
    EXPECT_TRUE(l.boxes.empty()) << join(l.boxes);
    EXPECT_EQ(l.d.Kod_Uchastka, 1);
}

TEST(DemoLine, KeepsTheRulesOfTheBuiltInLine)
{
    const Line& l = demo();
    // The rules read blocks by position, so they are not run on data that the reader refused.
    ASSERT_EQ(l.flag, 0);
    for (const Rule& r : rules()) {
        std::string err;
        // A rule can throw on broken data, for instance when the plan has no end mark. Caught
        // here, it counts as the failure of that one rule, and the others still run.
        try {
            err = r.check(l);
        } catch (const std::exception& e) {
            err = std::string("exception: ") + e.what();
        }
        EXPECT_EQ(err, "") << "rule: " << r.protects;
    }
}

#ifdef VORN_HAVE_STARTUP
TEST(DemoLine, LoadsAsTheProgramStartsWithoutAMessage)
{
    // The loading half of the main window's creation, in a working folder filled from data/.
    namespace fs = std::filesystem;
    // The process number keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("vorn_demo_line_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process number may have left behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // As the target folder exists already, the content of data/ lands directly in it, without a
    // data folder in between.
    fs::copy(fs::path(VORN_SOURCE_DIR) / "data", dir, fs::copy_options::recursive);
    platform::RecordingMessageBoxes rec;
    platform::ScopedMessageBoxes guard(rec);
    auto w = std::make_unique<World>();
    EXPECT_TRUE(checkRequiredFiles(dir.string()));
    EXPECT_TRUE(loadLine(*w, dir.string()));
    EXPECT_EQ(w->Flag_Oshibki_Dannyh, 0);
    EXPECT_TRUE(rec.shown.empty()) << join(rec.texts());
    // The checks above are EXPECT and not ASSERT, so a failed one still gets here and the folder
    // is removed.
    fs::remove_all(dir);
}
#endif

#ifdef VORN_HAVE_COMPOSE
// The layout constructor's measurement of a lamp at a point of the scheme: the box of the area of the
// point's lamp colour, each scan looking within 20 pixels of the point on the other axis.
struct Measured { int x = 0, y = 0, code = 0; bool rect = false; };
Measured measureLamp(const platform::IndexedImage& img, int x, int y)
{
    // The colour under the point decides what is measured. A point on another colour gives the
    // empty result, whose code 0 matches no lamp.
    int v = img.pixel(x, y);
    if (v != 3 && v != 6 && v != 9 && v != 12) return {};
    std::vector<std::pair<int, int>> todo{{x, y}}, area;
    // Points are marked as seen when they are queued, not when they are taken out, so none enters
    // the area twice and its size can be compared with the box. Neighbours across a corner do not
    // count as joined.
    std::set<std::pair<int, int>> seen{{x, y}};
    while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        area.emplace_back(px, py);
        for (auto [qx, qy] : {std::pair{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}})
            if (img.pixel(qx, qy) == v && seen.insert({qx, qy}).second) todo.emplace_back(qx, qy);
    }
    int l = x, r = x, t = y, b = y;
    for (auto [px, py] : area) {
        if (std::abs(py - y) <= 20) { l = std::min(l, px); r = std::max(r, px); }
        if (std::abs(px - x) <= 20) { t = std::min(t, py); b = std::max(b, py); }
    }
    int w = r - l + 1, h = b - t + 1;
    // A lamp up to 3 high is coded by its width, one 3 wide as 200 + height, the rest as 100 +
    // height: 12 x 3 gives 12, 3 x 12 gives 212 and 5 x 5 gives 105. `rect` holds when the area
    // fills its box, so a notch or a touching line of the same colour fails.
    Measured m{l, t, h <= 3 ? w : (w == 3 ? 200 + h : 100 + h), static_cast<int>(area.size()) == w * h};
    return m;
}

TEST(DemoLine, EveryLampMeasuresWhereTheDataPutsItOnBothViews)
{
    // The program's own composition of the shipped bitmaps: no haul fails its placement (no red
    // line), the strip of the console buttons stays empty, and every lamp of the lamp table measures
    // with the box and size code the table gives, as the layout constructor's check measures them.
    const Line& l = demo();
    platform::IndexedImage zagr, sprites;
    ASSERT_TRUE(zagr.loadFile(kDataPath.substr(0, kDataPath.size() - 8) + "Vorn.bmp"));
    ASSERT_TRUE(sprites.loadFile(std::string(VORN_SOURCE_DIR) + "/src/diagram/resources/Sprites.bmp"));
    int first = l.w(l.ind(Block::Graph_Lamp));
    int S = l.w(l.ind(Block::Graph_Vid));
    for (int view = 1; view <= S; ++view)
        for (bool allPoints : {false, true}) {
            ViewSize sz = graphVidSize(l.d, view);
            platform::IndexedImage scheme(sz.width, sz.height - 1, 16, 0);
            // Indexed by lamp number, so it needs kolLamp() entries even though the numbers below
            // `first` are not counted as placed.
            std::vector<KoordLamp> koord(static_cast<size_t>(l.kolLamp()));
            SchemeCanvas c{scheme, zagr, sprites, koord};
            composeScheme(l.d, view, allPoints, c);
            std::vector<std::string> bad;
            // Setting y to the height ends the outer loop together with the break, so the first
            // red pixel is reported and not thousands of them.
            for (int y = 0; y < scheme.height(); ++y)
                for (int x = 0; x < scheme.width(); ++x)
                    if (scheme.pixel(x, y) == 9) { bad.push_back("red at " + std::to_string(x) + "," + std::to_string(y)); y = scheme.height(); break; }
            // The strip must have colour 1 throughout, over the same columns and rows that the
            // fragment rule keeps free.
            for (int y = scheme.height() - 90; y < scheme.height(); ++y)
                for (int x = 90; x <= 774; ++x)
                    if (scheme.pixel(x, y) != 1) { bad.push_back("drawing under the buttons"); y = scheme.height(); break; }
            for (int n = 0; n < l.kolLamp(); ++n) {
                const KoordLamp& k = koord[static_cast<size_t>(n)];
                // Lamps that this view does not show have no place to measure, and codes 46 to 99
                // are left out of the comparison.
                if (!k.placed() || (k.code >= 46 && k.code <= 99)) continue;
                // The probe has to land inside the lamp. The table gives the top left corner, and
                // for codes from 100 on one column in is the middle of a lamp 3 wide.
                Measured m = measureLamp(scheme, k.x + (k.code < 100 ? 2 : 1), k.y + 2);
                if (m.x != k.x || m.y != k.y || m.code != k.code || !m.rect)
                    bad.push_back("lamp " + std::to_string(n));
            }
            int placed = 0;
            for (int n = first; n < l.kolLamp(); ++n) placed += koord[static_cast<size_t>(n)].placed();
            // Lamps without a place are skipped above, so a composition that placed nothing would
            // pass the comparison; this count prevents that.
            EXPECT_GT(placed, 500);
            EXPECT_EQ(join(bad), "") << "view " << view << (allPoints ? " with all block points" : "");
        }
}
#endif

}  // namespace
}  // namespace vorn
