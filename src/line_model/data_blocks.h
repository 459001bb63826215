#pragma once
// Typed, bounds-checked views over the blocks of the data file. Every position is checked against the
// block it belongs to; a read outside it, or a walk that finds no 0xFFFF before the block ends, throws
// DataError with "Неверный формат блока данных <name> в data.dat".
#include "line_model/data_file.h"
#include "platform/errors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

constexpr uint16_t kEnd = 0xFFFF;  // the word that ends a block of records

std::string blockFormatMessage(Block b);  // "Неверный формат блока данных <name> в data.dat"

// Header words.
inline uint16_t headerKodUchastka(const DataFile& d) { return d.Data[0]; }
inline uint16_t headerNSt(const DataFile& d) { return d.Data[1]; }
inline uint16_t headerKolStrel(const DataFile& d) { return d.Data[2]; }
inline uint16_t headerKolSekz(const DataFile& d) { return d.Data[3]; }
inline uint16_t headerCvetLista(const DataFile& d) { return d.Data[4]; }
inline uint16_t headerMasshtabVert(const DataFile& d) { return d.Data[5]; }

// A block's words, from its index to the start of the next block.
class BlockView {
public:
    BlockView(const DataFile& d, Block b);
    Block block() const { return block_; }
    uint32_t begin() const { return begin_; }
    uint32_t end() const { return end_; }
    uint32_t size() const { return end_ - begin_; }
    // Word at offset k from the block's start.
    uint16_t word(uint32_t k) const
    {
        if (k >= size()) [[unlikely]]
            fail();
        return d_->Data[begin_ + k];
    }
    // Word at absolute position pos of Data, which must lie inside the block.
    uint16_t at(uint32_t pos) const
    {
        if (!contains(pos)) [[unlikely]]
            fail();
        return d_->Data[pos];
    }
    bool contains(uint32_t pos) const { return pos >= begin_ && pos < end_; }
    [[noreturn, gnu::cold]] void fail() const;

    // Start positions of fixed-width records up to the 0xFFFF that ends them. With `strict`, a 0xFFFF
    // inside a record is a format error (the load-time checks); without, the walk just stops there.
    std::vector<uint32_t> recordsToEnd(uint32_t width, uint32_t offset = 0, bool strict = false) const;
    // Single words up to 0xFFFF (Data_Mig_Lamp).
    std::vector<uint16_t> wordsToEnd() const;
    // Without a list: the number of records `recordsToEnd` (not strict) gives, with the same format
    // errors; record k (0-based) starts at begin() + offset + k * width.
    uint32_t recordCountToEnd(uint32_t width, uint32_t offset = 0) const;
    // The number of words `wordsToEnd` gives, with the same format error.
    uint32_t wordCountToEnd() const;

private:
    const DataFile* d_;
    Block block_;
    uint32_t begin_, end_;
};

// Data_Graph_Vid: S views, their sizes and the per-station placements.
struct ViewSize { uint16_t width, height, clockX; };
struct ViewPlacement { uint16_t x, y, lift, line; };
uint16_t graphVidCount(const DataFile& d);
ViewSize graphVidSize(const DataFile& d, int view /*1..S*/);
// Position of station K's (0-based) group of 4 words for view v (1-based): Ind + 4v + 3S + 4SK − 3.
uint32_t graphVidPos(const DataFile& d, int K, int view);
ViewPlacement graphVidPlacement(const DataFile& d, int K, int view);

// Data_Marsh_P / Data_Marsh_M: one group per station, station 1 first.
struct RouteGroup {
    uint32_t pos = 0;     // position of the group's w0
    uint16_t c = 0;       // switch entries per route
    uint16_t m = 0;       // routes
    uint32_t record(int j) const { return pos + 2 + (6u + c) * static_cast<uint32_t>(j); }
    uint32_t width() const { return 6u + c; }
};
// The group of station `stanz` (1-based); a station beyond the block is a DataError.
RouteGroup routeGroup(const DataFile& d, Block marsh, int stanz);

// Data_Plan_Form: records of 10 words (w9 = 0) or 11 + w10 words, to 0xFFFF.
std::vector<uint32_t> planFormRecords(const DataFile& d);
uint32_t planFormRecordWidth(const DataFile& d, uint32_t pos);

// Data_Graf_*: a thread's record (w0..w6, then triples up to and including its end station).
struct ThreadRecord {
    uint32_t pos = 0;
    uint32_t firstTriple = 0;  // position of the first triple
    uint32_t tripleCount = 0;
};
std::vector<ThreadRecord> timetableThreads(const DataFile& d, Block graf);

// Data_Str: the head words A, B, C and the switch-section records.
struct StrLayout { uint16_t A, B, C; uint32_t width() const { return 3u + A + B + C; } };
StrLayout strLayout(const DataFile& d);

// The six load-time format checks, each showing "Неверный формат блока данных ..." and setting the
// flag. `checkBlockFormats` runs them in their order; the model build calls the single ones.
bool checkStanzFormat(const DataFile& d, uint8_t& flag);
bool checkOstLokOrder(const DataFile& d, uint8_t& flag);
bool checkGorlStanzFormat(const DataFile& d, uint8_t& flag);
bool checkStrFormat(const DataFile& d, uint8_t& flag);
bool checkGrStrFormat(const DataFile& d, uint8_t& flag);
bool checkPodhodFormFormat(const DataFile& d, uint8_t& flag);
bool checkBlockFormats(const DataFile& d, uint8_t& flag);

// Reports a format error of a block as the load checks do (box + flag).
void reportBlockFormat(Block b, uint8_t& flag);

// Runs one load-time check; a DataError inside it (a read outside the block, a walk without its end)
// or a false answer is reported as a format error of block `b`.
template <typename F>
bool checkedLoad(Block b, uint8_t& flag, F&& check)
{
    try {
        if (check()) return true;
    } catch (const DataError&) {
    }
    reportBlockFormat(b, flag);
    return false;
}

}  // namespace vorn
