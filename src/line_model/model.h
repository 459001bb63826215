#pragma once
// The line's dynamic state: seven lists of small records (lamps, switches, sections, hauls, stations,
// station throats, trains), the tables derived from the data file (switch sections, switch groups,
// approach queues) and the auxiliary arrays. The static description stays in the data file; the
// records hold what changes during a run, plus a few values copied from the data.
#include "line_model/snapshot_format.h"
#include "platform/errors.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

struct LineState;

// A lamp: `sost` 0 off, 1 red, 2 light yellow, 3 green.
struct TRec_Lamp {
    uint8_t sost = 0;
};

// A switch.
struct TRec_Strel {
    uint8_t polog = 0;         // 0 normal, 1 reversed
    uint8_t polog_zad = 0;     // commanded position, 2 = no command
    uint8_t taimer_perev = 0;  // seconds left of a throw
    uint8_t faza_perev = 0;    // the tenth in which the throw countdown runs
};

// A track section.
struct TRec_Sekzii {
    uint8_t sost = 0;     // 0 free, 1 occupied, 2 locked in a route
    uint8_t napr = 0;     // 1 = occupied by a direction-1 train
    uint8_t manevr = 0;   // 1 = occupied by a shunting movement
    uint8_t zanyata = 0;  // 1 while occupied
};

// A haul.
struct TRec_Pereg {
    uint8_t podsvechen = 0;  // 1 while highlighted with its station
    uint8_t napr = 0;        // permitted direction 0 or 1
    uint8_t napr_zad = 0;    // requested direction, 2 = none
    uint8_t taimer_smeny = 0, faza_smeny = 0;    // direction change countdown (s) and its tenth
    uint8_t taimer_zvonka = 0, faza_zvonka = 0;  // approach bell countdown and its tenth
};

// A station.
struct TRec_Stanzii {
    uint8_t golos_dsp = 0;             // duty officer's voice: 0 none, 1 female, 2 male
    std::vector<uint8_t> spis_pereg;   // the adjoining hauls
    int32_t ost_lok0 = 0, ost_lok1 = 0;  // stop points of direction-0 and -1 trains, metres along the line
    uint8_t stoy_pass = 0, stoy_gruz = 0;  // dwell bases of passenger and freight trains, minutes
    uint8_t razr_lamp = 0;             // 1 = the station has exit-permission lamps
    uint8_t taimer_razr_ch = 0, faza_razr_ch = 0;  // "Разр. Ч" lamp countdown and tenth
    uint8_t taimer_razr_n = 0, faza_razr_n = 0;    // "Разр. Н" lamp countdown and tenth
    uint8_t dsp_zanyat = 0;            // 1 while the simulated duty officer is in a dialog
};

// A station throat and the duty-officer task held for it.
struct TRec_Zadan_DSP {
    uint8_t stanz = 0;      // the throat's station
    uint8_t napr_gorl = 0;  // the throat's direction 0 or 1
    uint8_t pereg = 0;      // the haul behind the throat
    uint8_t put = 0;            // task track code, 0 = no task
    uint8_t napr_poezd = 0;     // the train's direction (= napr_gorl for a departure)
    uint8_t taimer_vypoln = 0;  // seconds before the task is carried out, 255 = carried out
    uint8_t faza = 0;           // its tenth
    uint8_t taimer_zapros = 0;  // permission-request countdown
    uint8_t sost_avtom = 0;     // the simulated duty officer's state
};

