// The snapshot file's layout on a small model built by hand: the tags, the filler, the big-endian
// words, the section bits, a train record at its offsets; every field of every list back after a
// round trip; and the files the loader refuses before it changes anything.
#include "line_model/snapshot_file.h"

#include "fixtures/state_hash.h"

#include <gtest/gtest.h>

#include <random>

namespace vorn {
namespace {

// Three lamps, two switches, four sections, one haul, two blinkable lamps, two stations, one throat,
// one approach queue.
LineState smallModel()
{
    // Lamps and sections are numbered from 0, here 0..2 and 0..3; switches, hauls and stations are
    // used from item 1. The parser checks a file against these sizes, so a test that restores a
    // snapshot needs a target model of the same shape.
    LineState s;
    Model& m = s.model;
    m.Lamp.reset(3);
    m.Strel.reset(2);
    m.Sekzii.reset(4);
    m.Pereg.reset(1);
    m.Mig_Sost.assign(2, 0);
    m.Stanz.reset(2);
    m.Zadan_DSP.reset(1);
    m.Ocheredi.resize(1);
    // The two counts are fields of their own beside the lists and have to agree with the sizes
    // given above.
    m.Kol_Lamp = 3;
    m.Kol_Sekz = 4;
    return s;
}

std::array<uint8_t, kSnapshotHeaderSize> headerWithFormat()
{
    // The format word goes in high byte first: 2103 is 0x0837, so the bytes are 0x08 and 0x37. The
    // rest stays zero, and the builder fills the three counts at bytes 15..17 from the lists.
    std::array<uint8_t, kSnapshotHeaderSize> z{};
    z[0] = kSnapshotFormatWord >> 8;
    z[1] = kSnapshotFormatWord & 0xFF;
    return z;
}

TEST(SnapshotFormat, GoldenLayoutOfASmallModel)
{
    LineState s = smallModel();
    Model& m = s.model;
    m.Lamp.GetItem(1).sost = 3;
    // Switch 2 is the second record in the file, since item 0 is not saved: block 3 starts its
    // payload at 96 with switch 1, and these four values follow at 104.
    m.Strel.GetItem(2) = {1, 0, 4, 7};
    m.Sekzii.GetItem(2) = {2, 1, 0, 1};  // locked, direction 1, occupied: 2 | 4 | 16
    m.Sekzii.GetItem(3) = {1, 0, 1, 1};  // occupied by shunting: 1 | 8 | 16
    m.Pereg.GetItem(1) = {1, 1, 0, 3, 5, 2, 9};  // the highlight is not saved
    m.Mig_Sost = {0x21, 0x02};
    m.Spis_Komand = {{1, 11, 21, 2, 2, 6}};
    m.Spis_Marsh = {{2, 31, 41, 3}};
    m.Stanz.GetItem(2).taimer_razr_n = 30;
    m.Zadan_DSP.GetItem(0).put = 101;
    m.Gorl_Put[15] = 7;
    TRec_Poezd& p = m.Poezd.add();
    p.vid_dvij = 2;
    // The two bytes differ, so a swapped byte order would show; the same holds for the other word
    // values below.
    p.dlina_sost = 0x0102;
    p.nom = 0x1234;
    // The train is on the line (kind 2), so this value is written as it stands. For a waiting
    // train it would be turned into 0.
    p.min_do_vhoda = 0xFFFF;
    p.faza = 9;
    p.sekz_gol = 3;
    // A negative value checks the sign: -2 is stored in four bytes as FF FF FF FE.
    p.koord = -2;
    p.skorost = 0xABCD;
    p.rej = 3;
    p.zapas_skor = 22;
    p.gid_y = 0x0456;
    p.do_ost = 0x0789;
    p.stanz_perenos = 12;
    auto z = headerWithFormat();
    z[2] = 13;  // hours

    const std::vector<uint8_t> f = buildSnapshot(m, z);
    ASSERT_EQ(f.size(), 464u);
    // Each block's tag on a multiple of 16, the filler after it 0xFF.
    const size_t tagAt[12] = {0, 48, 80, 112, 144, 176, 208, 240, 272, 304, 336, 368};
    // The end of a payload is rounded up to 16 for the next tag: block 1 ends at 42, so block 2
    // starts at 48 after six filler bytes. Payloads ending at 112 or 368 are followed by the next
    // tag at once.
    const size_t payloadEnd[12] = {42, 67, 112, 132, 168, 194, 232, 260, 296, 328, 368, 464};
    for (int b = 0; b < 12; ++b) {
        SCOPED_TRACE("block " + std::to_string(b + 1));
        const std::string n = std::to_string(b + 1);
        // A tag is 16 characters with the block number at the right and dashes before it, so block
        // 12 has fourteen dashes where block 1 has fifteen.
        EXPECT_EQ(std::string(f.begin() + long(tagAt[b]), f.begin() + long(tagAt[b] + 16)),
                  std::string(16 - n.size(), '-') + n);
        const size_t next = b < 11 ? tagAt[b + 1] : f.size();
        for (size_t i = payloadEnd[b]; i < next; ++i) EXPECT_EQ(f[i], 0xFF) << i;
    }
    struct At { size_t offset; std::vector<uint8_t> bytes; const char* what; };
    const At expected[] = {
        {16, {0x08, 0x37, 13}, "format word 2103 big-endian, then the hour"},
        {16 + 15, {1, 1, 1}, "counts of routes, trains, commands"},
        {64, {0, 3, 0}, "lamp states"},
        {96, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 4, 7, 0, 0, 0, 0}, "switches 1 and 2 with their zero bytes"},
        {128, {0, 0, 0x16, 0x19}, "section bits"},
        {160, {1, 0, 3, 5, 2, 9, 0, 0}, "haul 1 without its highlight"},
        {192, {0x21, 0x02}, "blink states"},
        {224, {1, 11, 21, 2, 2, 6, 0, 0}, "the command"},
        {256, {2, 31, 41, 3}, "the route"},
        {288, {0, 0, 0, 0, 0, 0, 30, 0}, "stations 1 and 2"},
        {320, {101, 0, 0, 0, 0, 0, 0, 0}, "the throat"},
        {352 + 15, {7}, "the last group's track"},
        {384, {2, 0, 0x01, 0x02}, "train: kind, direction, length"},
        {384 + 6, {0x12, 0x34}, "train number"},
        {384 + 12, {0xFF, 0xFF}, "minutes to the entry"},
        {384 + 23, {9, 0, 3}, "tenth, head section"},
        {384 + 32, {0xFF, 0xFF, 0xFF, 0xFE, 0xAB, 0xCD}, "signed coordinate, speed"},
        {384 + 48, {3, 0, 22}, "mode, zero, speed margin"},
        {384 + 66, {0x04, 0x56}, "graph y"},
        {384 + 72, {0x07, 0x89, 0, 0, 12, 0, 0, 0}, "distance to the stop, moved stop"},
    };
    for (const At& a : expected)
        EXPECT_EQ(std::vector<uint8_t>(f.begin() + long(a.offset), f.begin() + long(a.offset + a.bytes.size())), a.bytes)
            << a.what;
    // 80 is five rows of 16, so train records follow each other without filler and block 12 ends
    // exactly with the last of them.
    EXPECT_EQ(recordSize(trainFields()), 80);

