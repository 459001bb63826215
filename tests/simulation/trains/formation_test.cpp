// Train formation and numbering: the consist of a new train, the refusals of the formation menu, the
// placements of the built-in line at stations 12, 1 and 13, the destination dialog, and the number
// generator.
#include "simulation/trains/formation.h"

#include "fixtures/test_port.h"
#include "line_model/builtin_line.h"
#include "line_model/topology.h"
#include "simulation/trains/train_fixture.h"

#include <functional>

namespace vorn::test {
namespace {

using namespace builtin;

// The path is joined from the source directory macro at compile time, so the tests find the demo
// data whatever directory they are started in.
const std::string kDemo = std::string(VORN_SOURCE_DIR) + "/data/Data.dat";

// A failed read is reported with EXPECT, since the ASSERT macros of GoogleTest return without a
// value and cannot be used in a function that returns one. On failure the caller still gets the
// structure, however far it was filled.
DataFile demoLine()
{
    DataFile d;
    uint8_t flag = 0;
    // The recorder is declared before the scope object that refers to it, so it is destroyed after
    // it.
    platform::RecordingMessageBoxes b;
    platform::ScopedMessageBoxes g(b);
    EXPECT_TRUE(readDataFile(kDemo, d, flag));
    return d;
}

// Pairs each edge of a number band with its neighbour on the other side. The bands 1 to 999 and
// 6001 to 7499 give kind 2, 4001 to 4999 gives kind 4 and the rest give kind 1. For example 999 is
// still 2 while 1000 is already 1. The last case is the largest value a 16-bit number holds.
TEST(VidPoNom, Boundaries)
{
    const std::pair<int, int> cases[] = {{1, 2},    {999, 2},  {1000, 1}, {4000, 1}, {4001, 4}, {4999, 4},
                                         {5000, 1}, {6000, 1}, {6001, 2}, {7499, 2}, {7500, 1}, {65535, 1}};
    for (auto [nom, vid] : cases) EXPECT_EQ(Vid_Po_Nom(nom), vid) << nom;
}

// The two keys are ordered opposite ways, 3 before 5 in the queue but 2002 after 951 by number, so
// a comparison that read the other field would return the wrong sign.
TEST(TrainOrder, QueueAndNumberOrders)
{
    TRec_Poezd a, b;
    a.poz_ocheredi = 3;
    b.poz_ocheredi = 5;
    a.nom = 2002;
    b.nom = 951;
    EXPECT_LT(Sravn_Ochered(a, b), 0);
    EXPECT_GT(Sravn_Nom(a, b), 0);
    EXPECT_EQ(Sravn_Nom(a, a), 0);
}

// Numbers on the straight test line: freight even 2..9 (an odd span), odd 11..19; the plan uses 4.
class TrainNumbers : public TrainTest {
protected:
    void SetUp() override
    {
        LineFixture f = straightLine();
        // The values are pairs of lowest and highest number. The tests below reach 2 to 9 with
        // kind 1 and direction 0, 11 to 19 with kind 1 and direction 1, and 4001 to 4011 with kind
        // 4 and direction 1. Both blocks have to be replaced before load, which takes the fixture
        // as it stands.
        f[Block::Num_Poezd] = {2, 9, 11, 19, 4000, 4010, 4001, 4011, 7000, 7010, 7001, 7011};
        f[Block::Plan_Form] = {600, 4, 0, 0, 1, 2, 0, 0, 0, 0, 0xFFFF};
        load(f);
    }
};

// A draw is an index into the list of numbers still free, and the bound asked for is the length of
// that list. With 2, 6 and 8 free the bound is 3, and index 2 gives 8.
TEST_F(TrainNumbers, FreeNumbersOfTheRangeAndItsParity)
{
    ScriptedDraws r;
    // 2, 6, 8 are free (4 is the plan's); 10 lies beyond the odd span and is never offered.
    r({2});
    EXPECT_EQ(Gen_Nom_Poezd(w, 1, 0), 8);
    EXPECT_EQ(r.asked, std::vector<int>{3});
    // Numbers of waiting trains count too.
    TRec_Poezd& q = w.model.Poezd.add();
    q.nom = 2;
    r({0});
    // The result 8 of the first call was not reserved: the generator looks at trains in the list
    // and in the plan, not at its own earlier answers. Now 6 and 8 are free, and index 0 gives 6.
    EXPECT_EQ(Gen_Nom_Poezd(w, 1, 0), 6);
    // With 2 added above and 4 held by the plan, these two use up the last even numbers from 2 to
    // 9.
    for (int n : {6, 8}) w.model.Poezd.add().nom = static_cast<uint16_t>(n);
    // All taken: the next range lies beyond the upper bound, with the lower bound's parity.
    r.asked.clear();
    r({0});
    EXPECT_EQ(Gen_Nom_Poezd(w, 1, 0), 10);
    EXPECT_EQ(r.asked, std::vector<int>{5});  // 10, 12, 14, 16, 18
    // Direction 1 and the light locomotives take their own pairs.
    r({0, 0});
    EXPECT_EQ(Gen_Nom_Poezd(w, 1, 1), 11);
    EXPECT_EQ(Gen_Nom_Poezd(w, 4, 1), 4001);
}

// Wagon counts start at 56 and the first draw is added: 15 gives 71 wagons, and at 140 per wagon a
// length of 9940. Loaded wagons weigh 30 plus the second draw, so 33 gives 63. The types with a
// percentage round to nearest, not down: 57 × 56 / 100 is 31.92 and becomes 32, while 84 × 60 /
// 100 is 50.4 and becomes 50.
TEST_F(TrainNumbers, NewConsistsWithScriptedDraws)
{
    ScriptedDraws r;
    struct Case {
        const char* what;
        // For passenger trains tip carries the planned number of coaches on entry, and the train
        // ends up with type 2. Twelve coaches are redrawn as 10 plus the draw, so 0 gives 10 and 4
        // gives 14. Each coach adds 250 to the length: 2680 for 10, 3680 for 14.
        int vid, tip;
        std::vector<int> draws;
        int length, ves, tip_after;
    } cases[] = {
        {"71 loaded wagons", 1, 0, {15, 33}, 9940, 63, 0},
        {"56 empty wagons", 1, 1, {0, 10}, 7840, 25, 1},
        {"tank cars: 84 × 60 / 100", 1, 4, {4, 5}, 8400, 50, 4},
        {"ballast: 61 × 71 / 100", 1, 5, {15, 5}, 9940, 43, 5},
        {"pipes: 57 × 56 / 100", 1, 6, {0, 0}, 7840, 32, 6},
        {"empty tank cars: 24 × 65 / 100", 1, 7, {9}, 9100, 16, 7},
        {"platforms: 21 × 56 / 100", 1, 8, {0}, 7840, 12, 8},
        {"gondolas: 22 × 70 / 100", 1, 9, {14}, 9800, 15, 9},
        {"passenger 12 coaches drawn down to 10", 2, 12, {0}, 2680, 6, 2},
        {"passenger 12 coaches drawn up to 14", 2, 12, {4}, 3680, 8, 2},
        {"passenger 10 coaches kept", 2, 10, {}, 2680, 6, 2},
        {"light locomotive", 4, 3, {}, 340, 0, 3},
    };
    for (const Case& c : cases) {
        r.script.assign(c.draws.begin(), c.draws.end());
        FormationOutcome outcome{};
        // The number 100 is passed in, so no draw is spent on choosing one and the scripts hold
        // just the consist draws. It is accepted again in each case although the trains of earlier
        // cases, with the same number, are still in the list. The 0 after it leaves the train
        // waiting instead of placing it at once.
        TRec_Poezd* p = Formir_Sostav(w, 1, c.vid, 0, c.tip, 1, 2, 100, 0, nullptr, &outcome);
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(outcome, FormationOutcome::Created);
        EXPECT_EQ(p->dlina_sost, c.length) << c.what;
        EXPECT_EQ(p->ves, c.ves) << c.what;
        EXPECT_EQ(p->tip_sost, c.tip_after) << c.what;
        EXPECT_EQ(p->vid_dvij, 0) << c.what;  // waiting
        EXPECT_EQ(p->nom, 100);
        EXPECT_EQ(p->sekz_gol, 0);
    }
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
}

// The same outcome is reported in two ways. A new train to be placed at once gets a message box
// and is not added to the list, while a waiting train is turned away without a message.
TEST_F(TrainNumbers, NoStartSectionOffTheBuiltInLine)
{
    ScriptedDraws r;
    FormationOutcome outcome{};
    EXPECT_EQ(Formir_Sostav(w, 1, 1, 1, 0, 1, 2, 0, 1, nullptr, &outcome), nullptr);
    EXPECT_EQ(outcome, FormationOutcome::NoStart);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Ошибка!: Формирование невозможно на данной станции"});
    EXPECT_EQ(w.model.Poezd.Count(), 0);
    // A waiting train stays waiting, where it was.
    TRec_Poezd* p = Formir_Sostav(w, 1, 1, 1, 0, 1, 2, 0, 0, nullptr);
    // Kind and stations are passed as 0 because an existing train is handed over and its own
    // record supplies them.
    EXPECT_EQ(Formir_Sostav(w, 1, 0, 1, 0, 0, 0, 0, 0, p, &outcome), nullptr);
    EXPECT_EQ(outcome, FormationOutcome::NoStart);
    EXPECT_EQ(p->vid_dvij, 0);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
}

// The built-in line: the demo line's stations 1, 12 and 13.
class Formation : public TrainTest {
protected:
    // Each time the destination dialog opens, the callback counts it, runs the hook of the current
    // test and then supplies one answer. The answer is read at that moment, so a test can change
    // it between calls, and the hook can alter the line between the checks made before the dialog
    // and those made after it.
    void SetUp() override
    {
        load(demoLine());
        port.whileOpen = [this] {
            ++dialogsShown;
            if (whileDialog) whileDialog();
            port.destinations = {answer};
        };
    }
    int L(int s) { return Dlina_Sekz(w, s); }
    // A placed train stands at the end of the list, so after a successful call this is the train
    // just formed. It returns null for an empty list, which is why the tests assert on it before
    // the first use.
    TRec_Poezd* lastTrain() { return w.model.Poezd.Count() ? &w.model.Poezd.GetItem(w.model.Poezd.Count() - 1) : nullptr; }
    // A waiting train in queue q.
    TRec_Poezd& intoQueue(size_t q, int nom, int minutes)
    {
        TRec_Poezd& p = w.model.Poezd.add();
        p.nom = static_cast<uint16_t>(nom);
        p.min_do_vhoda = static_cast<uint16_t>(minutes);
        w.model.Ocheredi[q].items.push_back(&p);
        return p;
    }
    TestPort port{w, TestPort::Boxes::LeaveToTest};
    // The station chosen in the dialog; 0 stands for closing it without a choice.
    int answer = 15;
    int dialogsShown = 0;
    // Hooks capture locals of the test by reference, so one must not be left set for calls that
    // are not meant to run it.
    std::function<void()> whileDialog;
    ScriptedDraws r;
};

// These calls ask for a new train to be placed at once. The station 12 cases leave the destination
// at 0, which would open the dialog later on, so the count of dialogs shows that the refusal comes
// first.
TEST_F(Formation, RefusalsLeaveEverythingAsItWas)
{
    struct Case {
        const char* what;
        int stanz, vid, napr, form, nazn;
        std::function<void()> prepare;
        std::string text;
    } cases[] = {
        {"12: approach 311 occupied", 12, 1, 0, 19, 0, [&] { sekz(kSurgutTrackI).sost = 1; },
         "Формирование невозможно, т.к. занят подход"},
        {"12: approach 312 locked", 12, 1, 0, 19, 0, [&] { sekz(kSurgutApproach).sost = 2; },
         "Формирование невозможно, т.к. занят подход"},
        {"12: a train due in queue 3", 12, 4, 0, 12, 0, [&] { intoQueue(3, 2001, 10); },
         "Формирование невозможно, т.к. через 10 мин. ожидается поезд №2001"},
        {"1: a train due in queue 1", 1, 1, 1, 1, 19, [&] { intoQueue(1, 2003, 3); },
         "Формирование невозможно, т.к. через 3 мин. будет выставлен поезд №2003"},
        {"1: approach 15 occupied", 1, 1, 1, 1, 19, [&] { sekz(kFirstParkStub).sost = 1; },
         "Формирование невозможно, т.к. занят подход"},
        {"13: both tracks taken", 13, 1, 1, 14, 19, [&] { sekz(kLoopTrack1).sost = 1, sekz(kLoopTrack2).sost = 1; },
         "Невозможно сформировать состав, т.к.\n\r2-й путь по Ингуягуну занят"},
    };
    // The model is shared by the cases, so trains, queues and sections are put back to an empty
    // state before each one. Otherwise a section occupied by an earlier case could cause the
    // refusal and hide the reason under test.
    for (const Case& c : cases) {
        w.model.Poezd.clear();
        for (TOchered_Form& o : w.model.Ocheredi) o.items.clear();
        for (TRec_Sekzii& z : w.model.Sekzii.items()) z = TRec_Sekzii{};
        c.prepare();
        // Counted after the preparation, because the queue cases add a waiting train of their own.
        const int n = w.model.Poezd.Count();
        std::vector<std::array<uint8_t, 4>> sections;
        for (const TRec_Sekzii& z : w.model.Sekzii.items()) sections.push_back({z.sost, z.napr, z.manevr, z.zanyata});
        FormationOutcome outcome{};
        EXPECT_EQ(Formir_Sostav(w, c.stanz, c.vid, c.napr, 0, c.form, c.nazn, 0, 1, nullptr, &outcome), nullptr);
        EXPECT_EQ(outcome, FormationOutcome::Refused) << c.what;
        EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Ошибка!: " + c.text}) << c.what;
        EXPECT_EQ(w.model.Poezd.Count(), n) << c.what;
        EXPECT_EQ(dialogsShown, 0) << c.what;  // refused before the destination was asked
        std::vector<std::array<uint8_t, 4>> after;
        for (const TRec_Sekzii& z : w.model.Sekzii.items()) after.push_back({z.sost, z.napr, z.manevr, z.zanyata});
        EXPECT_EQ(after, sections) << c.what;  // no section occupied or freed
    }
}

TEST_F(Formation, NoFreeTrackAtTheStation)
{
    // Sections are numbered from 1 and Kol_Sekz is one past the last number, hence the strict
    // comparison. Occupying each section that the lookup assigns to 12 leaves no track for the
    // train.
    for (int s = 1; s < w.model.Kol_Sekz; ++s)
        if (Put_Po_Sekz(w.data, s, 1) == 12) sekz(s).sost = 1;
    EXPECT_EQ(Formir_Sostav(w, 12, 1, 0, 0, 19, 0, 0, 1, nullptr), nullptr);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{
                               "Ошибка!: Формирование невозможно, т.к. на станции\n\rнет свободного пути для данного типа ПС"});
    EXPECT_EQ(w.model.Poezd.Count(), 0);
}

TEST_F(Formation, PlacementsAtStation12)
{
    // The script follows the order in which a freight train uses draws: wagon count, weight,
    // number, distance.
    r({0, 0, 0, 44});  // 56 wagons, weight 30, the lowest free number, O = 10 × (44 + 5)
    Formir_Sostav(w, 12, 1, 0, 0, 19, 0, 0, 1, nullptr);
    TRec_Poezd* p = lastTrain();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(p->stanz_nazn, 15);
    EXPECT_EQ(p->nom, 2800);
    EXPECT_EQ(p->sekz_gol, kSurgutApproach);
    EXPECT_EQ(p->sekz_hv, kSurgutApproach);
    EXPECT_EQ(p->rasst_gol, 490);
    EXPECT_EQ(p->rasst_hv, 490 + 7840);
    // The head stands 490 into section 312, and the three sections between it and the station are
    // counted as well, so their lengths are subtracted from the station coordinate too.
    EXPECT_EQ(p->koord, kSurgutCoordinate - 490 - L(kSurgutBeforeThroat) - L(kSurgutThroat) - L(kSurgutTrackI));
    // Speeds are in tenths of a metre per second, rounded: 55 / 3.6 is 15.28, which gives 153.
    EXPECT_EQ(p->skorost, 153);  // 55 km/h with 311 free
    EXPECT_EQ(p->nedoezd, 49);
    EXPECT_EQ(p->faza, 5);
    EXPECT_EQ(p->rej, 2);
    EXPECT_EQ(p->konstr_skor, 222);
    // A waiting train has 0 here, and placement replaces it with the kind of train: 1 for this
    // freight train and 4 for the light locomotive below.
    EXPECT_EQ(p->vid_dvij, 1);
    EXPECT_EQ(sekz(kSurgutApproach).sost, 1);
    EXPECT_EQ(sekz(kSurgutApproach).napr, 0);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});  // announced only when it stands at the entry signal

    // Formed at Сургут itself: it starts on 311 standing.
    sekz(kSurgutApproach).sost = 0;
    r({0, 0, 0, 0});
    Formir_Sostav(w, 12, 4, 0, 3, 12, 0, 0, 1, nullptr);
    p = lastTrain();
    EXPECT_EQ(p->sekz_gol, kSurgutTrackI);
    // The locomotive starts one section nearer than the freight train, so the length of 311 is
    // left out. The 50 is the smallest distance, 10 × (0 + 5).
    EXPECT_EQ(p->koord, kSurgutCoordinate - 50 - L(kSurgutBeforeThroat) - L(kSurgutThroat));
    EXPECT_EQ(p->skorost, 0);
    EXPECT_EQ(p->dlina_sost, 340);
    EXPECT_EQ(p->vid_dvij, 4);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
}

