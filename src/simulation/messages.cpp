/*
 * Shows a message box with sound and returns the user's answer. Soobshenie plays the sound, puts
 * the form of address before the text, shows the box and then closes the task dialog. Kto selects
 * both voice and address: values from 1 to 199 carry a station in their last two digits, and 200
 * changes the caption.
 */
#include "simulation/messages.h"

#include "line_model/texts.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "platform/ticks.h"
#include "simulation/world.h"

#include <cstdio>

namespace vorn {
namespace {

int voiceOf(const World& w, int s) { return w.model.Stanz.has(s) ? w.model.Stanz.GetItem(s).golos_dsp : 0; }

std::string soundFile(const World& w, const char* name) { return w.soobshenie.dir + "/Sound/" + name; }

// The file to play for a message tone: a random one of the station's voices disp1..dispK (the run of
// files that exist from 1 upward), or the tone when there is none.
std::string messageSound(const World& w, int Kto)
{
    const std::string tone = soundFile(w, "Msg.wav");
    if (!w.settings.Golos || Kto < 1 || Kto > 199) return tone;
    const int s = Kto % 100;
    const int g = voiceOf(w, s);
    if (g == 0) return tone;
    const std::string folder = voiceFolder(w.soobshenie.dir, s, g);
    // Counting stops at the first gap: with disp1, disp2 and disp4 present, only the first two can
    // be chosen.
    int count = 0;
    while (platform::fileExists(folder + "disp" + std::to_string(count + 1) + ".wav")) ++count;
    if (count == 0) return tone;
    return folder + "disp" + std::to_string(platform::random(count) + 1) + ".wav";
}

std::string withAddress(const World& w, const std::string& Text, int Kto)
{
    if (Kto >= 1 && Kto <= 99) return "Диспетчер, " + Text;
    if (Kto >= 100 && Kto <= 199) {
        const int s = Kto - 100;
        const int g = voiceOf(w, s);
        const std::string name = Imya_Stanz(w.data, s, 0);
        // Name and Text are joined without a separator, so one of them has to bring it.
        if (g == 1) return "Диспетчер, дежурная " + name + Text;
        if (g == 2) return "Диспетчер, дежурный " + name + Text;
    }
    // Also reached for 100 to 199 when the station's voice is neither 1 nor 2; the text then goes
    // without address.
    return Text;
}

}  // namespace

std::string voiceFolder(const std::string& dir, int s, int g)
{
    char num[16];
    std::snprintf(num, sizeof num, "%02d", s);
    return dir + "/Sound/" + num + (g == 2 ? "/man/" : "/woman/");
}

bool Soobshenie(World& w, const std::string& Text, int Kto, int Okno, int Zvuk)
{
    ActionMinusExecute(w);

    auto& snd = platform::sound();
    // Started before the box, because show comes back only with the answer.
    if (snd.outputDeviceCount() > 0 && (Zvuk == 1 || Zvuk == 2))
        snd.play(Zvuk == 1 ? messageSound(w, Kto) : soundFile(w, "Err.wav"));

    platform::BoxRequest box;
    box.text = withAddress(w, Text, Kto);
    box.caption = Kto == 200 ? "Рация" : "Селектор";
    box.modality = platform::BoxModality::System;
    // Stays false for a plain OK box and for any other Okno, which shows no box; true means Ok or
    // Yes was chosen.
    bool result = false;
    switch (Okno) {
    case 0:
        box.buttons = platform::BoxButtons::Ok;
        box.icon = Zvuk == 2 ? platform::BoxIcon::Error : platform::BoxIcon::Information;
        platform::messageBoxes().show(box);
        break;
    case 1:
        box.buttons = platform::BoxButtons::OkCancel;
        box.icon = platform::BoxIcon::Information;
        result = platform::messageBoxes().show(box) == platform::BoxAnswer::Ok;
        break;
    case 2:
        box.buttons = platform::BoxButtons::YesNo;
        box.icon = platform::BoxIcon::Question;
        result = platform::messageBoxes().show(box) == platform::BoxAnswer::Yes;
        break;
    default: break;
    }

    w.port().closeTaskDialog();
    return result;
}

}  // namespace vorn
