/*
 * Carries the window-free steps of starting and closing the program, with the `World` as their
 * shared state. Loading fills `w.data` from disk, builds the model from it, then lays the snapshot
 * and its header over the result, and stops at the first step that fails. `Flag_Oshibki_Dannyh`
 * and `Sohr_Vkl` link the two ends: what loading and the bitmap check leave in them decides
 * whether closing writes a snapshot.
 */
#include "console/startup.h"

#include "diagram/console_bitmap.h"
#include "line_model/line_checks.h"
#include "line_model/model_build.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/ticks.h"
#include "diagram/indication.h"
#include "simulation/snapshot.h"
#include "simulation/duty_officers/duty_line_checks.h"
#include "simulation/trains/formation.h"
#include "simulation/traffic/traffic_plan.h"
#include "simulation/interlocking/route_tables.h"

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
    w.Versiya_Formata = kSnapshotFormatWord;
    platform::randomizeFromClock();
    if (!readDataFile(dir + "/Data.dat", w.data, w.Flag_Oshibki_Dannyh)) return false;
    if (!buildLoadedLine(w)) return false;
    // Set before the load, because `loadSnapshot` is given only the world and no directory.
    w.snapshot.dir = dir;
    // Only `Refused` ends the start; with any other result the header is still applied below.
    if (loadSnapshot(w) == SnapshotLoad::Refused) return false;
    applyZagolovok(w);
    return true;
}

bool buildLoadedLine(World& w)
{
    // Order matters: the model is built only from blocks known to be present, and the derived data
    // is rebuilt before the checks that read the finished model or the whole world.
    if (!checkBlocksPresent(w.data, w.Flag_Oshibki_Dannyh)) return false;
    if (!buildModel(w.data, w.model, w.Flag_Oshibki_Dannyh)) return false;
    w.rebuildDerived();
    if (!checkFormationData(w.data, w.model, w.Flag_Oshibki_Dannyh)) return false;
    if (!checkTrafficQueues(w.data, w.model, w.Flag_Oshibki_Dannyh)) return false;
    if (!checkRouteTables(w)) return false;
    if (!checkLineData(w.data, w.model, w.Flag_Oshibki_Dannyh)) return false;
    if (!checkPlanRunningDates(w.data, w.Flag_Oshibki_Dannyh)) return false;
    if (!checkDutyOfficerData(w)) return false;
    return true;
}

bool checkConsoleBitmap(World& w, const std::string& dir)
{
    platform::IndexedImage img;
    // Both failures show their box and fall through to the flag below; only a bitmap that fits
    // returns early.
    if (!readConsoleBitmap(dir + "/Vorn.bmp", img)) platform::showErrorBox(kConsoleBitmapError, "Ошибка!");
    else if (!consoleBitmapFits(w.data, img)) platform::showErrorBox(consoleBitmapTooSmallText(img), "Ошибка!");
    else return true;
    w.Flag_Oshibki_Dannyh = 1;
    return false;
}

void FormClose(World& w)
{
    // Comes before the early return, so the highlight goes off even when nothing is saved.
    if (w.diagram.Podsvet_Vkl == 1) Podsvet(w, 0, 1);
    if (w.Flag_Oshibki_Dannyh == 1 || w.Sohr_Vkl == 0) return;
    Sohr_Modeli(w, true);
}

}  // namespace vorn
