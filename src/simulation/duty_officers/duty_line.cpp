/*
 * Looks up numbers of the line in fixed-size records and throws a DataError for one that fails its
 * checks. Hauls, stations and sections count from 1, so record offsets use the number minus 1.
 * clearTask and setGroup are the writers, changing a throat record and the switch-group memory.
 */
#include "simulation/duty_officers/duty_line.h"

#include "line_model/data_blocks.h"
#include "simulation/world.h"
#include "platform/errors.h"

namespace vorn {

HaulRecord haulRecord(World& w, int n)
{
    const BlockView b(w.data, Block::Graph_Peregon);
    const uint32_t count = b.recordCountToEnd(12);
    if (n < 1 || uint32_t(n) > count)
        throw DataError("Data_Graph_Peregon: нет перегона " + std::to_string(n));
    const uint32_t pos = b.begin() + 12u * uint32_t(n - 1);
    const int w9 = b.at(pos + 9), w10 = b.at(pos + 10), w11 = b.at(pos + 11);
    if (w11 == 0 || w10 < w9)
        throw DataError("Data_Graph_Peregon: у перегона " + std::to_string(n) + " неверны блок-участки");
    HaulRecord r;
    r.arrowCh = b.at(pos + 7);
    r.arrowN = b.at(pos + 8);
    r.firstBlock = w11;
    // Block lamps 20 to 23 with first section 5 give sections 5 to 8; equal lamps mean a single
    // section.
    r.lastBlock = w11 + w10 - w9;
    return r;
}

int permissionLamp(World& w, int s, int d)
{
    if (!w.model.Stanz.has(s)) throw DataError("Data_Graph_Fragm: нет станции " + std::to_string(s));
    const BlockView b(w.data, Block::Graph_Fragm);
    // Station 3 in direction 1 reads word 24 + 9 + 1 = 34; a d other than 1 counts as direction 0.
    return b.word(12u * uint32_t(s - 1) + 9u + uint32_t(d == 1 ? 1 : 0));
}

int groupSlotAt(World& w, int s, int word)
{
    if (s <= 0 || s >= w.model.Kol_Sekz) throw DataError("Data_Sl_Sekz: нет секции " + std::to_string(s));
    const BlockView b(w.data, Block::Sl_Sekz);
    const int v = b.word(13u * uint32_t(s - 1) + uint32_t(word));
    // Codes start at 100, so 103 means slot 3.
    if (v < 100 || v >= 100 + int(kGorlPut))
        throw DataError("Data_Sl_Sekz: у секции " + std::to_string(s) + " нет группы стрелок (" + std::to_string(v) + ")");
    return v - 100;
}

void clearTask(TRec_Zadan_DSP& z)
{
    // A zero track is what makes holdsTask answer false.
    z.put = 0;
    z.napr_poezd = 0;
    z.taimer_vypoln = 0;
    z.faza = 0;
}

void setGroup(World& w, int k, int put)
{
    if (k < 0 || k >= int(kGorlPut)) throw DataError("Gorl_Put: нет группы стрелок " + std::to_string(k));
    w.model.Gorl_Put[size_t(k)] = uint8_t(put);
}

int sectionState(World& w, int s) { return w.model.Sekzii.GetItem(s).sost; }

int lampState(World& w, int lamp) { return w.model.Lamp.GetItem(lamp).sost; }

}  // namespace vorn
