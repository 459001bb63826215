#pragma once
// The whole state of a run, in plain structs a test can build fresh. Each subsystem adds its own
// member here; nothing in the model reads a widget.
#include "line_model/data_file.h"

#include <cstdint>

namespace vorn {

struct World {
    DataFile data;
    // Fatal data error: set during start-up it ends the program; set later it skips all saving.
    uint8_t Flag_Oshibki_Dannyh = 0;
    uint8_t Sohr_Vkl = 1;            // saving enabled
    int32_t Versiya_Formata = 2103;  // snapshot format word
};

}  // namespace vorn
