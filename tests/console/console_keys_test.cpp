// The console keys without the widgets: physical keys to actions, the press latch, the Shift
// variants and dialogs, the mode and permission keys, the highlight key, the clicks on the scheme.
#include "console/console_keys.h"

#include "fixtures/test_port.h"
#include "simulation/interlocking/interlocking_fixture.h"

#include <QtCore/qnamespace.h>

namespace vorn {
namespace {

using test::InterlockingTest;

TEST(ConsoleKeyMap, PhysicalKeysWhateverTheLayout)
{
    struct Case { KodyKlavish kody; uint32_t scan; int key; Klavisha k; };
    const Case cases[] = {
        // X keycodes: Linux input codes + 8, whatever the key produced.
        {KodyKlavish::X11, 67, Qt::Key_F1, Klavisha::F1},
        {KodyKlavish::X11, 96, Qt::Key_F12, Klavisha::F12},
        {KodyKlavish::X11, 24, 0x0419, Klavisha::Q},        // Й on the Q key
        {KodyKlavish::X11, 59, 0x0411, Klavisha::Zapyataya},  // Б on the comma key
        {KodyKlavish::X11, 60, 0x042E, Klavisha::Tochka},     // Ю on the period key
        {KodyKlavish::X11, 61, Qt::Key_Period, Klavisha::Net},  // the Russian "." lies on the slash key
        {KodyKlavish::X11, 10, Qt::Key_Exclam, Klavisha::D1},   // Shift+1
        {KodyKlavish::X11, 119, Qt::Key_Delete, Klavisha::Delete},
        {KodyKlavish::X11, 112, Qt::Key_PageUp, Klavisha::PageUp},
        {KodyKlavish::X11, 14, Qt::Key_5, Klavisha::D5},
        // The keypad with NumLock off gives Del and PgUp; with it on, its point and 9 are no keys.
        {KodyKlavish::X11, 91, Qt::Key_Delete, Klavisha::Delete},
        {KodyKlavish::X11, 81, Qt::Key_PageUp, Klavisha::PageUp},
        {KodyKlavish::X11, 91, Qt::Key_Period, Klavisha::Net},
        {KodyKlavish::X11, 81, Qt::Key_9, Klavisha::Net},
        {KodyKlavish::Windows, 0x53, Qt::Key_Delete, Klavisha::Delete},
        {KodyKlavish::Windows, 0x49, Qt::Key_PageUp, Klavisha::PageUp},
        {KodyKlavish::Windows, 0x49, Qt::Key_9, Klavisha::Net},
        // PC scan codes, the extended ones with 0x100.
        {KodyKlavish::Windows, 0x3B, Qt::Key_F1, Klavisha::F1},
        {KodyKlavish::Windows, 0x153, Qt::Key_Delete, Klavisha::Delete},
        {KodyKlavish::Windows, 0x53, Qt::Key_Period, Klavisha::Net},  // the keypad's point
        {KodyKlavish::Windows, 0x149, Qt::Key_PageUp, Klavisha::PageUp},
        {KodyKlavish::Windows, 0x32, 0x042C, Klavisha::M},
        // No scan codes: the key, the Russian letters as the Latin ones on their keys.
        {KodyKlavish::Net, 0, 'W', Klavisha::W},
        {KodyKlavish::Net, 0, 0x0426, Klavisha::W},
        {KodyKlavish::Net, 0, 0x0418, Klavisha::B},
        {KodyKlavish::Net, 0, Qt::Key_Comma, Klavisha::Zapyataya},
        {KodyKlavish::Net, 0, Qt::Key_F7, Klavisha::F7},
        {KodyKlavish::Net, 0, 'Z', Klavisha::Net},
        {KodyKlavish::X11, 0, 'C', Klavisha::C},  // a key event without a scan code
    };
    for (const Case& c : cases)
        EXPECT_EQ(fizicheskayaKlavisha(c.kody, c.scan, c.key), c.k) << int(c.kody) << " " << c.scan << " " << c.key;
}

TEST(ConsoleKeyMap, ShortcutsMatchTheirModifiers)
{
    struct Case { Klavisha k; bool shift, ctrl, alt; KonsolDeystvie a; };
    const Case cases[] = {
        {Klavisha::F1, false, false, false, {Konsol::Stanz, 1, 17, false}},
        {Klavisha::F5, true, false, false, {Konsol::Stanz, 5, 21, true}},
        {Klavisha::F4, true, false, false, {}},  // Shift+F4 is no hot key
        {Klavisha::F12, true, false, false, {Konsol::Stanz, 12, 28, true}},
        {Klavisha::F1, false, false, true, {}},  // Alt+F1 is a menu item's
        {Klavisha::F2, false, true, false, {}},
        {Klavisha::D1, false, false, false, {Konsol::Marsh, 12, 1, false}},
        {Klavisha::D1, true, false, false, {}},
        {Klavisha::Q, false, false, false, {Konsol::Marsh, 11, 2, false}},
        {Klavisha::X, false, false, false, {Konsol::Marsh, 25, 8, false}},
        {Klavisha::F, false, false, false, {Konsol::Marsh, 43, 16, false}},
        {Klavisha::D5, false, false, false, {Konsol::Pustaya, 0, 0, false}},
        {Klavisha::D6, false, false, false, {Konsol::Pustaya, 0, 0, false}},
        {Klavisha::PageUp, false, false, false, {Konsol::Podsvet, 0, 29, false}},
        {Klavisha::B, false, false, false, {Konsol::BezSign, 0, 30, false}},
        {Klavisha::Delete, false, false, false, {Konsol::Otmena, 0, 31, false}},
        {Klavisha::M, false, false, false, {Konsol::Manevr, 0, 32, false}},
        {Klavisha::Zapyataya, false, false, false, {Konsol::RazrCh, 0, 33, false}},
        {Klavisha::Tochka, false, false, false, {Konsol::RazrN, 0, 34, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(goryachayaKlavisha(c.k, c.shift, c.ctrl, c.alt), c.a) << int(c.k) << c.shift << c.ctrl << c.alt;
    EXPECT_EQ(knopkaPodskazka(17), "F1/Shift+F1");
    EXPECT_EQ(knopkaPodskazka(20), "F4");
    EXPECT_EQ(knopkaPodskazka(13), "C");
    EXPECT_EQ(knopkaPodskazka(33), "Разрешение на открытие выходного сигнала Ч \"<\"");
}

class ConsoleKeys_ : public InterlockingTest {
protected:
    void SetUp() override
    {
        InterlockingTest::SetUp();
        port.onCall = [this](const test::TestPort::Call& c) {
            if (c.name == "openTaskDialog") opened.push_back("task " + std::to_string(c.args[0]));
            if (c.name == "openDriverDialog") opened.push_back("driver " + std::to_string(c.args[0]));
            if (c.name == "constructorClick") kons.push_back({int(c.args[0]), int(c.args[1])});
        };
    }
    bool key(Klavisha k, bool shift = false)
    {
        return vypolnitDeystvie(w, goryachayaKlavisha(k, shift, false, false), shift);
    }
    test::TestPort port{w, test::TestPort::Boxes::LeaveToTest};
    std::vector<std::string> opened;
    std::vector<std::pair<int, int>> kons;
};

TEST_F(ConsoleKeys_, HeldKeyActsOnceUntilReleased)
{
    EXPECT_TRUE(key(Klavisha::F2));
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
    EXPECT_EQ(w.console.Knopka_Najata, 1);
    steps(50);
    EXPECT_FALSE(key(Klavisha::F2));  // the repeats of a held key
    EXPECT_FALSE(key(Klavisha::Q));
    EXPECT_EQ(w.interlocking.Nach_Marsh, 0);
    EXPECT_EQ(w.interlocking.Taimer_Tek_Stanz, 15);  // not restarted by the repeat
    otpuskSkhemaIliForma(w);
    EXPECT_TRUE(key(Klavisha::Q));
    EXPECT_EQ(w.interlocking.Nach_Marsh, 11);
    otpuskDrugoeOkno(w);  // released over another window
    EXPECT_TRUE(key(Klavisha::W));
    otpuskSkhemaIliForma(w);
    EXPECT_EQ(w.model.Spis_Komand.size(), 1u);
    EXPECT_FALSE(key(Klavisha::D5));  // keys 5 and 6 have no handler: nothing, not even the latch
    EXPECT_EQ(w.console.Knopka_Najata, 0);
}

TEST_F(ConsoleKeys_, ShiftOpensTheStationsDialog)
{
    struct Case {
        const char* what;
        bool pokaz;
        Klavisha k;
        bool shift;
        std::vector<std::string> opened;
        int selected;
    };
    const Case cases[] = {
        {"F1, buttons hidden", false, Klavisha::F1, false, {}, 1},
        {"Shift+F1, buttons hidden", false, Klavisha::F1, true, {"task 1"}, 0},
        {"Shift+F1, buttons shown", true, Klavisha::F1, true, {"task 1"}, 0},
        {"Shift+F2", true, Klavisha::F2, true, {"driver 2"}, 0},
        {"Shift+F4 is no hot key", true, Klavisha::F4, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(test::interlockingLine());
        opened.clear();
        w.settings.Pokaz_Knopki = c.pokaz;
        key(c.k, c.shift);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(w.diagram.Tek_Stanz, c.selected);
    }
    // The mouse: Shift on a station button opens its dialog, any other button selects; while paused
    // the dialog opens all the same.
    load(test::interlockingLine());
    opened.clear();
    ActionPExecute(w);
    najatieKnopki(w, 25, true);
    EXPECT_EQ(opened, std::vector<std::string>{"driver 9"});
    ActionPExecute(w);
    najatieKnopki(w, 18, false);
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
}

TEST_F(ConsoleKeys_, ModePermissionAndHighlightKeys)
{
    // Without a station, or paused, the mode keys set the latch and change no flag.
    key(Klavisha::B);
    EXPECT_EQ(w.interlocking.Rejim_Bez_Sign, 0);
    EXPECT_EQ(w.console.Knopka_Najata, 1);
    otpuskMyshiKnopki(w);
    vybor(2);
    ActionPExecute(w);
    key(Klavisha::M);
    EXPECT_EQ(w.interlocking.Rejim_Manevr, 0);
    otpuskMyshiKnopki(w);
    key(Klavisha::Q);  // a route key while paused enters no point
    EXPECT_EQ(w.interlocking.Nach_Marsh, 0);
    otpuskMyshiKnopki(w);
    ActionPExecute(w);

    // One mode at a time; the entry under way is kept.
    Nabor_Marsh(w, 11);
    key(Klavisha::B);
    otpuskMyshiKnopki(w);
    key(Klavisha::Delete);
    otpuskMyshiKnopki(w);
    EXPECT_EQ(w.interlocking.Rejim_Bez_Sign, 0);
    EXPECT_EQ(w.interlocking.Rejim_Otmena, 1);
    EXPECT_EQ(w.interlocking.Nach_Marsh, 11);

    // A permission key clears the modes and lights the station's lamp for two minutes.
    key(Klavisha::Zapyataya);
    otpuskMyshiKnopki(w);
    EXPECT_EQ(w.interlocking.Rejim_Otmena, 0);
    EXPECT_EQ(lamp(88), 2);
    EXPECT_EQ(w.model.Stanz.GetItem(2).taimer_razr_ch, 120);
    key(Klavisha::Tochka);
    otpuskMyshiKnopki(w);
    EXPECT_EQ(lamp(89), 2);
    // Station 1's word 9 is 0: the modes are cleared, nothing is lit.
    vybor(1);
    w.interlocking.Rejim_Manevr = 1;
    key(Klavisha::Zapyataya);
    otpuskMyshiKnopki(w);
    EXPECT_EQ(w.interlocking.Rejim_Manevr, 0);
    EXPECT_EQ(w.model.Stanz.GetItem(1).taimer_razr_ch, 0);

    // The highlight: not switched on while paused; the release always switches it off.
    vybor(2);
    ActionPExecute(w);
    key(Klavisha::PageUp);
    EXPECT_EQ(w.diagram.Podsvet_Vkl, 0);
    otpuskPodsvet(w);
    ActionPExecute(w);
    key(Klavisha::PageUp);
    EXPECT_EQ(w.diagram.Podsvet_Vkl, 1);
    otpuskSkhemaIliForma(w);
    EXPECT_EQ(w.diagram.Podsvet_Vkl, 0);
    EXPECT_EQ(w.console.Knopka_Najata, 0);
    EXPECT_TRUE(texts().empty());
}

TEST_F(ConsoleKeys_, ClicksOnTheScheme)
{
    struct Case { int x, y, stanz; };
    const Case cases[] = {
        {50, 100, 1},  // 100 pixels above the placement point of a station without name lift
        {50, 99, 0},   {50, 259, 1},  // 10 pixels below the fragment's bottom edge
        {50, 260, 0},  {9, 150, 0},   {10, 150, 1}, {109, 150, 1},
        {150, 95, 2},  // station 2's name lift of 5
        {180, 150, 2},  // where stations 2 and 3 overlap, the lower number wins
        {230, 150, 3},  {250, 150, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(stanzPoTochke(w, c.x, c.y), c.stanz) << c.x << "," << c.y;

    EXPECT_EQ(klikSkhemy(w, 1, 230, 150, false), 19);
    EXPECT_EQ(w.diagram.Tek_Stanz, 3);
    // A right click while a key is held opens nothing; after the release it opens the dialog.
    EXPECT_EQ(klikSkhemy(w, 2, 50, 150, false), 0);
    EXPECT_TRUE(opened.empty());
    otpuskSkhemaIliForma(w);
    klikSkhemy(w, 2, 50, 150, false);
    EXPECT_EQ(opened, std::vector<std::string>{"task 1"});
    EXPECT_EQ(w.console.Pravyi_Klik, 0);
    EXPECT_EQ(w.diagram.Tek_Stanz, 3);
    // A left click with Shift: the dialog with the buttons shown, a selection without them.
    w.settings.Pokaz_Knopki = true;
    klikSkhemy(w, 1, 150, 150, true);
    EXPECT_EQ(opened.back(), "driver 2");
    w.settings.Pokaz_Knopki = false;
    klikSkhemy(w, 1, 150, 150, true);
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
    otpuskSkhemaIliForma(w);
    // The middle button does nothing; with the layout constructor shown the click is its own.
    EXPECT_EQ(klikSkhemy(w, 0, 50, 150, false), 0);
    w.model.Kons_Otkryt = true;
    EXPECT_EQ(klikSkhemy(w, 1, 50, 150, false), 0);
    EXPECT_EQ(kons, (std::vector<std::pair<int, int>>{{50, 150}}));
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
}

}  // namespace
}  // namespace vorn
