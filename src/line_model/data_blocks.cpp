/*
 * Turns the flat word array of the data file into records, one block at a time. Readers open a
 * BlockView on their block and either use its checked word and at or test contains before touching
 * Data, so a malformed table ends in the DataError that fail throws. The walkers return absolute
 * positions in Data, which fit only the DataFile they were taken from. The check functions run
 * such walks inside checkedLoad, which turns the error into a message box and the flag.
 */
#include "line_model/data_blocks.h"

#include "platform/errors.h"
#include "platform/message_box.h"

namespace vorn {

std::string blockFormatMessage(Block b)
{
    return std::string("Неверный формат блока данных ") + blockName(b) + " в data.dat";
}

BlockView::BlockView(const DataFile& d, Block b) : d_(&d), block_(b), begin_(d.ind(b)), end_(d.blockEnd(b))
{
    // Index 0 stands for a block that was not found, so viewing such a block throws here. block_
    // is already set by then, and fail needs it for the message.
    if (begin_ == 0) fail();
}

void BlockView::fail() const { throw DataError(blockFormatMessage(block_), "Ошибка!"); }

std::vector<uint32_t> BlockView::recordsToEnd(uint32_t width, uint32_t offset, bool strict) const
{
    std::vector<uint32_t> out;
    if (width == 0) fail();
    uint32_t pos = begin_ + offset;
    for (;;) {
        if (!contains(pos)) fail();  // no terminator before the block ends
        if (d_->Data[pos] == kEnd) return out;
        // The whole width is tested first, so the loop below can index Data directly. With width
        // 4, a record starting 3 words before the block's end throws even when strict is off.
        if (pos + width > end_) fail();
        for (uint32_t k = 1; k < width; ++k)
            if (d_->Data[pos + k] == kEnd) {
                if (strict) fail();
                return out;
            }
        out.push_back(pos);
        pos += width;
    }
}

uint32_t BlockView::recordCountToEnd(uint32_t width, uint32_t offset) const
{
    if (width == 0) fail();
    uint32_t n = 0;
    // Has to stop and throw exactly where the non-strict recordsToEnd does, because the position
    // of record k is worked out from this count. A record with an end word inside it is not
    // counted.
    for (uint32_t pos = begin_ + offset;; pos += width, ++n) {
        if (!contains(pos)) fail();
        if (d_->Data[pos] == kEnd) return n;
        if (pos + width > end_) fail();
        for (uint32_t k = 1; k < width; ++k)
            if (d_->Data[pos + k] == kEnd) return n;
    }
}

uint32_t BlockView::wordCountToEnd() const
{
    for (uint32_t pos = begin_;; ++pos) {
        if (!contains(pos)) fail();
        if (d_->Data[pos] == kEnd) return pos - begin_;
    }
}

std::vector<uint16_t> BlockView::wordsToEnd() const
{
    std::vector<uint16_t> out;
    for (uint32_t pos = begin_;; ++pos) {
        if (!contains(pos)) fail();
        if (d_->Data[pos] == kEnd) return out;
        out.push_back(d_->Data[pos]);
    }
}

uint16_t graphVidCount(const DataFile& d) { return BlockView(d, Block::Graph_Vid).word(0); }

ViewSize graphVidSize(const DataFile& d, int view)
{
    BlockView b(d, Block::Graph_Vid);
    const int S = b.word(0);
    if (view < 1 || view > S) b.fail();
    // One count word, then three words per view: view 2 starts at offset 1 + 3 * 1 = 4.
    const uint32_t k = 1 + 3u * static_cast<uint32_t>(view - 1);
    return {b.word(k), b.word(k + 1), b.word(k + 2)};
}

uint32_t graphVidPos(const DataFile& d, int K, int view)
{
    BlockView b(d, Block::Graph_Vid);
    const uint32_t S = b.word(0);
    if (view < 1 || static_cast<uint32_t>(view) > S || K < 0) b.fail();
    // The placements follow the count word and the 3S size words, S groups of 4 words per station.
    // With S = 2, station 0 and view 1 give offset 4 + 6 + 0 - 3 = 7; station 1 and view 2 give 8
    // + 6 + 8 - 3 = 19.
    const uint32_t pos = b.begin() + 4u * view + 3u * S + 4u * S * static_cast<uint32_t>(K) - 3u;
    // graphVidPlacement reads all four words straight from Data, so the group's last word has to
    // lie in the block too.
    if (!b.contains(pos + 3)) b.fail();
    return pos;
}

ViewPlacement graphVidPlacement(const DataFile& d, int K, int view)
{
    const uint32_t p = graphVidPos(d, K, view);
    return {d.Data[p], d.Data[p + 1], d.Data[p + 2], d.Data[p + 3]};
}

RouteGroup routeGroup(const DataFile& d, Block marsh, int stanz)
{
    BlockView b(d, marsh);
    if (stanz < 1) b.fail();
    uint32_t pos = b.begin();
    // The groups vary in length and have no index, so a station is reached by stepping over those
    // before it.
    for (int s = 1;; ++s) {
        RouteGroup g;
        g.pos = pos;
        g.c = b.at(pos);
        g.m = b.at(pos + 1);
        // record(m) is the position just past the last route. With c = 2 and m = 3 the group takes
        // 2 + 8 * 3 = 26 words, and the next station's group starts right after them.
        if (g.m > 0 && !b.contains(g.record(g.m) - 1)) b.fail();
        if (s == stanz) return g;
        pos = g.record(g.m);
    }
}

uint32_t planFormRecordWidth(const DataFile& d, uint32_t pos)
{
    BlockView b(d, Block::Plan_Form);
    const uint16_t w9 = b.at(pos + 9);
    // When w9 is 0 the next word already belongs to the following record, so w10 is read only
    // otherwise; w10 = 3 makes 14 words.
    return w9 == 0 ? 10u : 11u + b.at(pos + 10);
}

std::vector<uint32_t> planFormRecords(const DataFile& d)
{
    BlockView b(d, Block::Plan_Form);
    std::vector<uint32_t> out;
    uint32_t pos = b.begin();
    for (;;) {
        // The end word counts only at the start of a record; inside one, 0xFFFF is stepped over
        // like other words.
        if (b.at(pos) == kEnd) return out;
        const uint32_t w = planFormRecordWidth(d, pos);
        if (!b.contains(pos + w - 1)) b.fail();
        out.push_back(pos);
        pos += w;
    }
}

std::vector<ThreadRecord> timetableThreads(const DataFile& d, Block graf)
{
    BlockView b(d, graf);
    std::vector<ThreadRecord> out;
    uint32_t pos = b.begin();
    for (;;) {
        if (b.at(pos) == kEnd) return out;
        ThreadRecord t;
        t.pos = pos;
        t.firstTriple = pos + 7;
        const uint16_t endStation = b.at(pos + 4);
        uint32_t p = t.firstTriple;
        // The triples run until one names the station held in w4, and that one is included: an end
        // station in the third triple makes a record of 7 + 9 = 16 words.
        for (;;) {
            const uint16_t st = b.at(p);
            // The value is dropped; the call makes sure the triple's last word is still inside the
            // block.
            b.at(p + 2);
            ++t.tripleCount;
            p += 3;
            if (st == endStation) break;
        }
        out.push_back(t);
        pos = p;
    }
}

StrLayout strLayout(const DataFile& d)
{
    BlockView b(d, Block::Str);
    return {b.word(0), b.word(1), b.word(2)};
}

void reportBlockFormat(Block b, uint8_t& flag)
{
    platform::showErrorBox(blockFormatMessage(b), "Ошибка!");
    flag = 1;
}

namespace {

bool strictRecords(const DataFile& d, Block b, uint32_t width, uint32_t offset, uint8_t& flag)
{
    return checkedLoad(b, flag, [&] {
        BlockView(d, b).recordsToEnd(width, offset, true);
        return true;
    });
}

}  // namespace

bool checkStanzFormat(const DataFile& d, uint8_t& flag)
{
    return checkedLoad(Block::Stanz, flag, [&] {
        BlockView b(d, Block::Stanz);
        uint32_t pos = b.begin();
        // The number of records comes from the header, not from an end word. Each takes n + 2
        // words, and 0xFFFF in any of them is an error.
        for (int k = 0; k < headerNSt(d); ++k) {
            const uint16_t n = b.at(pos + 1);
            for (uint32_t i = 0; i < n + 2u; ++i)
                if (b.at(pos + i) == kEnd) return false;
            pos += n + 2u;
        }
        return true;
    });
}

bool checkOstLokOrder(const DataFile& d, uint8_t& flag)
{
    // Compares only where the two blocks start, and lets a line without stations pass.
    if (headerNSt(d) > 0 && d.ind(Block::Ost_Lok) > d.ind(Block::Prov_Torm)) {
        reportBlockFormat(Block::Ost_Lok, flag);
        return false;
    }
    return true;
}

bool checkGorlStanzFormat(const DataFile& d, uint8_t& flag) { return strictRecords(d, Block::Gorl_Stanz, 3, 0, flag); }

bool checkStrFormat(const DataFile& d, uint8_t& flag)
{
    return checkedLoad(Block::Str, flag, [&] {
        // The records begin after the three head words, which also set their width: A = 1, B = 2,
        // C = 1 give 3 + 4 = 7.
        BlockView(d, Block::Str).recordsToEnd(strLayout(d).width(), 3, true);
        return true;
    });
}

bool checkGrStrFormat(const DataFile& d, uint8_t& flag) { return strictRecords(d, Block::Gr_Str, 4, 0, flag); }

bool checkPodhodFormFormat(const DataFile& d, uint8_t& flag) { return strictRecords(d, Block::Podhod_Form, 4, 0, flag); }

bool checkBlockFormats(const DataFile& d, uint8_t& flag)
{
    // The chain stops at the first failure, so at most one box is shown.
    return checkStanzFormat(d, flag) && checkOstLokOrder(d, flag) && checkGorlStanzFormat(d, flag) &&
           checkStrFormat(d, flag) && checkGrStrFormat(d, flag) && checkPodhodFormFormat(d, flag);
}

}  // namespace vorn