// An occupied 311 makes the menu refuse a new train, as the refusal cases show. A waiting train is
// treated differently: it is let in as far as 312 and stands there.
TEST_F(Formation, WaitingTrainAtStation12StandingAtTheEntrySignal)
{
    // 311 occupied: the waiting train from beyond Сургут starts on 312 standing, and is announced.
    TRec_Poezd* w8 = Formir_Sostav(w, 12, 1, 0, 0, 19, 1, 2001, 0, nullptr);
    sekz(kSurgutTrackI).sost = 1;
    FormationOutcome outcome{};
    // The destination is passed as 0 but was set to 1 when the train was created. The stored value
    // is kept, so no dialog opens.
    Formir_Sostav(w, 12, 0, 0, 0, 0, 0, 0, 0, w8, &outcome);
    EXPECT_EQ(outcome, FormationOutcome::Placed);
    EXPECT_EQ(w8->sekz_gol, kSurgutApproach);
    EXPECT_EQ(w8->skorost, 0);
    EXPECT_EQ(w8->stanz_nazn, 1);
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Селектор: Диспетчер, 2001-й у входного по Сургуту"});
}

// While the dialog is open the line can change, so whatever was found before it has to be found
// again afterwards. The steps cover a dialog closed without a choice, a train that disappears, a
// section that becomes occupied and a number that is taken.
TEST_F(Formation, DestinationDialog)
{
    // Closed without a choice: no train and no message.
    answer = 0;
    FormationOutcome outcome{};
    Formir_Sostav(w, 12, 1, 0, 4, 19, 0, 0, 1, nullptr, &outcome);
    // The outcome is the same as for a failed check, but no message is shown because the user
    // closed the dialog.
    EXPECT_EQ(outcome, FormationOutcome::Refused);
    EXPECT_EQ(w.model.Poezd.Count(), 0);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});

    // A waiting train whose destination is not chosen stays in its queue, unchanged.
    TRec_Poezd& q = intoQueue(3, 2001, 0);
    q.dlina_sost = 7000;
    Formir_Sostav(w, 12, 0, 0, 0, 0, 0, 0, 0, &q, &outcome);
    EXPECT_EQ(outcome, FormationOutcome::Held);
    EXPECT_EQ(q.vid_dvij, 0);
    EXPECT_EQ(q.sekz_gol, 0);
    EXPECT_EQ(w.model.Ocheredi[3].Count(), 1);
    // A waiting train that is gone from the list when the dialog closes is not placed.
    answer = 14;
    whileDialog = [&] {
        // The queue is emptied first because it holds the address of a train in the list. Once the
        // list is cleared the reference q must not be read, so the test looks just at the outcome
        // and the list. The code under test has to find the train in the list again before using
        // the pointer it was given.
        w.model.Ocheredi[3].items.clear();
        w.model.Poezd.clear();
    };
    Formir_Sostav(w, 12, 0, 0, 0, 0, 0, 0, 0, &q, &outcome);
    EXPECT_EQ(outcome, FormationOutcome::Refused);
    EXPECT_EQ(w.model.Poezd.Count(), 0);
    whileDialog = nullptr;

    // The line changes while the dialog is open: the checks are taken again when it closes.
    answer = 17;
    // The checks before the dialog pass with 311 free, so the message can come just from the
    // second round of checks.
    whileDialog = [&] { sekz(kSurgutTrackI).sost = 1; };
    Formir_Sostav(w, 12, 1, 0, 4, 19, 0, 0, 1, nullptr, &outcome);
    EXPECT_EQ(outcome, FormationOutcome::Refused);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Ошибка!: Формирование невозможно, т.к. занят подход"});
    sekz(kSurgutTrackI).sost = 0;

    // ... and so is the number: another train took 2800 meanwhile.
    whileDialog = [&] { w.model.Poezd.add().nom = 2800; };
    Formir_Sostav(w, 12, 1, 0, 4, 19, 0, 0, 1, nullptr, &outcome);
    EXPECT_EQ(outcome, FormationOutcome::Placed);
    // The next free number keeps the parity of the direction, so after 2800 comes 2802 and not
    // 2801.
    EXPECT_EQ(lastTrain()->nom, 2802);
    EXPECT_EQ(lastTrain()->stanz_nazn, 17);
    EXPECT_EQ(lastTrain()->tip_sost, 4);
}

