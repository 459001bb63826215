#pragma once
// The approach queues `TOchered_Form` of `Model::Ocheredi`: the trains on their way to an entry of the
// line. Each waiting train counts down its minutes to the entry once a simulated minute, keeps an
// 8-minute headway to the train ahead, may be delayed at random within the scenario settings, and is
// placed on the line by `Formir_Sostav` when its minutes have run out and the entry section is free.
#include "line_model/model.h"

#include <cstdint>

namespace vorn {

struct World;
struct TRec_Poezd;
struct TOchered_Form;

// `min_do_vhoda` of the first train while `Formir_Sostav` places it (`kBeingPlaced`, beside the train
// record): nothing overtakes it, nothing is put in front of it, and no step places it twice.
// The headway kept to the train ahead, in minutes.
constexpr int kHeadwayMinutes = 8;

// `sost_ocheredi` values.
enum QueueState : uint8_t {
    kQueueMoving = 0,
    kQueueDelayedMayBeOvertaken = 1,
    kQueueDelayedKeepsPlace = 2,
    kQueueHeld = 3,
};

// `TOchered_Form.Dobav_Poezd`: puts a train into the queue with `min_do_ocheredi` minutes before it
// joins the ordered front part and `min_do_vhoda` minutes to the entry. Without a record, one is
// created (the create-only call of `Formir_Sostav`) with the queue's station and direction, the kind
// of the number (freight for number 0) and the given number (0: a free one), origin, destination and
// consist type (coaches for a passenger train). Gives false, after a message shown once, when the
// snapshot's single-byte counts could not hold another train or queue position.
bool Dobav_Poezd(World& w, TOchered_Form& q, int nom, int min_do_ocheredi, int min_do_vhoda, int stanz_form,
                 int stanz_nazn, int tip_sost, TRec_Poezd* poezd);

// `TOchered_Form.Dvij_Ochered`: the step of queue `index` of `Ocheredi`; each train acts once a
// simulated minute, in the model step of tenth 0 of its own second `sek_ocheredi`.
void Dvij_Ochered(World& w, int index);
// Every queue's step, in array order (the step routine).
void runApproachQueues(World& w);

// `TOchered_Form.Kol_Po_Vidu`: waiting trains of consist type 2 (`passenger` 1) or of any other type.
int Kol_Po_Vidu(const TOchered_Form& q, int passenger);
// `TOchered_Form.Kol_V_Zatore`: the held trains (state 3) from the front up to the first train in
// another state: the length of the jam at the entry.
int Kol_V_Zatore(const TOchered_Form& q);
// `TOchered_Form.Pronumerovat`: every waiting train (kind 0) of the queue gets the queue's index and
// its position, the order in which a snapshot restores the queue.
void Pronumerovat(TOchered_Form& q, int index);

// `Vich_Otkl_Graf`: a waiting train's deviation from its plan time in minutes (positive: late), 1 for
// a number the plan does not hold.
int Vich_Otkl_Graf(World& w, const TRec_Poezd& p);
// `Vich_Dlit_Zaderjki`: the length of a random delay in minutes within a budget of minutes.
int Vich_Dlit_Zaderjki(int budget);

}  // namespace vorn
