#pragma once
// The state of station selection and route entry. The selected station itself is `Tek_Stanz` of the
// diagram (the highlight and the indication read it); the pending commands and the set routes are
// `Spis_Komand` and `Spis_Marsh` of the model.
#include <cstdint>

namespace vorn {

struct Interlocking {
    int32_t Taimer_Tek_Stanz = 0;  // seconds before the selection lapses, 0 when none
    int32_t Faza_Tek_Stanz = 0;    // the tenth in which that countdown runs
    uint8_t Nach_Marsh = 0;        // start point of the route being entered, 0 = not given
    uint8_t Kon_Marsh = 0;         // its end point
    uint8_t Rejim_Bez_Sign = 0;    // the next pair sets a route without opening its signal
    uint8_t Rejim_Otmena = 0;      // the next pair cancels
    uint8_t Rejim_Manevr = 0;      // the next pair is a shunting route
    uint32_t Ind_Marsh = 0;        // position in Data of the route record found last
    int32_t Kol_Strel_Marsh = 0;   // switch entries per record in that record's station group
};

// The command and route lists travel in the snapshot with one-byte counts.
constexpr int kMaxKomand = 255;
constexpr int kMaxMarsh = 255;

}  // namespace vorn
