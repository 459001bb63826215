#pragma once
// The line's data file "Data.dat": named blocks of comma-separated 16-bit numbers, read once at start-up
// into one word array with an index per block, and the station names of its last block.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The 25 blocks, in the order of the presence check.
enum class Block : int {
    Graph_Fragm, Graph_Vid, Graph_Peregon, Graph_Lamp, Sekz, Stanz, Gorl_Stanz, Put, Str, Gr_Str,
    Mig_Lamp, Marsh_P, Marsh_M, Zakr_Sv, Sl_Sekz, Ost_Lok, Prov_Torm, Graf_Pass_Ch, Graf_Pass_N,
    Graf_Gruz_Ch, Graf_Gruz_N, Podhod_Form, Num_Poezd, Plan_Form, Stanz_Name,
};
constexpr int kBlockCount = 25;

// "Data_Sekz" and so on.
const char* blockName(Block b);

// Which reading of the data a DataFile holds: every DataFile made or copied gets a number of its own,
// and a move hands it on (the moved-from one gets a new number), so what was built from one reading
// tells it from any other by one comparison. 0 is no reading.
class DataReading {
public:
    DataReading() : id_(next()) {}
    DataReading(const DataReading&) : id_(next()) {}
    DataReading(DataReading&& o) noexcept : id_(o.id_) { o.id_ = next(); }
    DataReading& operator=(const DataReading& o)
    {
        if (this != &o) id_ = next();
        return *this;
    }
    DataReading& operator=(DataReading&& o) noexcept
    {
        if (this != &o) id_ = o.id_, o.id_ = next();
        return *this;
    }
    uint64_t id() const { return id_; }

private:
    static uint64_t next();
    uint64_t id_;
};

// The file as read: `Data` with every number in file order, the block indices, the names.
struct DataFile {
    // Grows in steps of 1000 words; elements beyond the last number are 0.
    std::vector<uint16_t> Data = std::vector<uint16_t>(1000, 0);
    // Position in Data of each block's first number; 0 = not found. Wide enough not to wrap.
    std::array<uint32_t, kBlockCount> Ind{};
    // Station names (UTF-8), entry 0 = station code 1; 10 empty entries until the first name is read.
    std::vector<std::string> Nazv_Stanz = std::vector<std::string>(10);
    int32_t Kod_Uchastka = 0;
    // Numbers read (the value index at the end of the file), names included.
    uint32_t valueCount = 0;
    // Position just past each block, computed once after reading: the value index at the next block
    // header in the file that holds its block's position, the last of its name (so a header followed
    // at once by another gives an empty block, and an earlier mention of a name cuts nothing), or the
    // end of the numbers for the last one.
    std::array<uint32_t, kBlockCount> End{};
    DataReading reading;

    uint32_t ind(Block b) const { return Ind[static_cast<int>(b)]; }
    // Checked read of a word of Data; a position beyond the array is a DataError.
    uint16_t at(size_t pos) const;
    // Position just past the block (`End`), never beyond Data nor before the block's start.
    uint32_t blockEnd(Block b) const;
};

// Reads the file text. On a fatal error shows its box, sets `flag` to 1 and returns false.
// The Data_Stanz_Name part may hold bytes of code page 866.
bool readDataText(std::string_view text, DataFile& out, uint8_t& Flag_Oshibki_Dannyh);
// Reads "Data.dat" (or the given path); an unreadable file is reported like a syntax error.
bool readDataFile(const std::string& path, DataFile& out, uint8_t& Flag_Oshibki_Dannyh);

// Presence check of the 25 blocks; the first missing one is reported ("Не найден блок данных ...").
bool checkBlocksPresent(const DataFile& d, uint8_t& Flag_Oshibki_Dannyh);
// `Net_Bloka_Dannyh`: the missing-block report.
void Net_Bloka_Dannyh(const std::string& blockName);

// The reader's pieces, exposed for tests.
bool Prov_Simv(std::string_view line);
struct NumberResult {
    uint16_t value = 0;
    std::string error;  // empty = valid; else the message suffix (", недопустимый символ" style)
};
NumberResult Chislo_Iz_Str(std::string_view token);

}  // namespace vorn