// In this direction the offset and the section lengths are added to the coordinate, where at
// station 12 they are subtracted.
TEST_F(Formation, PlacementsAtStation1)
{
    // A freight train: first park, start on 15.
    r({0, 0, 0, 10});
    Formir_Sostav(w, 1, 1, 1, 0, 1, 19, 0, 1, nullptr);
    TRec_Poezd* p = lastTrain();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->sekz_gol, kFirstParkStub);
    // The 150 comes from the last draw: 10 × (10 + 5).
    EXPECT_EQ(p->koord, kStubCoordinate + L(kStubEnd) + 150 + L(kFirstParkBeyond));
    EXPECT_EQ(p->skorost, 0);
    EXPECT_EQ(p->napr, 1);
    EXPECT_EQ(sekz(kFirstParkStub).napr, 1);
    // A light locomotive with 15 occupied: the second park, start on 19.
    r({0, 0});
    Formir_Sostav(w, 1, 4, 1, 3, 1, 12, 0, 1, nullptr);
    p = lastTrain();
    EXPECT_EQ(p->sekz_gol, kSecondParkStub);
    EXPECT_EQ(p->koord,
              kStubCoordinate + L(kStubEnd) + 50 + L(kFirstParkBeyond) + L(kSecondParkThroat) + L(kSecondParkBeyond));
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
}

