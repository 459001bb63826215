/*
 * Saves the changing state of the model as twelve tagged blocks and restores it in two stages: the
 * bytes are first read into a staged copy and checked, and only then is that copy put into the
 * model. One set of field tables fixes order and width of the saved fields for both directions,
 * and one size calculation serves writer and reader. The header counts only routes, trains and
 * commands; the other lengths come from the model's own lists, so a snapshot has to be parsed
 * against a model with the same list lengths. Applying checks nothing again and relies on the
 * parse having succeeded for that model.
 */
#include "line_model/snapshot_file.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace vorn {
namespace {

constexpr int kLastConsistType = 11;  // consist types 0..11 (`ConvertTipSostav`)

// Of the three member pointers at most one is set, and the one that is not null tells putField and
// getRecord the type of the member. The number is the width in the file.
template <typename Rec>
constexpr SavedField<Rec> u8f(const char* name, uint8_t Rec::*m)
{
    return {name, 1, m, nullptr, nullptr};
}
template <typename Rec>
constexpr SavedField<Rec> u16f(const char* name, uint16_t Rec::*m)
{
    return {name, 2, nullptr, m, nullptr};
}
template <typename Rec>
constexpr SavedField<Rec> i32f(const char* name, int32_t Rec::*m)
{
    return {name, 4, nullptr, nullptr, m};
}
// Filler of n bytes. With all pointers null, putField writes zeros and getRecord only moves past
// them.
template <typename Rec>
constexpr SavedField<Rec> zeros(int n)
{
    return {"zero", n, nullptr, nullptr, nullptr};
}

using L = TRec_Lamp;
constexpr SavedField<L> kLamp[] = {u8f<L>("sost", &L::sost)};

using S = TRec_Strel;
// The order and widths in these tables are the file format. Adding or moving an entry shifts
// everything behind it, so files already saved no longer fit. A switch takes 4 + 4 = 8 bytes.
constexpr SavedField<S> kSwitch[] = {
    u8f<S>("polog", &S::polog), u8f<S>("polog_zad", &S::polog_zad), u8f<S>("taimer_perev", &S::taimer_perev),
    u8f<S>("faza_perev", &S::faza_perev), zeros<S>(4)};

using H = TRec_Pereg;
// podsvechen has no entry here; applySnapshot clears it on restoring. A haul takes 6 + 2 = 8
// bytes.
constexpr SavedField<H> kHaul[] = {
    u8f<H>("napr", &H::napr),
    u8f<H>("napr_zad", &H::napr_zad),
    u8f<H>("taimer_smeny", &H::taimer_smeny),
    u8f<H>("faza_smeny", &H::faza_smeny),
    u8f<H>("taimer_zvonka", &H::taimer_zvonka),
    u8f<H>("faza_zvonka", &H::faza_zvonka),
    zeros<H>(2)};

using K = TRec_Komand;
constexpr SavedField<K> kCommand[] = {
    u8f<K>("stanz", &K::stanz), u8f<K>("nach", &K::nach),         u8f<K>("kon", &K::kon), u8f<K>("vid", &K::vid),
    u8f<K>("zaderjka", &K::zaderjka), u8f<K>("faza", &K::faza), zeros<K>(2)};

using M = TRec_Marsh;
constexpr SavedField<M> kRoute[] = {u8f<M>("stanz", &M::stanz), u8f<M>("nach", &M::nach), u8f<M>("kon", &M::kon),
                                    u8f<M>("vid", &M::vid)};

using St = TRec_Stanzii;
// Only the permission timers and phases are saved. The station's hauls, lamp and stop points come
// from the data file, which is why applySnapshot copies field by field instead of replacing the
// record.
constexpr SavedField<St> kStation[] = {
    u8f<St>("taimer_razr_ch", &St::taimer_razr_ch), u8f<St>("faza_razr_ch", &St::faza_razr_ch),
    u8f<St>("taimer_razr_n", &St::taimer_razr_n), u8f<St>("faza_razr_n", &St::faza_razr_n)};

using Z = TRec_Zadan_DSP;
// The throat's own station, direction and haul are not saved, as they come from the data file.
constexpr SavedField<Z> kThroat[] = {
    u8f<Z>("put", &Z::put),
    u8f<Z>("napr_poezd", &Z::napr_poezd),
    u8f<Z>("taimer_vypoln", &Z::taimer_vypoln),
    u8f<Z>("faza", &Z::faza),
    u8f<Z>("taimer_zapros", &Z::taimer_zapros),
    u8f<Z>("sost_avtom", &Z::sost_avtom),
    zeros<Z>(2)};

using P = TRec_Poezd;
// A train takes 80 bytes, filler included. ident is left out on purpose of the format: a restored
// train keeps the one its new list entry was given.
constexpr SavedField<P> kTrain[] = {
    u8f<P>("vid_dvij", &P::vid_dvij),
    u8f<P>("napr", &P::napr),
    u16f<P>("dlina_sost", &P::dlina_sost),
    u8f<P>("ves", &P::ves),
    u8f<P>("tip_sost", &P::tip_sost),
    u16f<P>("nom", &P::nom),
    u8f<P>("stanz_form", &P::stanz_form),
    u8f<P>("stanz_nazn", &P::stanz_nazn),
    u16f<P>("min_do_ocheredi", &P::min_do_ocheredi),
    u16f<P>("min_do_vhoda", &P::min_do_vhoda),
    u8f<P>("sek_ocheredi", &P::sek_ocheredi),
    u8f<P>("sost_ocheredi", &P::sost_ocheredi),
    u16f<P>("opozd_min", &P::opozd_min),
    u8f<P>("nom_ocheredi", &P::nom_ocheredi),
    u8f<P>("poz_ocheredi", &P::poz_ocheredi),
    zeros<P>(3),
    u8f<P>("faza", &P::faza),
    u16f<P>("sekz_gol", &P::sekz_gol),
    u16f<P>("sekz_hv", &P::sekz_hv),
    u16f<P>("rasst_gol", &P::rasst_gol),
    u16f<P>("rasst_hv", &P::rasst_hv),
    i32f<P>("koord", &P::koord),
    u16f<P>("skorost", &P::skorost),
    u16f<P>("konstr_skor", &P::konstr_skor),
    u16f<P>("skor_zad", &P::skor_zad),
    u8f<P>("usk_sost", &P::usk_sost),
    u8f<P>("max_usk", &P::max_usk),
    u8f<P>("max_torm", &P::max_torm),
    u8f<P>("d_usk", &P::d_usk),
    u8f<P>("d_torm", &P::d_torm),
    u8f<P>("nedoezd", &P::nedoezd),
    u8f<P>("rej", &P::rej),
    zeros<P>(1),
    u8f<P>("zapas_skor", &P::zapas_skor),
    u8f<P>("skor_rej1", &P::skor_rej1),
    u16f<P>("zapas_tek", &P::zapas_tek),
    u16f<P>("ogr_posl", &P::ogr_posl),
    u16f<P>("tr_st", &P::tr_st),
    u16f<P>("stoyanka", &P::stoyanka),
    u8f<P>("zaderjka", &P::zaderjka),
    u8f<P>("gid_min_stoy", &P::gid_min_stoy),
    u8f<P>("gid_schet", &P::gid_schet),
    u8f<P>("gid_sost", &P::gid_sost),
    u16f<P>("gid_x", &P::gid_x),
    u16f<P>("gid_y", &P::gid_y),
    u8f<P>("dokl_taimer", &P::dokl_taimer),
    u8f<P>("dokl_min", &P::dokl_min),
    u8f<P>("dokl_vid", &P::dokl_vid),
    u8f<P>("min_na_linii", &P::min_na_linii),
    u16f<P>("do_ost", &P::do_ost),
    zeros<P>(2),
    u8f<P>("stanz_perenos", &P::stanz_perenos),
    zeros<P>(3)};

constexpr int kBlocks = 12;
constexpr size_t kTag = 16;
constexpr size_t kAlign = 16;

// Rounds up to the next multiple of 16: 41 becomes 48, and 48 stays 48.
constexpr size_t padded(size_t pos) { return (pos + kAlign - 1) / kAlign * kAlign; }

// The offset of field `i` within a record of `Table`, and the record's size.
template <const auto& Table>
constexpr size_t fieldOffset(size_t i)
{
    // Adds up the widths before field i. For kSwitch, i = 4 gives 4; i = 5, one past the last
    // field, gives the record size 8.
    size_t n = 0;
    for (size_t k = 0; k < i; ++k) n += size_t(Table[k].width);
    return n;
}
template <const auto& Table>
constexpr size_t kRecordBytes = fieldOffset<Table>(std::size(Table));

// Where `min_do_vhoda` stands in a train record.
constexpr size_t kMinDoVhodaAt = fieldOffset<kTrain>(9);
// Holds index 9 to the right member. If a field were inserted before it, buildSnapshot would
// otherwise overwrite the wrong two bytes when it clears the placing marker.
static_assert(kTrain[9].u16 == &P::min_do_vhoda);

// `W` bytes of `v`, big-endian.
template <int W>
inline void putBigEndian(uint8_t* p, uint32_t v)
{
    static_assert(W >= 1 && W <= 4, "a saved number is at most four bytes");
    // Byte B gets the bits from 8 * (W - 1 - B) upwards, so the highest byte comes first: 0x1234
    // with W = 2 is stored as 0x12, 0x34.
    [&]<size_t... B>(std::index_sequence<B...>) {
        ((p[B] = static_cast<uint8_t>(v >> (8 * (W - 1 - int(B))))), ...);
    }(std::make_index_sequence<size_t(W)>{});
}

// One field of a record of `Table` at its offset in the record at `p`. The table is a template
// argument, so which member a field holds and where it goes are known when this is compiled: every
// record is written as a fixed sequence of stores.
template <const auto& Table, size_t I, typename Rec>
inline void putField(uint8_t* p, const Rec& r)
{
    constexpr SavedField<Rec> f = Table[I];
    constexpr size_t at = fieldOffset<Table>(I);
    if constexpr (f.u8 != nullptr) putBigEndian<f.width>(p + at, r.*f.u8);
    else if constexpr (f.u16 != nullptr) putBigEndian<f.width>(p + at, r.*f.u16);
    else if constexpr (f.i32 != nullptr) putBigEndian<f.width>(p + at, static_cast<uint32_t>(r.*f.i32));
    else std::memset(p + at, 0, size_t(f.width));
}

// Writes one record at `p` (which the caller has sized for it) and gives the end of it.
template <const auto& Table, typename Rec>
inline uint8_t* putRecord(uint8_t* p, const Rec& r)
{
    [&]<size_t... I>(std::index_sequence<I...>) {
        (putField<Table, I>(p, r), ...);
    }(std::make_index_sequence<std::size(Table)>{});
    // The end follows from the table, not from what was stored, so trailing filler is counted as
    // well.
    return p + kRecordBytes<Table>;
}

// The records one after the other from `p`; gives the end of the last.
template <const auto& Table, typename Rec>
uint8_t* putRecords(uint8_t* p, std::span<const Rec> records)
{
    for (const Rec& r : records) p = putRecord<Table>(p, r);
    return p;
}

// The reading side of putRecord, with the table given at run time. Members without an entry in the
// table keep the value they had in r.
template <typename Rec>
void getRecord(const uint8_t* p, std::span<const SavedField<Rec>> fields, Rec& r)
{
    for (const auto& f : fields) {
        uint32_t v = 0;
        // Each step moves the value up by one byte and adds the next: 0x12, then 0x34, gives
        // 0x1234.
        for (int i = 0; i < f.width; ++i) v = (v << 8) | p[i];
        if (f.u8) r.*f.u8 = static_cast<uint8_t>(v);
        else if (f.u16) r.*f.u16 = static_cast<uint16_t>(v);
        else if (f.i32) r.*f.i32 = static_cast<int32_t>(v);
        p += f.width;
    }
}

// The saved records of a list: those after its unused item 0, none while the list is empty.
template <typename T>
std::span<const T> savedRecords(const ModelList<T>& list)
{
    const std::vector<T>& items = list.items();
    // The minimum covers the empty list: skipping one item of a list that has none would be
    // outside what subspan allows.
    return std::span(items).subspan(std::min(items.size(), size_t(list.first())));
}

// The counts of the lists the data file gives.
struct ListCounts {
    size_t lamps, switches, sections, hauls, mig, stations, throats;
};
ListCounts countsOf(const Model& m)
{
    // buildSnapshot and parseSnapshot both take their lengths from here, so they agree as long as
    // the model's lists have the same lengths. Mig_Sost is a plain vector and is counted whole.
    return {savedRecords(m.Lamp).size(),  savedRecords(m.Strel).size(), savedRecords(m.Sekzii).size(),
            savedRecords(m.Pereg).size(), m.Mig_Sost.size(),            savedRecords(m.Stanz).size(),
            savedRecords(m.Zadan_DSP).size()};
}

// The payload sizes of the twelve blocks for the list counts and the header's counts.
std::array<size_t, kBlocks> payloadSizes(const ListCounts& c, size_t routes, size_t trains, size_t commands)
{
    // The entries stand in block order, block n at index n - 1. They must match the order of the
    // block calls in buildSnapshot and the block numbers in parseSnapshot. Sections, blink states
    // and Gorl_Put take one byte per item.
    return {kSnapshotHeaderSize,
            c.lamps * kRecordBytes<kLamp>,
            c.switches * kRecordBytes<kSwitch>,
            c.sections,
            c.hauls * kRecordBytes<kHaul>,
            c.mig,
            commands * kRecordBytes<kCommand>,
            routes * kRecordBytes<kRoute>,
            c.stations * kRecordBytes<kStation>,
            c.throats * kRecordBytes<kThroat>,
            kGorlPut,
            trains * kRecordBytes<kTrain>};
}

// The block's tag: its number right-aligned in 16 bytes, dashes before it.
constexpr std::array<uint8_t, kTag> tagOf(int block)
{
    std::array<uint8_t, kTag> t{};
    for (auto& b : t) b = uint8_t('-');
    // Block 7 gives fifteen dashes and 7, block 12 fourteen dashes and 12.
    if (block >= 10) t[kTag - 2] = uint8_t('0' + block / 10);
    t[kTag - 1] = uint8_t('0' + block % 10);
    return t;
}
constexpr auto kTags = [] {
    std::array<std::array<uint8_t, kTag>, kBlocks> t{};
    for (int b = 0; b < kBlocks; ++b) t[size_t(b)] = tagOf(b + 1);
    return t;
}();

// The section byte, inlined into the block's loop.
constexpr uint8_t sectionByte(const TRec_Sekzii& s)
{
    // Bits 0 and 1 hold sost, bit 2 napr, bit 3 manevr, bit 4 zanyata. With sost = 2, napr = 1 and
    // zanyata = 1 the byte is 2 + 4 + 16 = 22. A flag counts as set only when it is exactly 1.
    return static_cast<uint8_t>((s.sost & 3) | (s.napr == 1 ? 4 : 0) | (s.manevr == 1 ? 8 : 0) |
                                (s.zanyata == 1 ? 16 : 0));
}

}  // namespace

