#pragma once
// The snapshot file: twelve tagged blocks holding the line's whole dynamic state. Each record kind is
// written and read through one table of its fields (name, width, order), so the writer and the
// loader cannot drift apart. Counts of list entries are not stored: they come from the data file,
// except the commands, routes and trains, whose counts travel in the header.
//
// Loading is staged: the file's length is checked against the counts first, then the format word,
// then every record is parsed into a staging copy and checked against the current model; only a
// snapshot that fits as a whole is applied.
#include "line_model/line_state.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vorn {

// Header bytes (`Zagolovok_Sohr`); single bytes hold the low byte of their value.
namespace header {
constexpr int kFormat = 0;      // 0, 1: the format word, big-endian
constexpr int kChas = 2, kMin = 3, kSek = 4, kDes = 5, kDen = 6, kMes = 7;
constexpr int kTekStanz = 8, kTaimerTekStanz = 9, kFazaTekStanz = 10;
constexpr int kFazaMig = 11, kSchetMig = 12;
constexpr int kXGrafSkor = 13;  // 13, 14, big-endian
constexpr int kKolMarsh = 15, kKolPoezd = 16, kKolKomand = 17, kNomPrikaz = 18;
constexpr int kScenario = 19;   // 19..25: the scenario settings of the settings window
}  // namespace header

// The most records of each kind whose count travels in one header byte.
constexpr int kMaxSavedRecords = 255;

// One field of a record in its saved form: `width` bytes, big-endian, in table order. A field
// without a member is that many zero bytes.
template <typename Rec>
struct SavedField {
    const char* name;
    int width;
    uint8_t Rec::*u8 = nullptr;
    uint16_t Rec::*u16 = nullptr;
    int32_t Rec::*i32 = nullptr;
};

// The tables, exposed for the layout tests.
std::span<const SavedField<TRec_Lamp>> lampFields();
std::span<const SavedField<TRec_Strel>> switchFields();
std::span<const SavedField<TRec_Pereg>> haulFields();
std::span<const SavedField<TRec_Komand>> commandFields();
std::span<const SavedField<TRec_Marsh>> routeFields();
std::span<const SavedField<TRec_Stanzii>> stationFields();
std::span<const SavedField<TRec_Zadan_DSP>> throatFields();
std::span<const SavedField<TRec_Poezd>> trainFields();
// The bytes of one record of a table.
template <typename Rec>
int recordSize(std::span<const SavedField<Rec>> fields)
{
    int n = 0;
    for (const auto& f : fields) n += f.width;
    return n;
}

// The section byte: `sost` in bits 0 and 1, `napr` bit 2, `manevr` bit 3, `zanyata` bit 4.
uint8_t packSection(const TRec_Sekzii& s);
TRec_Sekzii unpackSection(uint8_t b);

// The snapshot of `m` with the header `zagolovok` (its counts are set here from the lists, each at
// most kMaxSavedRecords). The trains go in the order of `Poezd`.
std::vector<uint8_t> buildSnapshot(const Model& m, std::array<uint8_t, kSnapshotHeaderSize> zagolovok);
// The same written into `out`, resized to the snapshot and overwritten whole: a buffer kept from
// the snapshot before is reused without a new allocation while the counts stay the same.
void buildSnapshot(const Model& m, std::array<uint8_t, kSnapshotHeaderSize> zagolovok, std::vector<uint8_t>& out);

// A snapshot read and checked, not yet applied.
struct StagedSnapshot {
    std::array<uint8_t, kSnapshotHeaderSize> zagolovok{};
    std::vector<TRec_Lamp> lamps;
    std::vector<TRec_Strel> switches;  // 1 .. N
    std::vector<TRec_Sekzii> sections;
    std::vector<TRec_Pereg> hauls;     // 1 .. N
    std::vector<uint8_t> migSost;
    std::vector<TRec_Komand> commands;
    std::vector<TRec_Marsh> routes;
    std::vector<TRec_Stanzii> stations;  // 1 .. N_st, the saved fields only
    std::vector<TRec_Zadan_DSP> throats;  // the saved fields only
    std::array<uint8_t, kGorlPut> gorlPut{};
    std::vector<TRec_Poezd> trains;
};

enum class SnapshotFault {
    None,
    Format,         // a block past the end, a file longer than its blocks, or a value that does not fit
    FormatVersion,  // a well-formed file with another format word
};

// The loader's messages ("Неверный формат файла загрузки." and the longer one for another format).
std::string snapshotFaultText(SnapshotFault f);

// Reads and checks `bytes` against the lists of `line`; on success fills `out`. `detail` (when given)
// says which check failed.
SnapshotFault parseSnapshot(const LineState& line, std::span<const uint8_t> bytes, StagedSnapshot& out,
                            std::string* detail = nullptr);

// Applies a checked snapshot to the model: the lists, the arrays, the header, the trains appended to
// `Poezd` in file order and the waiting ones to their queues, ordered by their saved positions.
void applySnapshot(Model& m, const StagedSnapshot& s);

}  // namespace vorn