TEST_F(Formation, PlacementsAtStation13)
{
    // The first two draws give 56 + 15 = 71 wagons and a weight of 30 + 33 = 63, which the message
    // shows as 6300 t. Index 0 picks 2801, the lowest odd number, and the last draw gives the
    // distance 10 × (0 + 2) = 20.
    r({15, 33, 0, 0});  // 71 wagons of 63 units, O = 10 × (R(4) + 2)
    Formir_Sostav(w, 13, 1, 1, 0, 14, 19, 0, 1, nullptr);
    TRec_Poezd* p = lastTrain();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->sekz_gol, kLoopTrack1);
    EXPECT_EQ(p->rasst_gol, 20);
    EXPECT_EQ(p->koord, 20 + kLoopCoordinate);
    EXPECT_EQ(p->skorost, 181);  // 65 km/h
    // The fourth request is the one for the distance. Its bound of 4 allows 20, 30, 40 or 50.
    EXPECT_EQ(r.asked[3], 4);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Селектор: На 1-м пути по Ингуягуну грузовой состав №2801\r\r"
                                                    "Длина 71 у.в., вес 6300 т."});
    // Track 1 taken: track 2 (321), standing.
    r({0, 0});
    Formir_Sostav(w, 13, 4, 1, 3, 14, 12, 0, 1, nullptr);
    p = lastTrain();
    EXPECT_EQ(p->sekz_gol, kLoopTrack2);
    EXPECT_EQ(p->skorost, 0);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Селектор: На 2-м пути по Ингуягуну локомотив резервом №4401"});
}