// A train, from its formation in an approach queue until it leaves the line. Distances are unsigned
// 16-bit decimetres, so a section and a stopping distance stay under 65536 dm.
struct TRec_Poezd {
    uint8_t vid_dvij = 0;          // 0 waiting in a queue, 1 freight, 2 passenger, 3 shunting, 4 light locomotive
    uint8_t napr = 0;              // 0 even, 1 odd
    uint16_t dlina_sost = 0;       // dm
    uint8_t ves = 0;               // 100 t
    uint8_t tip_sost = 0;          // consist type 0..11
    uint16_t nom = 0;              // train number
    uint8_t stanz_form = 0;        // origin (station code)
    uint8_t stanz_nazn = 0;        // destination (station code)
    uint16_t min_do_ocheredi = 0;  // minutes before joining the ordered part of the queue
    uint16_t min_do_vhoda = 0;     // minutes to the entry section; 0xFFFF while being placed
    uint8_t sek_ocheredi = 0;      // 0..59: second of the minute of the queue step
    uint8_t sost_ocheredi = 0;     // 0 moving, 1 delayed (may be overtaken), 2 delayed (keeps place), 3 held
    uint16_t opozd_min = 0;        // remaining delay in the queue, minutes
    uint8_t nom_ocheredi = 0;      // index of the train's queue (stamped before a snapshot)
    uint8_t poz_ocheredi = 0;      // position in that queue
    uint8_t faza = 0;              // 0..9: tenth of the second of the train's step
    uint16_t sekz_gol = 0;         // section under the head
    uint16_t sekz_hv = 0;          // section under the tail
    uint16_t rasst_gol = 0;        // dm from the head to the far end of the head section
    uint16_t rasst_hv = 0;         // dm from the tail to the far end of the tail section
    int32_t koord = 0;             // dm (kilometre post x 10000): the head's coordinate
    uint16_t skorost = 0;          // dm/s
    uint16_t konstr_skor = 0;      // dm/s: the train's maximum speed
    uint16_t skor_zad = 0;         // dm/s: target speed of the control law
    uint8_t usk_sost = 0;          // 0 coasting, 1..127 traction, 128 + n braking of magnitude n
    uint8_t max_usk = 0;           // maximum traction, tenths of the magnitude scale
    uint8_t max_torm = 0;          // maximum braking, same
    uint8_t d_usk = 0;             // traction step per second
    uint8_t d_torm = 0;            // braking step per second
    uint8_t nedoezd = 0;           // m: stop-short margin
    uint8_t rej = 0;               // driving mode 1, 2, 3 or more
    uint8_t zapas_skor = 0;        // 5..22: speed margin factor
    uint8_t skor_rej1 = 0;         // dm/s: speed cap of mode 1
    uint16_t zapas_tek = 0;        // dm/s: speed margin in force
    uint16_t ogr_posl = 0;         // dm/s: the governing limit of the last step
    uint16_t tr_st = 0;            // s: required standing time at the present stop
    uint16_t stoyanka = 0;         // s: time stood so far, stops at 65535
    uint8_t zaderjka = 0;          // s: start delay
    uint8_t gid_min_stoy = 0;      // executed graph: minutes standing
    uint8_t gid_schet = 0;         // executed graph: counter
    uint8_t gid_sost = 0;          // executed graph: 0 running, 1 entering a station track, 2 standing
    uint16_t gid_x = 0;            // executed graph: x of the last drawn point, pixels
    uint16_t gid_y = 0;            // executed graph: y of the last drawn point, pixels
    uint8_t dokl_taimer = 0;       // s until a duty officer reports on the train; 0 = nothing pending
    uint8_t dokl_min = 0;          // minute of the reported event
    uint8_t dokl_vid = 0;          // kind of the pending report 0..6
    uint8_t min_na_linii = 0;      // minutes on the line, stops at 255
    uint16_t do_ost = 0;           // dm to the next passenger stop; 0 = none ahead
    uint8_t stanz_perenos = 0;     // station the technical stop was moved to; 0 = none
    // Not part of the record's saved form: the train's identity for the run, given by `TPoezd::add`
    // and never given again, so that a window or a queue that keeps it finds out when the train is gone.
    uint32_t ident = 0;
};

// `min_do_vhoda` of a waiting train while the formation places it. A snapshot never holds it: the
// train is saved as waiting at the entry.
constexpr uint16_t kBeingPlaced = 0xFFFF;

// A switch section of Data_Str with its switch, station and lamps (zeros of the data left out).
struct TRec_Data_Str {
    uint16_t sekz = 0;
    uint8_t strel = 0;
    uint8_t stanz = 0;
    std::vector<uint16_t> lamp_vsegda, lamp_plus, lamp_minus;
};

// A coupled-switch group of Data_Gr_Str.
struct TRec_Gr_Str {
    uint8_t vid = 0;
    uint16_t sekz1 = 0, sekz2 = 0, sekz3 = 0;
};

