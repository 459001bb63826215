#pragma once
// `Soobshenie`: everything the simulated people say to the trainee. It drops the speed-up to real
// time, plays the message tone, the error tone or a recorded voice of the station's duty officer,
// puts the form of address before the text and shows a box under the caption of the channel.
#include <string>

namespace vorn {

struct World;

// Where the messages find their sounds. The duty officers' voices (`golos_dsp`, 0 for a number that
// is no station) and the station names in the nominative come from the model and the data.
struct MessageSetup {
    std::string dir = ".";  // the working folder that holds "Sound"
};

// Speaker codes (Kto): 0 no form of address; 1..99 the duty officer of station Kto; 100..199 the duty
// officer of station Kto − 100, named; 200 a driver over the radio.
// Box kinds (Okno): 0 OK, 1 OK and Cancel, 2 Yes and No; any other shows no box.
// Sounds (Zvuk): 1 message or voice, 2 error; any other is silent.
// True when the trainee pressed OK in an OK/Cancel box or Yes in a Yes/No box.
// A caller inside a model step records first what keeps it from saying the same again: further steps
// run while the box is open.
bool Soobshenie(World& w, const std::string& Text, int Kto, int Okno, int Zvuk);

// The recorded voice folder of station s ("Sound/07/woman/") for `golos_dsp` g.
std::string voiceFolder(const std::string& dir, int s, int g);

}  // namespace vorn