// A train from the north is sent out of track 1 onto the single-track branch at 65 km/h only while
// nothing comes the other way; otherwise it waits on track 2 for the branch to turn.
TEST_F(Formation, TrainFromTheNorthWaitsOnTrack2WhileTheBranchIsBusyTowardsIt)
{
    // Track 1 is section 322 and track 2 is section 321. The expected speed follows the track: 181
    // when the train is sent out of track 1, 0 when it waits on track 2.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int sekz, skorost;
    } cases[] = {
        {"the branch free", [] {}, 322, 181},
        {"the branch turned towards the loop, free", [&] { w.model.Pereg.GetItem(12).napr = 0; }, 322, 181},
        {"a train on the branch towards the loop, far from Ульт-Ягун",
         [&] {
             // Direction 0 of haul 12 points towards the loop. The case before this one shows that
             // the direction alone does not hold the train; it takes an occupied section on the
             // branch as well.
             w.model.Pereg.GetItem(12).napr = 0;
             sekz(331).sost = 1;
         },
         321, 0},
        {"a train on the branch ahead, running away from the loop",
         [&] {
             // The same section is occupied as in the case before, but haul and section both point
             // away from the loop, so the train may follow.
             w.model.Pereg.GetItem(12).napr = 1;
             sekz(331).sost = 1;
             sekz(331).napr = 1;
         },
         322, 181},
        {"lamp 464 red", [&] { w.model.Lamp.GetItem(464).sost = 1; }, 321, 0},
        {"section 350 locked", [&] { sekz(kBranchFirstBlock).sost = 2; }, 321, 0},
    };
    for (const Case& c : cases) {
        w.model.Poezd.clear();
        for (TOchered_Form& o : w.model.Ocheredi) o.items.clear();
        for (TRec_Sekzii& z : w.model.Sekzii.items()) z = TRec_Sekzii{};
        // Resetting the sections does not touch the haul or the lamp, so both are put back
        // separately before each case.
        w.model.Pereg.GetItem(12).napr = 1;
        w.model.Lamp.GetItem(464).sost = 0;
        c.prepare();
        // Both stations are filled in by hand so that the placement does not stop to ask for a
        // destination.
        TRec_Poezd& q = intoQueue(5, 2003, 0);
        q.dlina_sost = 7000;
        q.stanz_form = 14;
        q.stanz_nazn = 19;
        FormationOutcome outcome{};
        Formir_Sostav(w, 13, 0, 1, 0, 0, 0, 0, 0, &q, &outcome);
        EXPECT_EQ(outcome, FormationOutcome::Placed) << c.what;
        EXPECT_EQ(q.sekz_gol, c.sekz) << c.what;
        EXPECT_EQ(q.skorost, c.skorost) << c.what;
        // The announcement names the track and so differs between cases; it is discarded here
        // without being compared.
        takeBoxes();
    }
}

