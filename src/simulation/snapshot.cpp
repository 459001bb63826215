/*
 * Turns the running model into snapshot bytes, keeps those bytes on disk and brings them back at
 * start-up. Saving goes from the header to the queue numbering, then to the rebuilt bytes in
 * `Potok_Sohr`; the disk save and the crash snapshot both write those finished bytes and never
 * read the model. Loading parses into a staged copy before the model is touched, and
 * `applyZagolovok` must follow it, since it needs the loaded clock bytes and trains and checks
 * which picture files remain.
 */
#include "simulation/snapshot.h"

#include "simulation/port/graph_port.h"
#include "simulation/step_routines.h"

#include "line_model/snapshot_file.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"

#include <string>

namespace vorn {
namespace {

std::string inDir(const World& w, const std::string& name) { return w.snapshot.dir + "/" + name; }

// "Save01.sav" onward; the copies number at most 99.
std::string numberedCopy(int k)
{
    std::string name = "Save";
    if (k < 10) name += '0';
    name += std::to_string(k);
    name += ".sav";
    return name;
}

void tellSaveFailure(World& w, const std::string& why)
{
    // Paused before the box opens, because model steps can go on running behind an open box.
    pauseForError(w);
    platform::showErrorBox("Моделирование не сохранено в " + std::string(kSaveFile) + " (" + why +
                               "); прежний файл сохранения оставлен.",
                           "Ошибка!");
}

}  // namespace

void fillZagolovok(World& w)
{
    auto& z = w.model.Zagolovok_Sohr;
    const Clock& c = w.clock;
    // Cleared first, so a header byte that nothing below sets is zero rather than left from the
    // previous second.
    z.fill(0);
    z[header::kFormat] = static_cast<uint8_t>(w.Versiya_Formata >> 8);
    z[header::kFormat + 1] = static_cast<uint8_t>(w.Versiya_Formata);
    z[header::kChas] = static_cast<uint8_t>(c.Vrem_Chas);
    z[header::kMin] = static_cast<uint8_t>(c.Vrem_Min);
    z[header::kSek] = static_cast<uint8_t>(c.Vrem_Sek);
    z[header::kDes] = static_cast<uint8_t>(c.Vrem_Des);
    z[header::kDen] = static_cast<uint8_t>(c.Den);
    z[header::kMes] = static_cast<uint8_t>(c.Mes);
    z[header::kTekStanz] = w.diagram.Tek_Stanz;
    z[header::kTaimerTekStanz] = static_cast<uint8_t>(w.interlocking.Taimer_Tek_Stanz);
    z[header::kFazaTekStanz] = static_cast<uint8_t>(w.interlocking.Faza_Tek_Stanz);
    z[header::kFazaMig] = w.diagram.Faza_Mig;
    z[header::kSchetMig] = static_cast<uint8_t>(c.Schet_Mig);
    // High byte first, as `applyZagolovok` reads it back: column 300 is stored as 1 and 44, and 1
    // * 256 + 44 gives 300 again.
    z[header::kXGrafSkor] = static_cast<uint8_t>(w.trains.X_Graf_Skor >> 8);
    z[header::kXGrafSkor + 1] = static_cast<uint8_t>(w.trains.X_Graf_Skor);
    z[header::kNomPrikaz] = w.Nom_Prikaz;
    scenarioToHeader(w.settings, z);
}

void Sohr_Modeli(World& w, bool toDisk)
{
    fillZagolovok(w);
    for (size_t q = 0; q < w.model.Ocheredi.size(); ++q) Pronumerovat(w.model.Ocheredi[q], static_cast<int>(q));
    // Built aside and swapped in whole: a crash inside the rebuild still finds the last whole second.
    buildSnapshot(w.model, w.model.Zagolovok_Sohr, w.snapshot.rebuildBuffer);
    w.snapshot.Potok_Sohr.swap(w.snapshot.rebuildBuffer);
    // Switching saving off stops only the disk write; the bytes in memory stay current for the
    // crash snapshot.
    if (toDisk && w.Sohr_Vkl == 1) saveSnapshotToDisk(w);
}

bool saveSnapshotToDisk(World& w)
{
    // An empty folder would make `inDir` yield "/Save.sav", a path at the file system's root.
    if (w.snapshot.dir.empty()) return false;
    const auto& bytes = w.snapshot.Potok_Sohr;
    const std::string save = inDir(w, kSaveFile);
    std::string temp, error;
    if (!platform::writeTemporaryFile(save, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                      temp, &error)) {
        tellSaveFailure(w, error);
        return false;
    }
    // The copies move along only once the new file is whole on the disk; the newest copy is a second
    // name of "Save.sav", which stays in place until the new one replaces it in one rename. A copy
    // that cannot be moved never stops the save.
    if (platform::fileExists(save)) {
        if (w.settings.Sohr_Kajd) {
            // Runs from the oldest copy down, so each name is free before the next newer copy
            // moves into it. With Vsego_Zagr at 3, copy 03 is dropped, 02 becomes 03 and 01
            // becomes 02; counting upward would delete 02 after 01 had moved there.
            for (int k = w.settings.Vsego_Zagr; k >= 2; --k) {
                platform::removeFile(inDir(w, numberedCopy(k)));
                platform::renameFile(inDir(w, numberedCopy(k - 1)), inDir(w, numberedCopy(k)));
            }
            // With Vsego_Zagr at 1 the loop above does not run, so the old first copy is still
            // here and has to go.
            platform::removeFile(inDir(w, numberedCopy(1)));
            platform::keepCopyOf(save, inDir(w, numberedCopy(1)));
        } else {
            platform::removeFile(inDir(w, "Save.bak"));
            platform::keepCopyOf(save, inDir(w, "Save.bak"));
        }
    }
    if (!platform::commitTemporaryFile(temp, save, &error)) {
        tellSaveFailure(w, error);
        return false;
    }
    // Written only after the rename succeeded, so a failed save does not replace the picture that
    // belongs to the earlier "Save.sav".
    w.port().writeGidPicture(inDir(w, kGidFile));
    return true;
}

SnapshotLoad loadSnapshot(World& w)
{
    if (w.snapshot.dir.empty()) return SnapshotLoad::Fresh;
    const std::string save = inDir(w, kSaveFile);
    // `applyZagolovok` later finds these pictures gone and resets the speed-graph column and the
    // trains' graph threads to match.
    const auto freshStart = [&] {
        for (const char* picture : {kGidFile, kPgdFile, kSpeedFile}) platform::removeFile(inDir(w, picture));
        return SnapshotLoad::Fresh;
    };
    if (!platform::fileExists(save)) return freshStart();
    std::string bytes;
    StagedSnapshot staged;
    // Stays in force when the file cannot be read at all, so that case is told and handled like a
    // file of the wrong format.
    SnapshotFault fault = SnapshotFault::Format;
    if (platform::readWholeFile(save, bytes)) {
        fault = parseSnapshot(w, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), staged);
    }
    if (fault != SnapshotFault::None) {
        // Told first; only once the trainee has answered does the run start afresh. The broken file
        // stays: the first disk save turns it into the newest copy rather than deleting it.
        platform::showErrorBox(snapshotFaultText(fault), "Ошибка!");
        return freshStart();
    }
    applySnapshot(w.model, staged);
    // The loaded bytes serve as the latest snapshot until the first rebuild, so a crash before
    // then still has a whole state to write.
    w.snapshot.Potok_Sohr.assign(bytes.begin(), bytes.end());
    w.snapshot.loaded = true;
    return SnapshotLoad::Loaded;
}

