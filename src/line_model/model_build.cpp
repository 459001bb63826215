/*
 * Turns the blocks of the data file into the model's lists in a fixed order, then goes through the
 * blocks again to check the numbers used as indices. The first failed step ends the work with
 * false, and the lists built up to then stay in the model. Later steps lean on earlier ones: stop
 * points are written into the station records added before them, and the reference checks need the
 * lamp and section counts to be set. Those checks read the words of the file itself, because many
 * model fields hold only the low byte of a word.
 */
#include "line_model/model_build.h"

#include "line_model/builtin_line.h"
#include "line_model/builtin_line_checks.h"
#include "line_model/data_blocks.h"
#include "platform/errors.h"

namespace vorn {
namespace {

// Narrows without a sign of loss: 258 becomes 2. The range checks must therefore look at the word
// in the file, since the model's byte would pass as a valid number.
uint8_t lowByte(uint16_t w) { return static_cast<uint8_t>(w & 0xFF); }

// Records of Data_Graph_Peregon, every record counted (haul n is the n-th record).
std::vector<uint32_t> peregonRecords(const DataFile& d)
{
    return BlockView(d, Block::Graph_Peregon).recordsToEnd(12, 0, true);
}

// Section 0 passes too; with Kol_Sekz = 317 the accepted numbers are 0 to 316.
bool isSection(const Model& m, uint32_t s) { return s < static_cast<uint32_t>(m.Kol_Sekz); }
// 0 is also the word for no lamp.
bool isLampOrNone(const Model& m, uint32_t l) { return l == 0 || l < static_cast<uint32_t>(m.Kol_Lamp); }
// Numbers start at 1, and the limit of 255 is there because the model keeps them in a byte.
bool isStation(const DataFile& d, uint32_t st) { return st >= 1 && st <= headerNSt(d) && st <= 255; }
bool isSwitch(const DataFile& d, uint32_t n) { return n >= 1 && n <= headerKolStrel(d) && n <= 255; }

// The switch word of an end of a section: 0 none, 1..99 and from 200 on a switch of the list,
// 100..115 a group of `Gorl_Put` (the groups 16..99 beyond it are refused).
bool validSwitchWord(const DataFile& d, uint16_t w)
{
    if (w == 0) return true;
    // The group range is settled before the switch list is asked. With 120 switches in the list,
    // word 117 would otherwise pass as switch 117, although 100 to 199 is kept for groups.
    if (w >= kFirstGroupWord && w < kFirstSwitchWordAfterGroups) return w < kFirstGroupWord + kGorlPut;
    return isSwitch(d, w);
}

// The built-in line's throats the model itself relies on: positions 0..7, at stations 1, 7 and 12.
constexpr size_t kBuiltInThroatsAtBuild = 8;

}  // namespace

bool buildModel(const DataFile& d, Model& m, uint8_t& flag)
{
    // A rebuild (the layout constructor's) starts afresh but keeps the constructor's mode.
    const bool constructorOpen = m.constructorOpen;
    m = Model{};
    m.constructorOpen = constructorOpen;
    const int stationCount = headerNSt(d);

    // 1. The lamp list.
    if (!checkedLoad(Block::Graph_Lamp, flag, [&] {
            BlockView b(d, Block::Graph_Lamp);
            // The lamp count is the sum of the first two words. Since 0 means no lamp, a count of
            // 312 leaves lamps 1 to 311.
            m.Kol_Lamp = b.word(0) + b.word(1);
            m.Lamp.reset(m.Kol_Lamp);
            return true;
        }))
        return false;

    // 2. The stations: voice and hauls from Data_Stanz, the permission lamps from Data_Graph_Fragm.
    if (!checkStanzFormat(d, flag)) return false;
    // Stations are added in file order, so that GetItem(k) finds station k when the stop points
    // are loaded.
    m.Stanz.reset(0);
    {
        BlockView b(d, Block::Stanz);
        uint32_t pos = b.begin();
        for (int k = 0; k < stationCount; ++k) {
            TRec_Stanzii st;
            st.golos_dsp = lowByte(b.at(pos));
            const uint16_t n = b.at(pos + 1);
            for (uint32_t i = 0; i < n; ++i) st.spis_pereg.push_back(lowByte(b.at(pos + 2 + i)));
            if (!checkedLoad(Block::Graph_Fragm, flag, [&] {
                    // The lamp is word 6 of the station's 12-word record: for k = 2 that is word
                    // 12 * 2 + 6 = 30.
                    st.razr_lamp = lowByte(BlockView(d, Block::Graph_Fragm).word(12u * k + 6));
                    return true;
                }))
                return false;
            m.Stanz.add(std::move(st));
            // A record is the voice, the haul count n and then n hauls, so its length varies and
            // the position has to be carried along. With n = 3 the next station starts 5 words
            // further on.
            pos += n + 2u;
        }
    }

    // 3. Stop points and dwell bases.
    if (!checkOstLokOrder(d, flag)) return false;
    if (!checkedLoad(Block::Ost_Lok, flag, [&] {
            BlockView b(d, Block::Ost_Lok);
            for (int k = 1; k <= stationCount; ++k) {
                const uint32_t o = 6u * (k - 1);
                TRec_Stanzii& st = m.Stanz.GetItem(k);
                // Each stop point is stored as two words, thousands and rest: 12 and 345 give
                // 12345.
                st.ost_lok0 = b.word(o) * 1000 + b.word(o + 1);
                st.ost_lok1 = b.word(o + 2) * 1000 + b.word(o + 3);
                st.stoy_pass = lowByte(b.word(o + 4));
                st.stoy_gruz = lowByte(b.word(o + 5));
            }
            return true;
        }))
        return false;

    // 4. The throats.
    if (!checkGorlStanzFormat(d, flag)) return false;
    {
        BlockView b(d, Block::Gorl_Stanz);
        // The throats keep the order of the file. On the built-in line checkModelReferences
        // compares the first eight with builtin::kThroats by position.
        for (uint32_t p : b.recordsToEnd(3, 0, true)) {
            TRec_Zadan_DSP z;
            z.stanz = lowByte(b.at(p));
            z.napr_gorl = lowByte(b.at(p + 1));
            z.pereg = lowByte(b.at(p + 2));
            m.Zadan_DSP.add(z);
        }
    }

    // 5. The switches.
    m.Strel.reset(headerKolStrel(d));

    // 6. The switch sections.
    if (!checkStrFormat(d, flag)) return false;
    {
        BlockView b(d, Block::Str);
        const StrLayout L = strLayout(d);
        for (uint32_t p : b.recordsToEnd(L.width(), 3, true)) {
            TRec_Data_Str r;
            r.sekz = b.at(p);
            r.strel = lowByte(b.at(p + 1));
            r.stanz = lowByte(b.at(p + 2));
            uint32_t q = p + 3;
            // All three calls share q, so their order is the order of the lamp lists in the
            // record: with L.A = 2, lamp_plus begins at p + 5. An empty slot is left out of the
            // list but still moves q on.
            auto lamps = [&](uint16_t count, std::vector<uint16_t>& out) {
                for (uint16_t i = 0; i < count; ++i, ++q)
                    if (uint16_t l = b.at(q); l != 0) out.push_back(l);
            };
            lamps(L.A, r.lamp_vsegda);
            lamps(L.B, r.lamp_plus);
            lamps(L.C, r.lamp_minus);
            m.Mas_Data_Str.push_back(std::move(r));
        }
    }

    // 7. The switch groups.
    if (!checkGrStrFormat(d, flag)) return false;
    {
        BlockView b(d, Block::Gr_Str);
        // The first word is narrowed to a byte, but the three sections are passed as whole words,
        // because section numbers go beyond 255.
        for (uint32_t p : b.recordsToEnd(4, 0, true))
            m.Mas_Gr_Str.push_back({lowByte(b.at(p)), b.at(p + 1), b.at(p + 2), b.at(p + 3)});
    }

    // 8. The sections.
    m.Kol_Sekz = headerKolSekz(d);
    m.Sekzii.reset(m.Kol_Sekz);

    // 9. The hauls: one record per Data_Graph_Peregon record with a first block section.
    m.Pereg.reset(0);
    if (!checkedLoad(Block::Graph_Peregon, flag, [&] {
            BlockView b(d, Block::Graph_Peregon);
            // Only records with a non-zero word 11 get a list entry, so the n-th entry matches
            // record n only while the records without one stand at the end. checkModelReferences
            // refuses any other order.
            for (uint32_t p : peregonRecords(d))
                if (b.at(p + 11) != 0) m.Pereg.add({});
            return true;
        }))
        return false;

    // 10. The approach queues.
    if (!checkPodhodFormFormat(d, flag)) return false;
    {
        BlockView b(d, Block::Podhod_Form);
        // The order matters: a waiting train names its queue by its position in Ocheredi, counted
        // from 0.
        for (uint32_t p : b.recordsToEnd(4, 0, true)) {
            TOchered_Form q;
            q.stanz = lowByte(b.at(p));
            q.napr = lowByte(b.at(p + 1));
            q.sekz_vhoda = b.at(p + 2);
            q.vid_spravki = lowByte(b.at(p + 3));
            m.Ocheredi.push_back(std::move(q));
        }
    }

    // 11. The blinkable lamps.
    if (!checkedLoad(Block::Mig_Lamp, flag, [&] {
            m.Kol_Mig_Lamp = static_cast<int32_t>(BlockView(d, Block::Mig_Lamp).wordsToEnd().size());
            return true;
        }))
        return false;

    // 12. The auxiliary arrays; the train list starts empty.
    m.Zagolovok_Sohr.fill(0);
    // One state per blinkable lamp, so the lamp count of step 11 must be known by now.
    m.Mig_Sost.assign(static_cast<size_t>(m.Kol_Mig_Lamp), 0);
    m.Spis_Komand.clear();
    m.Spis_Marsh.clear();
    m.Gorl_Put.fill(0);
    m.Poezd.clear();

    // The built-in line is checked only after the references hold.
    return checkModelReferences(d, m, flag) && checkBuiltInLine(d, m, flag);
}

// Takes just two things from the model, Kol_Lamp and Kol_Sekz; both must be set before the call.
// Everything else is read from the file, and the first bad number ends the check.
bool checkModelReferences(const DataFile& d, const Model& m, uint8_t& flag)
{
    const int stationCount = headerNSt(d);
    uint32_t haulRecordCount = 0;

    // Hauls: every record counts for the numbering, so the records without block sections (no haul
    // record) must come after all hauls.
    if (!checkedLoad(Block::Graph_Peregon, flag, [&] {
            BlockView b(d, Block::Graph_Peregon);
            // Once a record without a first block section is met, no haul may follow. Words 11 of
            // 5, 7, 0 are accepted, 5, 0, 7 are refused.
            bool tail = false;
            for (uint32_t p : peregonRecords(d)) {
                ++haulRecordCount;
                if (b.at(p + 11) == 0) tail = true;
                else if (tail) return false;
            }
            return true;
        }))
        return false;
    // 0 passes here. The station lists refuse it with a test of their own, while a throat may
    // carry it.
    const auto isHaul = [&](uint32_t n) { return n <= haulRecordCount && n <= 255; };

    if (!checkedLoad(Block::Stanz, flag, [&] {
            BlockView b(d, Block::Stanz);
            uint32_t pos = b.begin();
            for (int k = 0; k < stationCount; ++k) {
                const uint16_t n = b.at(pos + 1);
                for (uint32_t i = 0; i < n; ++i)
                    if (uint16_t h = b.at(pos + 2 + i); h == 0 || !isHaul(h)) return false;
                pos += n + 2u;
            }
            return true;
        }))
        return false;

    if (!checkedLoad(Block::Gorl_Stanz, flag, [&] {
            BlockView b(d, Block::Gorl_Stanz);
            const auto recs = b.recordsToEnd(3, 0, true);
            for (uint32_t p : recs)
                if (!isStation(d, b.at(p)) || !isHaul(b.at(p + 2))) return false;
            // Only the first eight throats are tied to fixed stations; further ones need no more
            // than valid numbers.
            if (d.Kod_Uchastka == 1) {
                if (recs.size() < kBuiltInThroatsAtBuild) return false;
                for (size_t i = 0; i < kBuiltInThroatsAtBuild; ++i)
                    if (b.at(recs[i]) != builtin::kThroats[i].station) return false;
            }
            return true;
        }))
        return false;

    if (!checkedLoad(Block::Str, flag, [&] {
            BlockView b(d, Block::Str);
            const StrLayout L = strLayout(d);
            for (uint32_t p : b.recordsToEnd(L.width(), 3, true)) {
                if (!isSection(m, b.at(p)) || !isSwitch(d, b.at(p + 1)) || !isStation(d, b.at(p + 2))) return false;
                // Words 3 up to the record's width are lamp slots, and an unused slot holds 0.
                for (uint32_t k = 3; k < L.width(); ++k)
                    if (!isLampOrNone(m, b.at(p + k))) return false;
            }
            return true;
        }))
        return false;

    if (!checkedLoad(Block::Gr_Str, flag, [&] {
            BlockView b(d, Block::Gr_Str);
            for (uint32_t p : b.recordsToEnd(4, 0, true))
                for (uint32_t k = 1; k <= 3; ++k)
                    if (!isSection(m, b.at(p + k))) return false;
            return true;
        }))
        return false;

    // The topology: one record of 13 words for every section 1 .. Kol_Sekz - 1.
    if (!checkedLoad(Block::Sl_Sekz, flag, [&] {
            BlockView b(d, Block::Sl_Sekz);
            for (int s = 1; s < m.Kol_Sekz; ++s) {
                // Section 0 has no record, so section 5 starts at word 13 * 4 = 52. Words 0 and 3
                // are switch words, 1, 2, 4 and 5 sections, 6 and 7 lengths, 8 and 9 lamps.
                const uint32_t o = 13u * (s - 1);
                auto w = [&](uint32_t k) { return b.word(o + k); };
                if (!validSwitchWord(d, w(0)) || !validSwitchWord(d, w(3))) return false;
                for (uint32_t k : {1u, 2u, 4u, 5u})
                    if (!isSection(m, w(k))) return false;
                // A length of 6553 gives 65530 decimetres, which fits 16 bits; 6554 would give
                // 65540 and wrap.
                if (w(6) > kMaxSectionLength || w(7) > kMaxSectionLength) return false;
                if (!isLampOrNone(m, w(8)) || !isLampOrNone(m, w(9))) return false;
            }
            // The junction rules of the built-in line name sections up to 316.
            return d.Kod_Uchastka != 1 || m.Kol_Sekz > 316;
        }))
        return false;

    if (!checkedLoad(Block::Put, flag, [&] {
            BlockView b(d, Block::Put);
            for (uint32_t p : b.recordsToEnd(7, 0, true)) {
                if (!isSection(m, b.at(p))) return false;
                // The sum is formed in 32 bits, so two large words cannot wrap past the limit.
                // With 300 lamps, first = 290 and n = 10 end at lamp 299 and pass, n = 11 is
                // refused. With n = 0 the first lamp is not looked at.
                const uint32_t first = b.at(p + 1), n = b.at(p + 2);
                if (n > 0 && first + n > static_cast<uint32_t>(m.Kol_Lamp)) return false;
            }
            return true;
        }))
        return false;

    if (!checkedLoad(Block::Podhod_Form, flag, [&] {
            BlockView b(d, Block::Podhod_Form);
            for (uint32_t p : b.recordsToEnd(4, 0, true))
                if (!isSection(m, b.at(p + 2))) return false;
            return true;
        }))
        return false;

    if (!checkedLoad(Block::Mig_Lamp, flag, [&] {
            for (uint16_t l : BlockView(d, Block::Mig_Lamp).wordsToEnd())
                if (!isLampOrNone(m, l)) return false;
            return true;
        }))
        return false;

    // The signals of station 7 that the built-in rules read.
    if (d.Kod_Uchastka == 1 && m.Kol_Lamp <= 311) {
        reportBlockFormat(Block::Graph_Lamp, flag);
        return false;
    }
    return true;
}

}  // namespace vorn