// With both tracks taken a new train is refused with a message box. A waiting train is held
// silently and keeps its record, so the same call can simply be repeated once a track is free.
TEST_F(Formation, WaitingTrainHeldWhileItsStartIsNotFree)
{
    TRec_Poezd& q = intoQueue(5, 2003, 0);
    q.dlina_sost = 7000;
    q.stanz_form = 14;
    q.stanz_nazn = 19;
    sekz(kLoopTrack1).sost = 1;
    sekz(kLoopTrack2).sost = 1;  // the placement would take track 2, which is occupied as well
    FormationOutcome outcome{};
    Formir_Sostav(w, 13, 0, 1, 0, 0, 0, 0, 0, &q, &outcome);
    EXPECT_EQ(outcome, FormationOutcome::StartOccupied);
    EXPECT_EQ(q.vid_dvij, 0);
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
    sekz(kLoopTrack2).sost = 0;
    Formir_Sostav(w, 13, 0, 1, 0, 0, 0, 0, 0, &q, &outcome);
    EXPECT_EQ(outcome, FormationOutcome::Placed);
    EXPECT_EQ(q.sekz_gol, kLoopTrack2);
    EXPECT_EQ(q.vid_dvij, 1);
    // Addresses are compared, so the placed train must be the very record that waited and not a
    // copy of it.
    EXPECT_EQ(&w.model.Poezd.GetItem(w.model.Poezd.Count() - 1), &q);  // moved to the end
}

