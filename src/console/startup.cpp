#include "console/startup.h"

#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/ticks.h"

namespace vorn {

bool checkRequiredFiles(const std::string& dir)
{
    struct Required { const char* path; const char* shownAs; };
    static constexpr Required kFiles[] = {
        {"Vorn.bmp", "Vorn.bmp"},        {"Data.dat", "Data.dat"}, {"Sound/Ring.wav", "Ring.wav"},
        {"Sound/Msg.wav", "Msg.wav"},    {"Sound/Err.wav", "Err.wav"},
    };
    for (const auto& f : kFiles)
        if (!platform::fileExists(dir + "/" + f.path)) {
            platform::showErrorBox(std::string("Отсутствует файл ") + f.shownAs, "Ошибка!");
            return false;
        }
    return true;
}

bool loadLine(World& w, const std::string& dir)
{
    w.Sohr_Vkl = 1;
    w.Versiya_Formata = 2103;
    platform::randomizeFromClock();
    if (!readDataFile(dir + "/Data.dat", w.data, w.Flag_Oshibki_Dannyh)) return false;
    if (!checkBlocksPresent(w.data, w.Flag_Oshibki_Dannyh)) return false;
    return true;
}

}  // namespace vorn
