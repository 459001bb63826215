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
    struct Case { KeyCodes codes; uint32_t scan; int key; KeyboardKey k; };
    const Case cases[] = {
        // X keycodes: Linux input codes + 8, whatever the key produced.
        {KeyCodes::X11, 67, Qt::Key_F1, KeyboardKey::F1},
        {KeyCodes::X11, 96, Qt::Key_F12, KeyboardKey::F12},
        {KeyCodes::X11, 24, 0x0419, KeyboardKey::Q},        // Й on the Q key
        {KeyCodes::X11, 59, 0x0411, KeyboardKey::Comma},  // Б on the comma key
        {KeyCodes::X11, 60, 0x042E, KeyboardKey::Period},     // Ю on the period key
        {KeyCodes::X11, 61, Qt::Key_Period, KeyboardKey::None},  // the Russian "." lies on the slash key
        {KeyCodes::X11, 10, Qt::Key_Exclam, KeyboardKey::D1},   // Shift+1
        {KeyCodes::X11, 119, Qt::Key_Delete, KeyboardKey::Delete},
        {KeyCodes::X11, 112, Qt::Key_PageUp, KeyboardKey::PageUp},
        {KeyCodes::X11, 14, Qt::Key_5, KeyboardKey::D5},
        // The keypad with NumLock off gives Del and PgUp; with it on, its point and 9 are no keys.
        {KeyCodes::X11, 91, Qt::Key_Delete, KeyboardKey::Delete},
        {KeyCodes::X11, 81, Qt::Key_PageUp, KeyboardKey::PageUp},
        {KeyCodes::X11, 91, Qt::Key_Period, KeyboardKey::None},
        {KeyCodes::X11, 81, Qt::Key_9, KeyboardKey::None},
        {KeyCodes::Windows, 0x53, Qt::Key_Delete, KeyboardKey::Delete},
        {KeyCodes::Windows, 0x49, Qt::Key_PageUp, KeyboardKey::PageUp},
        {KeyCodes::Windows, 0x49, Qt::Key_9, KeyboardKey::None},
        // PC scan codes, the extended ones with 0x100.
        {KeyCodes::Windows, 0x3B, Qt::Key_F1, KeyboardKey::F1},
        {KeyCodes::Windows, 0x153, Qt::Key_Delete, KeyboardKey::Delete},
        {KeyCodes::Windows, 0x53, Qt::Key_Period, KeyboardKey::None},  // the keypad's point
        {KeyCodes::Windows, 0x149, Qt::Key_PageUp, KeyboardKey::PageUp},
        {KeyCodes::Windows, 0x32, 0x042C, KeyboardKey::M},
        // No scan codes: the key, the Russian letters as the Latin ones on their keys.
        {KeyCodes::None, 0, 'W', KeyboardKey::W},
        {KeyCodes::None, 0, 0x0426, KeyboardKey::W},
        {KeyCodes::None, 0, 0x0418, KeyboardKey::B},
        {KeyCodes::None, 0, Qt::Key_Comma, KeyboardKey::Comma},
        {KeyCodes::None, 0, Qt::Key_F7, KeyboardKey::F7},
        {KeyCodes::None, 0, 'Z', KeyboardKey::None},
        {KeyCodes::X11, 0, 'C', KeyboardKey::C},  // a key event without a scan code
    };
    for (const Case& c : cases)
        EXPECT_EQ(physicalKey(c.codes, c.scan, c.key), c.k) << int(c.codes) << " " << c.scan << " " << c.key;
}