// Each case makes one list too short and expects the data block behind that list to be named. For
// sections and lamps the count is one past the highest number, so 350 means that the last section
// is 349. For hauls the size is the highest number itself, so 11 is one too few and 12 is enough.
TEST_F(Formation, LoadChecks)
{
    uint8_t flag = 0;
    EXPECT_TRUE(checkFormationData(w.data, w.model, flag));
    EXPECT_EQ(flag, 0);
    // The numbers the built-in line's formation addresses, each cut to just below what it needs: four
    // approach queues, three throats, section 350, lamp 464, haul 12. The model stands in for a smaller
    // line.
    struct Case { const char* what; std::function<void(Model&)> spoil; const char* block; };
    const Case cases[] = {
        {"three approach queues", [](Model& m) { m.Ocheredi.resize(3); }, "Data_Podhod_Form"},
        {"two throats", [](Model& m) { m.Zadan_DSP.items().resize(2); }, "Data_Gorl_Stanz"},
        {"no section 350", [](Model& m) { m.Kol_Sekz = 350; }, "Data_Sl_Sekz"},
        {"no lamp 464", [](Model& m) { m.Kol_Lamp = 464; }, "Data_Graph_Lamp"},
        {"no haul 12", [](Model& m) { m.Pereg.reset(11); }, "Data_Graph_Peregon"},
    };
    // These are copies, as auto drops the reference, so cutting the lists down later does not
    // change them.
    const auto ocheredi = w.model.Ocheredi;
    const auto zadan = w.model.Zadan_DSP.items();
    const int sectionCount = w.model.Kol_Sekz, kolLamp = w.model.Kol_Lamp;
    const auto pereg = w.model.Pereg.items();
    const auto restore = [&] {
        w.model.Pereg.items() = pereg;
        w.model.Ocheredi = ocheredi;
        w.model.Zadan_DSP.items() = zadan;
        w.model.Kol_Sekz = sectionCount;
        w.model.Kol_Lamp = kolLamp;
    };
    for (const Case& c : cases) {
        // Everything is put back before each cut, so a single shortage is present and the block in
        // the message is the one under test.
        restore();
        c.spoil(w.model);
        // The flag is cleared because the case before has left it at 1.
        flag = 0;
        EXPECT_FALSE(checkFormationData(w.data, w.model, flag)) << c.what;
        EXPECT_EQ(flag, 1) << c.what;
        EXPECT_EQ(takeBoxes(), std::vector<std::string>{std::string("Ошибка!: Неверный формат блока данных ") + c.block +
                                                        " в data.dat"})
            << c.what;
    }
    // Just enough passes: queue count 4, three throats, section 350, lamp 464 and haul 12 in their lists.
    restore();
    w.model.Ocheredi.resize(4);
    w.model.Zadan_DSP.items().resize(3);
    w.model.Kol_Sekz = 351;
    w.model.Kol_Lamp = 465;
    w.model.Pereg.reset(12);
    flag = 0;
    EXPECT_TRUE(checkFormationData(w.data, w.model, flag));
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
    // Another line variant needs none of them.
    w.model.Ocheredi.clear();
    w.model.Kol_Lamp = 0;
    w.model.Pereg.reset(0);
    // The section code in the data decides whether these requirements apply. With 2 the empty
    // lists above pass the check. The code is not put back, so this has to stay the last step.
    w.data.Kod_Uchastka = 2;
    EXPECT_TRUE(checkFormationData(w.data, w.model, flag));
    EXPECT_EQ(flag, 0);
}

// The world is built by hand here, in the order data, model, tracks, so that the result of the
// formation check itself can be examined. The model is built without complaint; it is the
// formation check that turns down a plan with one coach more than the limit.
TEST(FormationData, TooManyCoachesInThePlanAreRefusedAtLoad)
{
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes g(boxes);
    LineFixture f = straightLine();
    f[Block::Plan_Form] = {600, 951, 0, 0, 1, 2, kMaxCoaches + 1, 0, 0, 0, 0xFFFF};
    World w;
    w.data = f.build();
    uint8_t flag = 0;
    ASSERT_TRUE(buildModel(w.data, w.model, flag));
    w.tracks.rebuild(w.data, w.model);
    EXPECT_FALSE(checkFormationData(w.data, w.model, flag));
    // ASSERT stops the test if there is no box, since the next line reads the first one.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Неверный формат блока данных Data_Plan_Form в data.dat");
}

}  // namespace
}  // namespace vorn::test