// The views point at tables that live as long as the program, so a caller may keep them.
std::span<const SavedField<TRec_Lamp>> lampFields() { return kLamp; }
std::span<const SavedField<TRec_Strel>> switchFields() { return kSwitch; }
std::span<const SavedField<TRec_Pereg>> haulFields() { return kHaul; }
std::span<const SavedField<TRec_Komand>> commandFields() { return kCommand; }
std::span<const SavedField<TRec_Marsh>> routeFields() { return kRoute; }
std::span<const SavedField<TRec_Stanzii>> stationFields() { return kStation; }
std::span<const SavedField<TRec_Zadan_DSP>> throatFields() { return kThroat; }
std::span<const SavedField<TRec_Poezd>> trainFields() { return kTrain; }

uint8_t packSection(const TRec_Sekzii& s) { return sectionByte(s); }

TRec_Sekzii unpackSection(uint8_t b)
{
    // The reverse of sectionByte: 22 gives sost 2, napr 1, manevr 0, zanyata 1. Bits 5 to 7 are
    // ignored. The two bits of sost can also yield 3, which checkStaged refuses.
    TRec_Sekzii s;
    s.sost = b & 3;
    s.napr = (b >> 2) & 1;
    s.manevr = (b >> 3) & 1;
    s.zanyata = (b >> 4) & 1;
    return s;
}