TEST(ConsoleKeyMap, ShortcutsMatchTheirModifiers)
{
    struct Case { KeyboardKey k; bool shift, ctrl, alt; ConsoleAction a; };
    const Case cases[] = {
        {KeyboardKey::F1, false, false, false, {ActionKind::Station, 1, 17, false}},
        {KeyboardKey::F5, true, false, false, {ActionKind::Station, 5, 21, true}},
        {KeyboardKey::F4, true, false, false, {}},  // Shift+F4 is no hot key
        {KeyboardKey::F12, true, false, false, {ActionKind::Station, 12, 28, true}},
        {KeyboardKey::F1, false, false, true, {}},  // Alt+F1 is a menu item's
        {KeyboardKey::F2, false, true, false, {}},
        {KeyboardKey::D1, false, false, false, {ActionKind::RouteKey, 12, 1, false}},
        {KeyboardKey::D1, true, false, false, {}},
        {KeyboardKey::Q, false, false, false, {ActionKind::RouteKey, 11, 2, false}},
        {KeyboardKey::X, false, false, false, {ActionKind::RouteKey, 25, 8, false}},
        {KeyboardKey::F, false, false, false, {ActionKind::RouteKey, 43, 16, false}},
        {KeyboardKey::D5, false, false, false, {ActionKind::Blank, 0, 0, false}},
        {KeyboardKey::D6, false, false, false, {ActionKind::Blank, 0, 0, false}},
        {KeyboardKey::PageUp, false, false, false, {ActionKind::Highlight, 0, 29, false}},
        {KeyboardKey::B, false, false, false, {ActionKind::NoSignal, 0, 30, false}},
        {KeyboardKey::Delete, false, false, false, {ActionKind::Cancel, 0, 31, false}},
        {KeyboardKey::M, false, false, false, {ActionKind::Shunting, 0, 32, false}},
        {KeyboardKey::Comma, false, false, false, {ActionKind::PermitEven, 0, 33, false}},
        {KeyboardKey::Period, false, false, false, {ActionKind::PermitOdd, 0, 34, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hotKeyAction(c.k, c.shift, c.ctrl, c.alt), c.a) << int(c.k) << c.shift << c.ctrl << c.alt;
    EXPECT_EQ(buttonHint(17), "F1/Shift+F1");
    EXPECT_EQ(buttonHint(20), "F4");
    EXPECT_EQ(buttonHint(13), "C");
    EXPECT_EQ(buttonHint(33), "Разрешение на открытие выходного сигнала Ч \"<\"");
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
    bool key(KeyboardKey k, bool shift = false)
    {
        return performAction(w, hotKeyAction(k, shift, false, false), shift);
    }
    test::TestPort port{w, test::TestPort::Boxes::LeaveToTest};
    std::vector<std::string> opened;
    std::vector<std::pair<int, int>> kons;
};

TEST_F(ConsoleKeys_, HeldKeyActsOnceUntilReleased)
{
    EXPECT_TRUE(key(KeyboardKey::F2));
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
    EXPECT_EQ(w.console.Knopka_Najata, 1);
    steps(50);
    EXPECT_FALSE(key(KeyboardKey::F2));  // the repeats of a held key
    EXPECT_FALSE(key(KeyboardKey::Q));
    EXPECT_EQ(w.interlocking.Nach_Marsh, 0);
    EXPECT_EQ(w.interlocking.Taimer_Tek_Stanz, 15);  // not restarted by the repeat
    releaseOnSchemeOrWindow(w);
    EXPECT_TRUE(key(KeyboardKey::Q));
    EXPECT_EQ(w.interlocking.Nach_Marsh, 11);
    releaseInOtherWindow(w);  // released over another window
    EXPECT_TRUE(key(KeyboardKey::W));
    releaseOnSchemeOrWindow(w);
    EXPECT_EQ(w.model.Spis_Komand.size(), 1u);
    EXPECT_FALSE(key(KeyboardKey::D5));  // keys 5 and 6 have no handler: nothing, not even the latch
    EXPECT_EQ(w.console.Knopka_Najata, 0);
}

TEST_F(ConsoleKeys_, ShiftOpensTheStationsDialog)
{
    struct Case {
        const char* what;
        bool shown;
        KeyboardKey k;
        bool shift;
        std::vector<std::string> opened;
        int selected;
    };
    const Case cases[] = {
        {"F1, buttons hidden", false, KeyboardKey::F1, false, {}, 1},
        {"Shift+F1, buttons hidden", false, KeyboardKey::F1, true, {"task 1"}, 0},
        {"Shift+F1, buttons shown", true, KeyboardKey::F1, true, {"task 1"}, 0},
        {"Shift+F2", true, KeyboardKey::F2, true, {"driver 2"}, 0},
        {"Shift+F4 is no hot key", true, KeyboardKey::F4, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(test::interlockingLine());
        opened.clear();
        w.settings.Pokaz_Knopki = c.shown;
        key(c.k, c.shift);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(w.diagram.Tek_Stanz, c.selected);
    }
    // The mouse: Shift on a station button opens its dialog, any other button selects; while paused
    // the dialog opens all the same.
    load(test::interlockingLine());
    opened.clear();
    ActionPExecute(w);
    pressButton(w, 25, true);
    EXPECT_EQ(opened, std::vector<std::string>{"driver 9"});
    ActionPExecute(w);
    pressButton(w, 18, false);
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
}

TEST_F(ConsoleKeys_, ModePermissionAndHighlightKeys)
{
    // Without a station, or paused, the mode keys set the latch and change no flag.
    key(KeyboardKey::B);
    EXPECT_EQ(w.interlocking.Rejim_Bez_Sign, 0);
    EXPECT_EQ(w.console.Knopka_Najata, 1);
    releaseMouseButton(w);
    choose(2);
    ActionPExecute(w);
    key(KeyboardKey::M);
    EXPECT_EQ(w.interlocking.Rejim_Manevr, 0);
    releaseMouseButton(w);
    key(KeyboardKey::Q);  // a route key while paused enters no point
    EXPECT_EQ(w.interlocking.Nach_Marsh, 0);
    releaseMouseButton(w);
    ActionPExecute(w);

    // One mode at a time; the entry under way is kept.
    Nabor_Marsh(w, 11);
    key(KeyboardKey::B);
    releaseMouseButton(w);
    key(KeyboardKey::Delete);
    releaseMouseButton(w);
    EXPECT_EQ(w.interlocking.Rejim_Bez_Sign, 0);
    EXPECT_EQ(w.interlocking.Rejim_Otmena, 1);
    EXPECT_EQ(w.interlocking.Nach_Marsh, 11);

    // A permission key clears the modes and lights the station's lamp for two minutes.
    key(KeyboardKey::Comma);
    releaseMouseButton(w);
    EXPECT_EQ(w.interlocking.Rejim_Otmena, 0);
    EXPECT_EQ(lamp(88), 2);
    EXPECT_EQ(w.model.Stanz.GetItem(2).taimer_razr_ch, 120);
    key(KeyboardKey::Period);
    releaseMouseButton(w);
    EXPECT_EQ(lamp(89), 2);
    // Station 1's word 9 is 0: the modes are cleared, nothing is lit.
    choose(1);
    w.interlocking.Rejim_Manevr = 1;
    key(KeyboardKey::Comma);
    releaseMouseButton(w);
    EXPECT_EQ(w.interlocking.Rejim_Manevr, 0);
    EXPECT_EQ(w.model.Stanz.GetItem(1).taimer_razr_ch, 0);

    // The highlight: not switched on while paused; the release always switches it off.
    choose(2);
    ActionPExecute(w);
    key(KeyboardKey::PageUp);
    EXPECT_EQ(w.diagram.Podsvet_Vkl, 0);
    releaseHighlightKey(w);
    ActionPExecute(w);
    key(KeyboardKey::PageUp);
    EXPECT_EQ(w.diagram.Podsvet_Vkl, 1);
    releaseOnSchemeOrWindow(w);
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
    for (const Case& c : cases) EXPECT_EQ(stationAtPoint(w, c.x, c.y), c.stanz) << c.x << "," << c.y;

    EXPECT_EQ(clickScheme(w, 1, 230, 150, false), 19);
    EXPECT_EQ(w.diagram.Tek_Stanz, 3);
    // A right click while a key is held opens nothing; after the release it opens the dialog.
    EXPECT_EQ(clickScheme(w, 2, 50, 150, false), 0);
    EXPECT_TRUE(opened.empty());
    releaseOnSchemeOrWindow(w);
    clickScheme(w, 2, 50, 150, false);
    EXPECT_EQ(opened, std::vector<std::string>{"task 1"});
    EXPECT_EQ(w.console.Pravyi_Klik, 0);
    EXPECT_EQ(w.diagram.Tek_Stanz, 3);
    // A left click with Shift: the dialog with the buttons shown, a selection without them.
    w.settings.Pokaz_Knopki = true;
    clickScheme(w, 1, 150, 150, true);
    EXPECT_EQ(opened.back(), "driver 2");
    w.settings.Pokaz_Knopki = false;
    clickScheme(w, 1, 150, 150, true);
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
    releaseOnSchemeOrWindow(w);
    // The middle button does nothing; with the layout constructor shown the click is its own.
    EXPECT_EQ(clickScheme(w, 0, 50, 150, false), 0);
    w.model.constructorOpen = true;
    EXPECT_EQ(clickScheme(w, 1, 50, 150, false), 0);
    EXPECT_EQ(kons, (std::vector<std::pair<int, int>>{{50, 150}}));
    EXPECT_EQ(w.diagram.Tek_Stanz, 2);
}

}  // namespace
}  // namespace vorn
