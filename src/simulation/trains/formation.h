#pragma once
// `Formir_Sostav`: the one routine that makes train records and puts trains on the line, with the
// built-in line's placement at stations 12, 1 and 13; the train-number generator; the kind of a train
// from its number; the two list orders.
#include "line_model/data_file.h"

#include <cstdint>

namespace vorn {

struct World;
struct TRec_Poezd;
struct Model;

// How a call of `Formir_Sostav` ended.
enum class FormationOutcome {
    Created,     // create only: a waiting record was made
    Placed,  // the train is on the line
    Held,   // a waiting train stays in its queue, unchanged: its destination was not chosen; the
                // queue tries again later
    StartOccupied,  // a waiting train stays in its queue: its start section is not free; the queue
                    // holds it there and tries again later
    NoStart,  // the station has no start section for trains (another line variant, or a station of
                // the built-in line without placement): the train is not put on the line
    Refused,      // the trainee's formation was refused (its box shown) or its destination not chosen
};

// Arguments in the order of the system: station, kind, direction, consist type (coaches for a
// passenger train), origin, destination (0: asked with the destination dialog at station 12),
// number (0: a free one is drawn), mode (0 queues, 1 the formation menu), and the waiting train to
// place (null: a new one). Returns the new record of the create-only call (mode 0 without a record),
// else null.
TRec_Poezd* Formir_Sostav(World& w, int stanz, int vid, int napr, int tip, int form, int nazn, int nom,
                          int rej, TRec_Poezd* poezd, FormationOutcome* outcome = nullptr);

// A free train number for the kind and direction, from Data_Num_Poezd; 0 only when every number up to
// 65535 of the range's parity is taken.
int Gen_Nom_Poezd(World& w, int vid, int napr);

// 2 passenger (below 1000, 6001..7499), 4 light locomotive (4001..4999), 1 freight otherwise.
int Vid_Po_Nom(int nom);

int Sravn_Ochered(const TRec_Poezd& a, const TRec_Poezd& b);
int Sravn_Nom(const TRec_Poezd& a, const TRec_Poezd& b);

// The most coaches a passenger train of the formation plan may have: with its random extra two, its
// length and head offset still fit the sections and the stop-short margin.
constexpr int kMaxCoaches = 37;

// Load checks of what the formation relies on: in every variant Data_Num_Poezd holds its six pairs of
// numbers and no passenger train of the plan has more than kMaxCoaches coaches; on the built-in line
// the queues, throat, sections and lamp its placement addresses exist. Each failure shows "Неверный формат блока данных <block> в data.dat", sets the
// flag and gives false.
bool checkFormationData(const DataFile& d, const Model& m, uint8_t& Flag_Oshibki_Dannyh);

}  // namespace vorn