void buildSnapshot(const Model& m, std::array<uint8_t, kSnapshotHeaderSize> z, std::vector<uint8_t>& out)
{
    // The counts travel in single bytes: never more records than the loader takes back.
    const size_t routes = std::min<size_t>(m.Spis_Marsh.size(), kMaxSavedRecords);
    // A longer list is cut: the first kMaxSavedRecords entries are saved and the rest left out.
    const size_t trains = std::min<size_t>(size_t(m.Poezd.Count()), kMaxSavedRecords);
    const size_t commands = std::min<size_t>(m.Spis_Komand.size(), kMaxSavedRecords);
    // The counts after the cut go into the header, because the reader works out the block sizes
    // from them. z is a copy, so the caller's header stays as it was.
    z[header::kKolMarsh] = static_cast<uint8_t>(routes);
    z[header::kKolPoezd] = static_cast<uint8_t>(trains);
    z[header::kKolKomand] = static_cast<uint8_t>(commands);

    const auto sizes = payloadSizes(countsOf(m), routes, trains, commands);
    size_t total = 0;
    // Adds tag and payload and rounds up after each block, so every tag starts at a multiple of
    // 16. A payload of 20 bytes takes 16 + 20 = 36, padded to 48.
    for (size_t s : sizes) total = padded(total + kTag + s);
    // Every byte is written below, so a buffer kept from an earlier snapshot is reused as it stands.
    out.resize(total);
    // Taken after the resize, which may move the buffer.
    uint8_t* const begin = out.data();
    uint8_t* p = begin;
    // Writes tag, payload and filler at p and leaves p at the start of the next block. The payload
    // function must move p itself by exactly the block's size. As p only runs forward, the blocks
    // have to be written in the order 1 to 12.
    auto block = [&](int n, auto&& payload) {
        p = std::copy(kTags[size_t(n - 1)].begin(), kTags[size_t(n - 1)].end(), p);
        uint8_t* const end = p + sizes[size_t(n - 1)];
        payload();
        // The sizes and the writes come from the same tables; a mismatch would be a fault of this file.
        if (p != end) throw std::logic_error("snapshot layout: block sizes disagree");
        // The rounding is done on the offset from the start of the buffer, not on the address. A
        // payload that ends on a multiple of 16 gets no filler.
        uint8_t* const next = begin + padded(size_t(p - begin));
        std::fill(p, next, uint8_t(0xFF));
        p = next;
    };
    block(1, [&] { p = std::copy(z.begin(), z.end(), p); });
    block(2, [&] { p = putRecords<kLamp>(p, savedRecords(m.Lamp)); });
    block(3, [&] { p = putRecords<kSwitch>(p, savedRecords(m.Strel)); });
    block(4, [&] {
        for (const auto& s : savedRecords(m.Sekzii)) *p++ = sectionByte(s);
    });
    block(5, [&] { p = putRecords<kHaul>(p, savedRecords(m.Pereg)); });
    block(6, [&] { p = std::copy(m.Mig_Sost.begin(), m.Mig_Sost.end(), p); });
    // first() keeps the records in step with the count in the header when the list was cut.
    block(7, [&] { p = putRecords<kCommand>(p, std::span(m.Spis_Komand).first(commands)); });
    block(8, [&] { p = putRecords<kRoute>(p, std::span(m.Spis_Marsh).first(routes)); });
    block(9, [&] { p = putRecords<kStation>(p, savedRecords(m.Stanz)); });
    block(10, [&] { p = putRecords<kThroat>(p, savedRecords(m.Zadan_DSP)); });
    block(11, [&] { p = std::copy(m.Gorl_Put.begin(), m.Gorl_Put.end(), p); });
    block(12, [&] {
        for (size_t i = 0; i < trains; ++i) {
            const TRec_Poezd& t = m.Poezd.GetItem(int(i));
            // Kept because putRecord moves p past the record, while the marker may still have to
            // be overwritten inside it. Only the saved bytes change; the train in the model keeps
            // its marker.
            uint8_t* const record = p;
            p = putRecord<kTrain>(p, t);
            // A train being placed is saved as waiting at the entry: restored with the marker, no
            // step would ever place it.
            if (t.vid_dvij == 0 && t.min_do_vhoda == kBeingPlaced) putBigEndian<2>(record + kMinDoVhodaAt, 0);
        }
    });
}

