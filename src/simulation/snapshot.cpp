#include "simulation/snapshot.h"

#include "simulation/port/graph_port.h"
#include "simulation/step_routines.h"

#include "line_model/data_blocks.h"
#include "line_model/model_build.h"
#include "line_model/snapshot_file.h"
#include "line_model/topology.h"
#include "line_model/track_codes.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"

#include <set>
#include <string>
#include <vector>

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
    // that cannot be moved never stops the save. The numbered copies shift even without a
    // "Save.sav"; the newest copy is replaced only by one.
    const bool saveExists = platform::fileExists(save);
    if (w.settings.Sohr_Kajd) {
        for (int k = w.settings.Vsego_Zagr; k >= 2; --k) {
            platform::removeFile(inDir(w, numberedCopy(k)));
            platform::renameFile(inDir(w, numberedCopy(k - 1)), inDir(w, numberedCopy(k)));
        }
        if (saveExists) {
            platform::removeFile(inDir(w, numberedCopy(1)));
            platform::keepCopyOf(save, inDir(w, numberedCopy(1)));
        }
    } else if (saveExists) {
        platform::removeFile(inDir(w, "Save.bak"));
        platform::keepCopyOf(save, inDir(w, "Save.bak"));
    }
    if (!platform::commitTemporaryFile(temp, save, &error)) {
        tellSaveFailure(w, error);
        return false;
    }
    w.port().writeGidPicture(inDir(w, kGidFile));
    return true;
}

namespace {

std::string twoDigitName(const char* prefix, int k, const char* suffix)
{
    std::string name = prefix;
    if (k < 10) name += '0';
    return name + std::to_string(k) + suffix;
}

// The files of a run that a fresh run would delete, overwrite or rotate away: the snapshot and its
// copies, the crash snapshot, the graph pictures and the executed-movement archive.
std::vector<std::string> filesOfTheRun()
{
    std::vector<std::string> names = {kSaveFile, "Save.bak", kCrashFile, kGidFile, kPgdFile, kSpeedFile};
    for (int k = 1; k <= 99; ++k) names.push_back(numberedCopy(k));
    for (int k = 1; k <= 99; ++k) names.push_back(twoDigitName("GID_", k, ".bmp"));
    return names;
}

// The broken run's files moved, untouched, into a new folder beside them whose name nothing else
// writes to. Gives the folder and the names moved; on any failure the names moved so far go back
// and the folder is empty.
struct SetAside {
    std::string folder;
    std::vector<std::string> moved;
};
SetAside setAsideBrokenRun(const World& w)
{
    SetAside out;
    for (int n = 1; n <= 99 && out.folder.empty(); ++n) {
        const std::string name = kBrokenRunFolder + std::to_string(n);
        if (platform::makeNewFolder(inDir(w, name))) out.folder = name;
    }
    if (out.folder.empty()) return out;
    for (const std::string& name : filesOfTheRun()) {
        if (!platform::fileExists(inDir(w, name))) continue;
        if (platform::renameFile(inDir(w, name), inDir(w, out.folder + "/" + name))) {
            out.moved.push_back(name);
            continue;
        }
        for (const std::string& back : out.moved)
            platform::renameFile(inDir(w, out.folder + "/" + back), inDir(w, back));
        return {};
    }
    return out;
}

}  // namespace