void applyZagolovok(World& w)
{
    const auto& z = w.model.Zagolovok_Sohr;
    Clock& c = w.clock;
    c.Vrem_Chas = z[header::kChas];
    c.Vrem_Min = z[header::kMin];
    c.Vrem_Sek = z[header::kSek];
    c.Vrem_Des = z[header::kDes];
    // A zeroed header holds no valid date, so a fresh start begins on day 1 of month 1.
    c.Den = z[header::kDen] == 0 ? 1 : z[header::kDen];
    c.Mes = z[header::kMes] == 0 ? 1 : z[header::kMes];
    w.diagram.Tek_Stanz = z[header::kTekStanz];
    w.interlocking.Taimer_Tek_Stanz = z[header::kTaimerTekStanz];
    w.interlocking.Faza_Tek_Stanz = z[header::kFazaTekStanz];
    w.diagram.Faza_Mig = z[header::kFazaMig];
    c.Schet_Mig = z[header::kSchetMig];
    w.trains.X_Graf_Skor = (z[header::kXGrafSkor] << 8) | z[header::kXGrafSkor + 1];
    w.Nom_Prikaz = z[header::kNomPrikaz];
    // The speed-up is not kept in the header; at 0 each timer series runs a single model step.
    c.Uskor_Vrem = 0;
    // Needs the seconds restored above: with no picture or no trains, second 45 puts the column at
    // 74.
    if (!platform::fileExists(inDir(w, kSpeedFile)) || w.model.Poezd.Count() == 0) w.trains.X_Graf_Skor = c.Vrem_Sek + 29;
    // Without the executed-movement picture every thread starts afresh on the blank sheet.
    if (!platform::fileExists(inDir(w, kGidFile)))
        for (int i = 0; i < w.model.Poezd.Count(); ++i) {
            TRec_Poezd& p = w.model.Poezd.GetItem(i);
            p.gid_sost = 0;
            p.gid_x = 0;
            p.gid_y = 0;
        }
    c.Sek_Posle_Sohr = 0;
}

bool writeCrashSnapshot(const World& w)
{
    // The bytes are written as they stand, without a rebuild, because a crash inside a step may
    // leave the model half changed.
    if (w.snapshot.dir.empty()) return false;
    const auto& bytes = w.snapshot.Potok_Sohr;
    return platform::writeFileAtomically(inDir(w, kCrashFile),
                                         std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace vorn