    // No trains: block 12 is its tag alone.
    m.Poezd.clear();
    EXPECT_EQ(buildSnapshot(m, z).size(), 384u);
}

// Every field of every list with values of its own, then back through the file.
TEST(SnapshotFormat, RoundTripRestoresEveryFieldAndTheQueueOrder)
{
    LineState s = smallModel();
    // A second queue lets the test tell whether trains go to the queue they name: they name queue
    // 1, and queue 0 must stay empty.
    s.model.Ocheredi.resize(2);
    Model& m = s.model;
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Gives 0..n-1. The bounds used for checked fields follow what the loader takes: r(4) yields
    // lamp states 0..3, and state 4 would be refused.
    auto r = [&](int n) { return static_cast<uint8_t>(rng() % unsigned(n)); };
    for (auto& l : m.Lamp.items()) l.sost = r(4);
    for (int i = 1; i <= 2; ++i) m.Strel.GetItem(i) = {r(2), r(3), r(5), r(10)};
    for (auto& x : m.Sekzii.items()) x = {r(3), r(2), r(2), r(2)};
    // The leading 1 is the highlight, which the file leaves out; it must come back as 0.
    m.Pereg.GetItem(1) = {1, r(2), r(3), r(4), r(10), r(30), r(10)};
    m.Mig_Sost = {r(255), r(255)};
    m.Spis_Komand = {{1, 11, 21, 2, 2, 6}, {2, 41, 31, 7, 3, 1}};
    m.Spis_Marsh = {{2, 31, 41, 3}};
    for (int i = 1; i <= 2; ++i) {
        auto& st = m.Stanz.GetItem(i);
        st.taimer_razr_ch = r(60), st.faza_razr_ch = r(10), st.taimer_razr_n = r(60), st.faza_razr_n = r(10);
        // Set here so that the check after loading shows it cleared: the target must end with 0,
        // not with this 1.
        st.dsp_zanyat = 1;
        st.golos_dsp = 2;  // from the data file, kept
    }
    m.Zadan_DSP.GetItem(0) = {1, 0, 1, 101, 1, 255, 4, 17, 3};
    for (auto& g : m.Gorl_Put) g = r(9);
    // Four trains: two on the line, two waiting in queue 1 in the order their positions give.
    for (int t = 0; t < 4; ++t) {
        TRec_Poezd& p = m.Poezd.add();
        // Each table entry points to a byte, a word or a signed 32-bit member, and the pointers
        // that do not apply are null. Filling through the table covers the fields it lists; the
        // codes with a limited range are put right afterwards, so this loop has to come first.
        for (const auto& f : trainFields()) {
            if (f.u8) p.*f.u8 = r(200);
            if (f.u16) p.*f.u16 = static_cast<uint16_t>(rng());
            if (f.i32) p.*f.i32 = static_cast<int32_t>(rng());
        }
        p.vid_dvij = t < 2 ? uint8_t(1 + t) : 0;
        p.napr = r(2);
        // The codes of a fixed range within it.
        p.tip_sost = r(12), p.faza = r(10), p.sek_ocheredi = r(60), p.sost_ocheredi = r(4);
        p.sekz_gol = 3, p.sekz_hv = 1;
        // The two trains on the line name queue 1 as well, yet must not be put into it: the queue
        // is expected to hold two trains, not four.
        p.nom_ocheredi = 1;
        // Train 2 gets position 1 and train 3 position 0, the reverse of their order in the list.
        // A loader that queued them in list order would fail the pointer checks at the end.
        p.poz_ocheredi = uint8_t(3 - t);  // the last waiting train is the first of its queue
    }
    auto z = headerWithFormat();
    for (size_t i = 2; i < z.size(); ++i) z[i] = r(10);
    z[8] = 2;   // the selected station
    z[11] = 1;  // the blink phase

    const std::vector<uint8_t> file = buildSnapshot(m, z);
    LineState back = smallModel();
    back.model.Ocheredi.resize(2);
    // Stands in for the voices the data file gives. The snapshot does not carry them, so they have
    // to be in the target beforehand and survive the load.
    back.model.Stanz.GetItem(1).golos_dsp = 2;
    back.model.Stanz.GetItem(2).golos_dsp = 2;
    StagedSnapshot staged;
    std::string why;
    // Loading has two steps: parsing checks the file against the target's sizes and fills the
    // staged copy, and only applySnapshot writes to the model.
    ASSERT_EQ(parseSnapshot(back, file, staged, &why), SnapshotFault::None) << why;
    applySnapshot(back.model, staged);
    const Model& b = back.model;

    for (size_t i = 2; i < z.size(); ++i) {
        // Bytes 15..17 are the counts of routes, trains and commands. The builder sets them from
        // the lists, here 1, 4 and 2, so they need not equal the random values in z.
        if (i < 15 || i > 17) {
            EXPECT_EQ(b.Zagolovok_Sohr[i], z[i]) << "header byte " << i;
        }
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.Lamp.GetItem(i).sost, m.Lamp.GetItem(i).sost);
    for (int i = 1; i <= 2; ++i) {
        const auto &x = b.Strel.GetItem(i), &y = m.Strel.GetItem(i);
        EXPECT_EQ(std::tie(x.polog, x.polog_zad, x.taimer_perev, x.faza_perev),
                  std::tie(y.polog, y.polog_zad, y.taimer_perev, y.faza_perev));
    }
    for (int i = 0; i < 4; ++i) {
        const auto &x = b.Sekzii.GetItem(i), &y = m.Sekzii.GetItem(i);
        EXPECT_EQ(std::tie(x.sost, x.napr, x.manevr, x.zanyata), std::tie(y.sost, y.napr, y.manevr, y.zanyata));
    }
    const auto &h = b.Pereg.GetItem(1), &hm = m.Pereg.GetItem(1);
    EXPECT_EQ(h.podsvechen, 0);
    EXPECT_EQ(std::tie(h.napr, h.napr_zad, h.taimer_smeny, h.faza_smeny, h.taimer_zvonka, h.faza_zvonka),
              std::tie(hm.napr, hm.napr_zad, hm.taimer_smeny, hm.faza_smeny, hm.taimer_zvonka, hm.faza_zvonka));
    EXPECT_EQ(b.Mig_Sost, m.Mig_Sost);
    ASSERT_EQ(b.Spis_Komand.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto &x = b.Spis_Komand[i], &y = m.Spis_Komand[i];
        EXPECT_EQ(std::tie(x.stanz, x.nach, x.kon, x.vid, x.zaderjka, x.faza),
                  std::tie(y.stanz, y.nach, y.kon, y.vid, y.zaderjka, y.faza));
    }
    ASSERT_EQ(b.Spis_Marsh.size(), 1u);
    EXPECT_EQ(std::tie(b.Spis_Marsh[0].stanz, b.Spis_Marsh[0].nach, b.Spis_Marsh[0].kon, b.Spis_Marsh[0].vid),
              std::tie(m.Spis_Marsh[0].stanz, m.Spis_Marsh[0].nach, m.Spis_Marsh[0].kon, m.Spis_Marsh[0].vid));
    for (int i = 1; i <= 2; ++i) {
        const auto &x = b.Stanz.GetItem(i), &y = m.Stanz.GetItem(i);
        EXPECT_EQ(std::tie(x.taimer_razr_ch, x.faza_razr_ch, x.taimer_razr_n, x.faza_razr_n, x.golos_dsp),
                  std::tie(y.taimer_razr_ch, y.faza_razr_ch, y.taimer_razr_n, y.faza_razr_n, y.golos_dsp));
        EXPECT_EQ(x.dsp_zanyat, 0);
    }
    const auto &t = b.Zadan_DSP.GetItem(0), &tm = m.Zadan_DSP.GetItem(0);
    EXPECT_EQ(std::tie(t.put, t.napr_poezd, t.taimer_vypoln, t.faza, t.taimer_zapros, t.sost_avtom),
              std::tie(tm.put, tm.napr_poezd, tm.taimer_vypoln, tm.faza, tm.taimer_zapros, tm.sost_avtom));
    EXPECT_EQ(t.stanz, 0);  // the throat's own station comes from the data file, not the snapshot
    EXPECT_EQ(b.Gorl_Put, m.Gorl_Put);
    // The trains in their order with every field (the run's identity is given afresh).
    ASSERT_EQ(b.Poezd.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        // Copies, so that the identities can be blanked before hashing without touching either
        // model.
        TRec_Poezd x = b.Poezd.GetItem(i), y = m.Poezd.GetItem(i);
        x.ident = y.ident = 0;
        test::StateHash hx, hy;
        test::hashTrain(hx, x);
        test::hashTrain(hy, y);
        EXPECT_EQ(hx.value(), hy.value()) << "train " << i;
    }
    EXPECT_TRUE(b.Ocheredi[0].items.empty());
    ASSERT_EQ(b.Ocheredi[1].Count(), 2);
    // Compares addresses: the queue must refer to the records in the restored list itself, not to
    // copies. Train 3 comes first because its saved position is 0.
    EXPECT_EQ(&b.Ocheredi[1].GetItem(0), &b.Poezd.GetItem(3));
    EXPECT_EQ(&b.Ocheredi[1].GetItem(1), &b.Poezd.GetItem(2));
}

TEST(SnapshotFormat, RefusedFilesChangeNothing)
{
    LineState s = smallModel();
    TRec_Poezd& p = s.model.Poezd.add();
    p.vid_dvij = 1;
    s.model.Poezd.add();  // waiting in queue 0
    s.model.Spis_Komand = {{1, 11, 21, 2, 2, 6}};
    s.model.Spis_Marsh = {{2, 31, 41, 3}};
    const std::vector<uint8_t> good = buildSnapshot(s.model, headerWithFormat());
    // With one or two small records each, blocks 2 to 11 take a 16-byte tag and one 16-byte row.
    // That puts the tag of block 12 at 368 and the two trains at 384 and 464, the offsets patched
    // below.
    ASSERT_EQ(good.size(), 48u + 10 * 32 + 16 + 2 * 80);  // blocks 1, 2..11, 12

    const size_t train1 = 384, train2 = 464;
    struct Case { const char* what; std::vector<uint8_t> file; SnapshotFault fault; };
    // Changes a single byte of a copy of the good file, so a refusal can come from that byte
    // alone.
    auto patched = [&](size_t at, uint8_t v) {
        auto f = good;
        f[at] = v;
        return f;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    auto longer = good;
    longer.push_back(0xFF);
    const Case cases[] = {
        {"empty", {}, SnapshotFault::Format},
        {"one byte long", cut(1), SnapshotFault::Format},
        {"cut by one byte", cut(good.size() - 1), SnapshotFault::Format},
        {"one byte more", longer, SnapshotFault::Format},
        {"one train more in the header", patched(16 + 16, 3), SnapshotFault::Format},
        {"another format word", patched(17, 0x38), SnapshotFault::FormatVersion},
        {"hour 24", patched(16 + 2, 24), SnapshotFault::Format},
        {"month 13", patched(16 + 7, 13), SnapshotFault::Format},
        {"selected station 3 of 2", patched(16 + 8, 3), SnapshotFault::Format},
        {"lamp state 4", patched(64, 4), SnapshotFault::Format},
        {"switch position 2", patched(96, 2), SnapshotFault::Format},
        {"section state 3", patched(128, 3), SnapshotFault::Format},
        {"haul direction request 3", patched(161, 3), SnapshotFault::Format},
        {"command at station 0", patched(224, 0), SnapshotFault::Format},
        {"command at station 3 of 2", patched(224, 3), SnapshotFault::Format},
        {"command kind 8", patched(227, 8), SnapshotFault::Format},
        {"route kind 0", patched(259, 0), SnapshotFault::Format},
        {"route at station 3 of 2", patched(256, 3), SnapshotFault::Format},
        {"train on section 4 of 4", patched(train1 + 25, 4), SnapshotFault::Format},
        {"train tail on section 4 of 4", patched(train1 + 27, 4), SnapshotFault::Format},
        {"train kind 5", patched(train1, 5), SnapshotFault::Format},
        {"consist type 12", patched(train1 + 5, 12), SnapshotFault::Format},
        {"step tenth 10", patched(train1 + 23, 10), SnapshotFault::Format},
        {"queue second 60", patched(train2 + 14, 60), SnapshotFault::Format},
        {"queue state 4", patched(train2 + 15, 4), SnapshotFault::Format},
        {"waiting train in queue 1 of 1", patched(train2 + 18, 1), SnapshotFault::Format},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StagedSnapshot staged;
        // A marker in the output: if the parser wrote its results before the last check had
        // passed, the 99 would be gone.
        staged.gorlPut[0] = 99;
        EXPECT_EQ(parseSnapshot(s, c.file, staged), c.fault);
        EXPECT_EQ(staged.gorlPut[0], 99);  // nothing staged
    }
    StagedSnapshot staged;
    // The unpatched file is accepted, which shows that the refusals above come from the changes
    // and not from the model or the file they start with.
    EXPECT_EQ(parseSnapshot(s, good, staged), SnapshotFault::None);
    EXPECT_EQ(snapshotFaultText(SnapshotFault::Format), "Неверный формат файла загрузки.");
    EXPECT_EQ(snapshotFaultText(SnapshotFault::FormatVersion),
              "Неверный формат файла загрузки. Удалите все файлы с\rрасширением sav перед следующим запуском программы.");
}

TEST(SnapshotFormat, ATrainBeingPlacedIsSavedAndRestoredAsWaitingAtTheEntry)
{
    LineState s = smallModel();
    TRec_Poezd& p = s.model.Poezd.add();  // waiting in queue 0, its placement under way
    // The marker means a placement in progress, which a loaded file could not continue. The
    // builder therefore writes 0 minutes, and the train waits at the entry again.
    p.min_do_vhoda = kBeingPlaced;
    p.min_do_ocheredi = 0;
    std::vector<uint8_t> file = buildSnapshot(s.model, headerWithFormat());
    // Counted from the end of the file: the record is 80 bytes long and the minutes stand at its
    // offset 12, high byte first.
    const size_t minutes = file.size() - 80 + 12;  // the one train record ends the file
    ASSERT_EQ(file[file.size() - 80 - 1], '2');    // after the tag of block 12
    EXPECT_EQ(file[minutes], 0);
    EXPECT_EQ(file[minutes + 1], 0);
    // A file written with the marker (by an earlier version) restores the train at the entry too.
    file[minutes] = file[minutes + 1] = 0xFF;
    LineState back = smallModel();
    StagedSnapshot staged;
    ASSERT_EQ(parseSnapshot(back, file, staged), SnapshotFault::None);
    applySnapshot(back.model, staged);
    ASSERT_EQ(back.model.Ocheredi[0].Count(), 1);
    EXPECT_EQ(back.model.Ocheredi[0].GetItem(0).min_do_vhoda, 0);
    // A train on the line keeps whatever the field holds.
    p.vid_dvij = 1;
    // The size has not changed, so the same offset applies. The model still holds the marker, as
    // building a snapshot writes the 0 to the file and not to the train.
    file = buildSnapshot(s.model, headerWithFormat());
    EXPECT_EQ(file[minutes], 0xFF);
}

TEST(SnapshotFormat, CountsBeyondOneByteAreCutToWhatTheLoaderTakes)
{
    LineState s = smallModel();
    // 300 does not fit the one-byte counts; cut to its low byte it would read 44, and the file
    // length would no longer agree with the header.
    s.model.Spis_Komand.assign(300, {1, 11, 21, 2, 2, 6});
    for (int i = 0; i < 300; ++i) s.model.Poezd.add();
    const std::vector<uint8_t> f = buildSnapshot(s.model, headerWithFormat());
    EXPECT_EQ(f[16 + 16], 255);
    EXPECT_EQ(f[16 + 17], 255);
    StagedSnapshot staged;
    // The parser demands the exact length, so this passes only if the records were cut to 255
    // along with the counts.
    EXPECT_EQ(parseSnapshot(s, f, staged), SnapshotFault::None);
    EXPECT_EQ(staged.trains.size(), 255u);
}

// The rebuild in memory writes into the buffer of a snapshot before it: whatever that buffer held and
// however the counts have changed since, the bytes are those of a snapshot built afresh. The model
// without any lists is among them.
TEST(SnapshotFormat, AReusedBufferHoldsTheBytesOfAFreshBuild)
{
    struct Step { int trains, commands, routes; bool lists; };
    // The counts rise and fall so that the buffer has to grow and shrink between steps. The first
    // step needs 544 bytes (384 and two trains of 80), so the 2048 kept bytes must be shortened as
    // well as overwritten.
    const Step steps[] = {{2, 1, 1, true}, {5, 3, 2, true}, {0, 0, 0, true},
                          {0, 0, 0, false}, {3, 2, 0, true}, {1, 0, 3, true}};
    std::vector<uint8_t> kept(2048, 0x5A);  // stale bytes everywhere
    std::mt19937 rng(11);
    for (const Step& c : steps) {
        SCOPED_TRACE(std::to_string(c.trains) + " trains, " + std::to_string(c.commands) + " commands, " +
                     std::to_string(c.routes) + " routes" + (c.lists ? "" : ", no lists"));
        LineState s = c.lists ? smallModel() : LineState{};
        Model& m = s.model;
        for (auto& l : m.Lamp.items()) l.sost = static_cast<uint8_t>(rng() % 4);
        for (auto& x : m.Sekzii.items()) x = {static_cast<uint8_t>(rng() % 3), 1, 0, 1};
        for (int t = 0; t < c.trains; ++t) {
            TRec_Poezd& p = m.Poezd.add();
            for (const auto& f : trainFields()) {
                // The full byte range will do here, since these files are only compared and never
                // parsed.
                if (f.u8) p.*f.u8 = static_cast<uint8_t>(rng());
                if (f.u16) p.*f.u16 = static_cast<uint16_t>(rng());
                if (f.i32) p.*f.i32 = static_cast<int32_t>(rng());
            }
        }
        m.Spis_Komand.assign(size_t(c.commands), {1, 11, 21, 2, 2, 6});
        m.Spis_Marsh.assign(size_t(c.routes), {2, 31, 41, 3});
        buildSnapshot(m, headerWithFormat(), kept);
        // Comparing whole vectors checks the length too, so a stale tail left behind a shorter
        // snapshot would fail.
        EXPECT_EQ(kept, buildSnapshot(m, headerWithFormat()));
    }
}

}  // namespace
}  // namespace vorn