std::vector<uint8_t> buildSnapshot(const Model& m, std::array<uint8_t, kSnapshotHeaderSize> z)
{
    std::vector<uint8_t> out;
    buildSnapshot(m, z, out);
    return out;
}

std::string snapshotFaultText(SnapshotFault f)
{
    switch (f) {
    case SnapshotFault::None: return {};
    case SnapshotFault::Format: return "Неверный формат файла загрузки.";
    case SnapshotFault::FormatVersion:
        return "Неверный формат файла загрузки. Удалите все файлы с\rрасширением sav перед следующим запуском программы.";
    }
    // Reached only for a value that is none of the enumerators.
    return {};
}

namespace {

// The checks of the restored values that the model uses as indices or as codes with a fixed range.
std::string checkStaged(const LineState& line, const StagedSnapshot& s)
{
    const Model& m = line.model;
    const auto& z = s.zagolovok;
    // The count without the unused items at the front, so the valid station numbers are 1 to this
    // value.
    const int stations = m.Stanz.Count() - m.Stanz.first();
    auto bad = [](const std::string& what, int value) { return what + " " + std::to_string(value); };
    // The header bytes are unsigned, so an upper limit is enough. 0 passes for month, day and
    // selected station as well.
    if (z[header::kChas] > 23) return bad("hour", z[header::kChas]);
    if (z[header::kMin] > 59) return bad("minute", z[header::kMin]);
    if (z[header::kSek] > 59) return bad("second", z[header::kSek]);
    if (z[header::kDes] > 9) return bad("tenth", z[header::kDes]);
    if (z[header::kMes] > 12) return bad("month", z[header::kMes]);
    if (z[header::kDen] > 31) return bad("day", z[header::kDen]);
    if (z[header::kTekStanz] > stations) return bad("selected station", z[header::kTekStanz]);
    if (z[header::kFazaMig] > 1) return bad("blink phase", z[header::kFazaMig]);
    if (z[header::kSchetMig] > 10) return bad("blink counter", z[header::kSchetMig]);
    for (size_t i = 0; i < s.lamps.size(); ++i)
        if (s.lamps[i].sost > 3) return bad("lamp state of lamp", int(i));
    // polog_zad may be 2 while polog stops at 1, and the hauls below follow the same pattern with
    // napr_zad and napr. The messages count switches and hauls from 1, lamps and sections from 0.
    for (size_t i = 0; i < s.switches.size(); ++i)
        if (s.switches[i].polog > 1 || s.switches[i].polog_zad > 2) return bad("position of switch", int(i + 1));
    for (size_t i = 0; i < s.sections.size(); ++i)
        if (s.sections[i].sost > 2) return bad("state of section", int(i));
    for (size_t i = 0; i < s.hauls.size(); ++i)
        if (s.hauls[i].napr > 1 || s.hauls[i].napr_zad > 2) return bad("direction of haul", int(i + 1));
    for (const auto& k : s.commands)
        if (k.stanz < 1 || k.stanz > stations || k.vid < 1 || k.vid > 7) return bad("command at station", k.stanz);
    for (const auto& r : s.routes)
        if (r.stanz < 1 || r.stanz > stations || r.vid < 1 || r.vid > 3) return bad("route at station", r.stanz);
    for (const auto& t : s.throats)
        if (t.napr_poezd > 1) return bad("train direction of a throat task", t.napr_poezd);
    for (const auto& p : s.trains) {
        if (p.vid_dvij > 4) return bad("kind of train", p.nom);
        if (p.napr > 1) return bad("direction of train", p.nom);
        // The codes with a fixed range: the consist type of the texts' table, the tenth of the
        // train's step, the second and the state of its queue step.
        if (p.tip_sost > kLastConsistType) return bad("consist type of train", p.nom);
        if (p.faza > 9 || p.sek_ocheredi > 59 || p.sost_ocheredi > 3) return bad("step phase of train", p.nom);
        // With vid_dvij = 0 the train waits in a queue, and applySnapshot uses nom_ocheredi as an
        // index without asking again. Any other train stands on the line, so its two sections are
        // checked and its queue number is not.
        if (p.vid_dvij == 0) {
            if (p.nom_ocheredi >= m.Ocheredi.size()) return bad("queue of train", p.nom);
        } else if (p.sekz_gol >= m.Sekzii.Count() || p.sekz_hv >= m.Sekzii.Count()) {
            return bad("section of train", p.nom);
        }
    }
    return {};
}

}  // namespace