// A pending route command and a set route.
struct TRec_Komand {
    uint8_t stanz = 0, nach = 0, kon = 0;
    uint8_t vid = 0;       // 1..7
    uint8_t zaderjka = 0;  // whole seconds still to wait
    uint8_t faza = 0;      // the tenth in which the command is worked on
};
struct TRec_Marsh {
    uint8_t stanz = 0, nach = 0, kon = 0;
    uint8_t vid = 0;  // 2 train route, 3 shunting route
};

// A list of records indexed by number. Lists whose numbering starts at 1 keep an unused item 0 that
// `GetItem` refuses, as it refuses every index beyond the list.
template <typename T>
class ModelList {
public:
    ModelList(const char* name, int first) : name_(name), first_(first) {}
    // The record at `i`; an index outside the list is a DataError.
    T& GetItem(int i)
    {
        check(i);
        return items_[static_cast<size_t>(i)];
    }
    const T& GetItem(int i) const
    {
        check(i);
        return items_[static_cast<size_t>(i)];
    }
    bool has(int i) const { return i >= first_ && i < Count(); }
    // Items including the unused item 0.
    int Count() const { return static_cast<int>(items_.size()); }
    int first() const { return first_; }
    // `n` zero-filled records after the unused item 0, if any.
    void reset(int n) { items_.assign(static_cast<size_t>(n + first_), T{}); }
    void add(T rec) { items_.push_back(std::move(rec)); }
    std::vector<T>& items() { return items_; }
    const std::vector<T>& items() const { return items_; }

private:
    void check(int i) const
    {
        if (!has(i)) [[unlikely]]
            indexError(i);
    }
    // Out of line, so that the check of every look-up stays two comparisons in its caller.
    [[noreturn, gnu::cold, gnu::noinline]] void indexError(int i) const
    {
        throw DataError("Индекс списка " + std::string(name_) + " вне границ (" + std::to_string(i) + ")");
    }
    const char* name_;
    int first_;
    std::vector<T> items_;
};

// The snapshot counts the trains, those waiting included, and their queue positions in single bytes.
constexpr int kMaxTrains = 255;

// `TPoezd`: owns every train, those waiting in approach queues included. The records keep their
// address for their whole life, so queues and windows may hold references across steps. They lie
// side by side in blocks the list owns (a freed record's place is given to the next new train), so
// that the walks over the whole list, every step, read few and neighbouring cache lines.
class TPoezd {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TRec_Poezd& GetItem(int i)
    {
        if (i < 0 || i >= Count()) indexError(i);
        return *items_[static_cast<size_t>(i)];
    }
    const TRec_Poezd& GetItem(int i) const
    {
        if (i < 0 || i >= Count()) indexError(i);
        return *items_[static_cast<size_t>(i)];
    }
    // A new zero-filled train at the end of the list.
    TRec_Poezd& add();
    // The position of a record in the list, -1 when it is not in it.
    int indexOf(const TRec_Poezd* p) const;
    // Frees the train at `i`.
    void remove(int i);
    // Moves the train at `i` to the end of the list (a train placed on the line).
    void moveToEnd(int i);
    void clear();

    // The train with the identity, null when it has left the list.
    TRec_Poezd* findIdent(uint32_t ident) const;
    // The same, looking first at position `hint`, where the train stood when its identity was
    // taken. Identities are unique: only `add` gives them.
    TRec_Poezd* findIdent(uint32_t ident, int hint) const
    {
        if (ident != 0 && hint >= 0 && hint < Count() && items_[static_cast<size_t>(hint)]->ident == ident)
            return items_[static_cast<size_t>(hint)];
        return findIdent(ident);
    }

    // Trains on the line (`vid_dvij` not 0).
    int Kol_Poezd() const;
    // The first train on the line whose head is on section `sekz`; -1 when none.
    int Find_index_sekz(int sekz) const;
    // The first train on the line with number `nom`, -1 when none (no message; see the free function).
    int findNom(int nom) const;

private:
    [[noreturn]] static void indexError(int i);
    static constexpr size_t kBlockRecords = 32;
    // A record's place, on a boundary of 8 bytes, so that a sanitizer can mark each place apart.
    struct alignas(8) Place {
        TRec_Poezd record;
    };
    using RecordBlock = std::array<Place, kBlockRecords>;
    std::vector<TRec_Poezd*> items_;              // the list, in its order
    std::vector<std::unique_ptr<RecordBlock>> blocks_;  // where the records lie
    std::vector<TRec_Poezd*> freePlaces_;         // places of no record, the next to give last
    uint32_t lastIdent_ = 0;
};