SnapshotLoad loadSnapshot(World& w)
{
    if (w.snapshot.dir.empty()) return SnapshotLoad::Fresh;
    const std::string save = inDir(w, kSaveFile);
    if (!platform::fileExists(save)) {
        for (const char* picture : {kGidFile, kPgdFile, kSpeedFile}) platform::removeFile(inDir(w, picture));
        return SnapshotLoad::Fresh;
    }
    std::string bytes;
    SnapshotFault fault = SnapshotFault::Format;
    if (platform::readWholeFile(save, bytes))
        fault = restoreSnapshot(w, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    if (fault != SnapshotFault::None) {
        // Nothing of the broken run is lost: its snapshot, the copies and the pictures go aside
        // before the fresh run could rotate or delete them. Where that cannot be done, the start
        // ends here with nothing changed.
        const SetAside aside = setAsideBrokenRun(w);
        std::string text = snapshotFaultText(fault) + "\r\n\r\n";
        if (aside.folder.empty()) {
            w.Flag_Oshibki_Dannyh = 1;
            text += "Файлы моделирования не удалось перенести в отдельную папку; они оставлены как были.";
            platform::showErrorBox(text, "Ошибка!");
            return SnapshotLoad::Refused;
        }
        text += "Файлы прерванного моделирования перенесены без изменений в папку " +
                platform::absolutePath(inDir(w, aside.folder)) + ":";
        for (size_t i = 0; i < aside.moved.size(); ++i) text += (i == 0 ? " " : ", ") + aside.moved[i];
        text += ". Моделирование начинается заново.";
        platform::showErrorBox(text, "Ошибка!");
        return SnapshotLoad::Fresh;
    }
    w.snapshot.loaded = true;
    return SnapshotLoad::Loaded;
}

namespace {

// Boxes asked for while a restored state is checked: kept, never shown.
class QuietBoxes : public platform::MessageBoxes {
public:
    platform::BoxAnswer show(const platform::BoxRequest& r) override
    {
        texts.push_back(r.text);
        return platform::BoxAnswer::Ok;
    }
    std::vector<std::string> texts;
};

// What the step relies on in the restored state beyond the ranges the file's loader checks: each
// train on the line lies on occupied sections that lead from its tail to its head, at distances and a
// speed the step can go on from; each throat's task names a track of its station; each switch group's
// memory names a track the next-section query finds. Asked through the queries the step asks.
std::string stateFaultAsked(World& w)
{
    for (int i = 0; i < w.model.Poezd.Count(); ++i)
        if (std::string why = restoredTrainFault(w, w.model.Poezd.GetItem(i)); !why.empty()) return why;
    for (const TRec_Zadan_DSP& z : w.model.Zadan_DSP.items())
        if (z.put != 0 && Vspom2(w.data, z.stanz, z.put) == 0)
            return "the task of a throat of station " + std::to_string(z.stanz) + " names no track";
    const BlockView b(w.data, Block::Sl_Sekz);
    for (int s = 1; s < w.model.Kol_Sekz && 13u * uint32_t(s) <= b.size(); ++s)
        for (int napr = 0; napr <= 1; ++napr) {
            const uint16_t sw = b.word(13u * uint32_t(s - 1) + (napr == 1 ? 0 : 3));
            if (sw < kFirstGroupWord || sw >= kFirstGroupWord + kGorlPut || junctionDecidesNext(w.data, s, napr)) continue;
            if (w.model.Gorl_Put[sw - kFirstGroupWord] != 0 && Sled_Sekz(w, s, napr) == 0)
                return "switch group " + std::to_string(sw - kFirstGroupWord) + " is set for no track";
        }
    return {};
}

}  // namespace

std::string restoredStateFault(World& w)
{
    QuietBoxes quiet;
    platform::ScopedMessageBoxes guard(quiet);
    const std::set<std::string> reported = w.reportedDataErrors;
    std::string why;
    try {
        why = stateFaultAsked(w);
    } catch (const std::exception& e) {
        why = e.what();
    }
    w.reportedDataErrors = reported;
    if (why.empty() && !quiet.texts.empty()) why = quiet.texts.front();
    return why;
}

SnapshotFault restoreSnapshot(World& w, std::span<const uint8_t> bytes, std::string* detail)
{
    StagedSnapshot staged;
    const SnapshotFault fault = parseSnapshot(w, bytes, staged, detail);
    if (fault != SnapshotFault::None) return fault;
    // The state as built, to go back to when the restored one does not hold together.
    Model& m = w.model;
    const auto lamps = m.Lamp;
    const auto switches = m.Strel;
    const auto sections = m.Sekzii;
    const auto hauls = m.Pereg;
    const auto stations = m.Stanz;
    const auto throats = m.Zadan_DSP;
    const auto mig = m.Mig_Sost;
    const auto commands = m.Spis_Komand;
    const auto routes = m.Spis_Marsh;
    const auto gorlPut = m.Gorl_Put;
    const auto header = m.Zagolovok_Sohr;
    applySnapshot(m, staged);
    if (std::string why = restoredStateFault(w); !why.empty()) {
        m.Lamp = lamps, m.Strel = switches, m.Sekzii = sections, m.Pereg = hauls, m.Stanz = stations;
        m.Zadan_DSP = throats, m.Mig_Sost = mig, m.Spis_Komand = commands, m.Spis_Marsh = routes;
        m.Gorl_Put = gorlPut, m.Zagolovok_Sohr = header;
        m.Poezd.clear();
        for (auto& q : m.Ocheredi) q.items.clear();
        if (detail) *detail = why;
        return SnapshotFault::Format;
    }
    w.snapshot.Potok_Sohr.assign(bytes.begin(), bytes.end());
    return SnapshotFault::None;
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