// Reads without changing the model. out is assigned only on success, so after a failure the caller
// still has its old content; detail, which may be null, is written only on failure.
SnapshotFault parseSnapshot(const LineState& line, std::span<const uint8_t> bytes, StagedSnapshot& out,
                            std::string* detail)
{
    auto fail = [&](SnapshotFault f, const std::string& why) {
        if (detail) *detail = why;
        return f;
    };
    // The header follows the first tag and holds three counts needed for the sizes, so it must be
    // there in full before the lengths can be worked out.
    if (bytes.size() < kTag + kSnapshotHeaderSize) return fail(SnapshotFault::Format, "shorter than its header");
    StagedSnapshot s;
    std::copy_n(bytes.begin() + kTag, kSnapshotHeaderSize, s.zagolovok.begin());
    const auto& z = s.zagolovok;

    // The length the counts ask for, before anything else is read.
    const ListCounts c = countsOf(line.model);
    // Three counts come from the file and the rest from the model. A snapshot saved with lists of
    // other lengths usually fails at the length tests below.
    const auto sizes = payloadSizes(c, z[header::kKolMarsh], z[header::kKolPoezd], z[header::kKolKomand]);
    std::array<size_t, kBlocks> start{};
    size_t pos = 0;
    for (int b = 0; b < kBlocks; ++b) {
        // Points past the tag at the payload; records and the direct copies below read from here.
        start[size_t(b)] = pos + kTag;
        pos += kTag + sizes[size_t(b)];
        // Tested before the rounding, so that the message names the block whose payload does not
        // fit. Filler cut short is caught by the next block or by the comparison after the loop.
        if (pos > bytes.size()) return fail(SnapshotFault::Format, "block " + std::to_string(b + 1) + " runs past the end");
        pos = padded(pos);
    }
    // The file ends with the last block's filler: anything more or less is no snapshot.
    if (pos != bytes.size()) return fail(SnapshotFault::Format, "the length is not that of its blocks");
    // Two bytes, high byte first. The word is looked at only after the length, so a file of
    // another format whose length does not fit is reported as Format, not as FormatVersion.
    const int format = (z[header::kFormat] << 8) | z[header::kFormat + 1];
    if (format != kSnapshotFormatWord) return fail(SnapshotFault::FormatVersion, "format word " + std::to_string(format));

    // Takes the block number counted from 1. The loop above has already shown that n records of
    // this block lie within bytes.
    auto records = [&](int block, auto fields, auto& list, size_t n) {
        list.resize(n);
        const uint8_t* p = bytes.data() + start[size_t(block - 1)];
        const size_t w = size_t(recordSize(fields));
        for (size_t i = 0; i < n; ++i) getRecord(p + i * w, fields, list[i]);
    };
    records(2, lampFields(), s.lamps, c.lamps);
    records(3, switchFields(), s.switches, c.switches);
    s.sections.resize(c.sections);
    // start[3] is the payload of block 4, with one packed byte for each section.
    for (size_t i = 0; i < c.sections; ++i) s.sections[i] = unpackSection(bytes[start[3] + i]);
    records(5, haulFields(), s.hauls, c.hauls);
    s.migSost.assign(bytes.begin() + long(start[5]), bytes.begin() + long(start[5] + c.mig));
    records(7, commandFields(), s.commands, z[header::kKolKomand]);
    records(8, routeFields(), s.routes, z[header::kKolMarsh]);
    records(9, stationFields(), s.stations, c.stations);
    records(10, throatFields(), s.throats, c.throats);
    std::copy_n(bytes.begin() + long(start[10]), kGorlPut, s.gorlPut.begin());
    records(12, trainFields(), s.trains, z[header::kKolPoezd]);

    // The values are tested while they are still in the local copy, so a refused snapshot never
    // reaches out.
    if (std::string why = checkStaged(line, s); !why.empty()) return fail(SnapshotFault::Format, why);
    out = std::move(s);
    return SnapshotFault::None;
}