// `TOchered_Form`: an approach queue of Data_Podhod_Form; it holds references to trains of `Poezd`
// and never frees them.
struct TOchered_Form {
    uint8_t stanz = 0;        // station where the queue's trains enter or are formed
    uint8_t napr = 0;         // their direction
    uint8_t vid_spravki = 0;  // 1 trains approaching, 2 local formation
    uint16_t sekz_vhoda = 0;  // entry section
    std::vector<TRec_Poezd*> items;

    int Count() const { return static_cast<int>(items.size()); }
    TRec_Poezd& GetItem(int i) const;
};

constexpr size_t kGorlPut = 16;        // entries of the switch-group track memory

struct Model {
    ModelList<TRec_Lamp> Lamp{"Lamp", 0};           // lamps 0 .. Kol_Lamp - 1
    ModelList<TRec_Strel> Strel{"Strel", 1};        // switches 1 .. N
    ModelList<TRec_Sekzii> Sekzii{"Sekzii", 0};     // sections 0 .. Kol_Sekz - 1
    ModelList<TRec_Pereg> Pereg{"Pereg", 1};        // hauls 1 .. N
    ModelList<TRec_Stanzii> Stanz{"Stanz", 1};      // stations 1 .. N_st
    ModelList<TRec_Zadan_DSP> Zadan_DSP{"Zadan_DSP", 0};  // throats 0 .., in Data_Gorl_Stanz order
    TPoezd Poezd;
    std::vector<TOchered_Form> Ocheredi;  // one per Data_Podhod_Form record
    std::vector<TRec_Data_Str> Mas_Data_Str;
    std::vector<TRec_Gr_Str> Mas_Gr_Str;

    int32_t Kol_Lamp = 0;
    int32_t Kol_Sekz = 0;
    int32_t Kol_Mig_Lamp = 0;

    std::array<uint8_t, kSnapshotHeaderSize> Zagolovok_Sohr{};
    std::vector<uint8_t> Mig_Sost;  // one byte per blinkable lamp
    std::vector<TRec_Komand> Spis_Komand;
    std::vector<TRec_Marsh> Spis_Marsh;
    int32_t Kol_Komand() const { return static_cast<int32_t>(Spis_Komand.size()); }
    int32_t Kol_Marsh() const { return static_cast<int32_t>(Spis_Marsh.size()); }
    // The track code each switch group is set for, 0 = not set.
    std::array<uint8_t, kGorlPut> Gorl_Put{};

    // The layout constructor's window is visible: the next-section query takes track 1 through every
    // switch group, without reporting a group that leads nowhere. The constructor window sets it.
    bool constructorOpen = false;

    // Checked lookups into the group memory; a group number beyond it is a DataError.
    uint8_t gorlPut(int g) const;
    // The lamp is green (state 3); a number outside the list is not.
    bool lampGreen(int lamp) const { return Lamp.has(lamp) && Lamp.GetItem(lamp).sost == 3; }
};

// Pauses a running simulation before a data or interlocking error box (`LineState::pauseForError`).
void pauseForError(LineState& w);

// `TStrel.VichNomStr` and `TStrel.VichNomStanz`: the switch and the station of switch section `sekz`
// (the first entry of Mas_Data_Str). A section that is no switch section is reported and gives 0.
int VichNomStr(LineState& w, int sekz);
int VichNomStanz(LineState& w, int sekz);

// `TZadan_DSP.Find_Zadan`: a departure task for track `put` in direction `napr` exists at the station.
bool Find_Zadan(const Model& m, int stanz, int napr, int put);

// `TPoezd.Find_index_nom_poezd`: the index of the first train on the line with the number. An unknown
// number is reported and gives -1: the caller abandons its action.
int Find_index_nom_poezd(LineState& w, int nom);

}  // namespace vorn