// Expects a staged copy that parseSnapshot accepted for a model with the same lists; the items are
// indexed here without a test. Lamps, switches, sections and hauls are replaced whole, stations
// and throats only in their saved fields.
void applySnapshot(Model& m, const StagedSnapshot& s)
{
    m.Zagolovok_Sohr = s.zagolovok;
    for (size_t i = 0; i < s.lamps.size(); ++i) m.Lamp.items()[i] = s.lamps[i];
    // The staged list starts after the unused item, so staged switch 0 belongs at first().
    for (size_t i = 0; i < s.switches.size(); ++i) m.Strel.items()[i + size_t(m.Strel.first())] = s.switches[i];
    for (size_t i = 0; i < s.sections.size(); ++i) m.Sekzii.items()[i] = s.sections[i];
    for (size_t i = 0; i < s.hauls.size(); ++i) {
        TRec_Pereg h = s.hauls[i];
        h.podsvechen = 0;
        m.Pereg.items()[i + size_t(m.Pereg.first())] = h;
    }
    m.Mig_Sost = s.migSost;
    m.Spis_Komand = s.commands;
    m.Spis_Marsh = s.routes;
    for (size_t i = 0; i < s.stations.size(); ++i) {
        TRec_Stanzii& st = m.Stanz.items()[i + size_t(m.Stanz.first())];
        // Copies the saved bytes one by one, because assigning the whole record would wipe hauls,
        // stop points and dwell bases. Both this loop and the one for the throats restore 8-bit
        // fields only: a wider field added to either table needs its own branch here.
        for (const auto& f : stationFields())
            if (f.u8) st.*f.u8 = s.stations[i].*f.u8;
        // Not part of the saved fields, so it is reset rather than left from before the restore.
        st.dsp_zanyat = 0;
    }
    for (size_t i = 0; i < s.throats.size(); ++i)
        for (const auto& f : throatFields())
            if (f.u8) m.Zadan_DSP.items()[i].*f.u8 = s.throats[i].*f.u8;
    m.Gorl_Put = s.gorlPut;

    // The queues hold pointers to trains, so they are emptied before the trains themselves go.
    for (auto& q : m.Ocheredi) q.items.clear();
    m.Poezd.clear();
    for (const TRec_Poezd& saved : s.trains) {
        TRec_Poezd& p = m.Poezd.add();
        // The staged train has no saved ident, so the assignment below would overwrite the new
        // one; it is set aside and put back.
        const uint32_t ident = p.ident;
        p = saved;
        p.ident = ident;
        // A file of an earlier version may hold a train being placed: it waits at the entry again.
        if (p.vid_dvij == 0 && p.min_do_vhoda == kBeingPlaced) p.min_do_vhoda = 0;
        // The queue gets the address of the train in the model's list, not of the staged copy.
        // That address must stay valid while further trains are added.
        if (p.vid_dvij == 0) m.Ocheredi[p.nom_ocheredi].items.push_back(&p);
    }
    // Brings each queue into its saved order, whatever the order of the trains in the file. Equal
    // positions keep the file order: trains A, B, C at positions 2, 0, 2 end up as B, A, C.
    for (auto& q : m.Ocheredi)
        std::stable_sort(q.items.begin(), q.items.end(),
                         [](const TRec_Poezd* a, const TRec_Poezd* b) { return a->poz_ocheredi < b->poz_ocheredi; });
}

}  // namespace vorn
