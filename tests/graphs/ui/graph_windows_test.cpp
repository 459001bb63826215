// The graph windows on the demo line: the main window's keys and menu items, scrolling in step, the
// pencil and the eraser on the overlay, and the hints.
#include "graphs/ui/graph_setup.h"

#include "line_model/model_build.h"
#include "line_model/texts.h"
#include "line_model/track_codes.h"
#include "console/console_state.h"
#include "platform/arith.h"
#include "platform/message_box.h"
#include "platform/qt/application.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QMainWindow>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace vorn::graphs {
namespace {

constexpr platform::Rgb kGrey = platform::rgb(128, 128, 128);
constexpr platform::Rgb kWhite = platform::rgb(255, 255, 255);

class GraphWindowsUi : public ::testing::Test {
protected:
    // EXPECT is used in here because the ASSERT macros return from the function, which a
    // constructor does not allow. A failed load is therefore recorded and the body still runs on
    // to installGraphs.
    GraphWindowsUi() : app(argc, argv), guard(boxes)
    {
        uint8_t flag = 0;
        EXPECT_TRUE(readDataFile(std::string(VORN_SOURCE_DIR) + "/data/Data.dat", w.data, flag));
        EXPECT_TRUE(buildModel(w.data, w.model, flag));
        w.clock.Vrem_Chas = 7;
        w.clock.Den = 3;
        w.clock.Mes = 4;
        itemGid = new QAction(&main);
        itemGdp = new QAction(&main);
        g = installGraphs(w, dir.path().toStdString(), main, itemGid, itemGdp);
        main.show();
    }
    QAction* action(const char* name) { return main.findChild<QAction*>(name); }
    // Counts pixels of exactly the pencil's grey over the whole overlay, so a stray pixel far from
    // the stroke shows up in the total too.
    int overlayGrey() const
    {
        int n = 0;
        const QImage& o = g->sheets.Image_PGD;
        for (int y = 0; y < o.height(); ++y)
            for (int x = 0; x < o.width(); ++x) n += o.pixel(x, y) == kGrey;
        return n;
    }
    void activate(QWidget& win)
    {
        win.show();
        QApplication::setActiveWindow(&win);
        // Showing and activating a window are finished by events; without this pass the handlers
        // called next could run on a window not yet laid out or active.
        QApplication::processEvents();
    }

    // Members are initialised from here downwards and destroyed upwards, so their order matters:
    // the arguments exist before the application takes them, the application before the main
    // window, and the graph windows go first, while the state and main window they were given
    // still live.
    int argc = 1;
    // A writable array, since argv holds plain char pointers and a string literal does not convert
    // to one.
    char arg0[8] = "vorn";
    char* argv[2] = {arg0, nullptr};
    platform::Application app;
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
    QTemporaryDir dir;
    ConsoleState w;
    QMainWindow main;
    QAction* itemGid = nullptr;
    QAction* itemGdp = nullptr;
    std::unique_ptr<GraphWindows> g;
};

TEST_F(GraphWindowsUi, KeysAndMenuItemsShowAndHideTheirWindows)
{
    EXPECT_TRUE(boxes.shown.empty());
    // The speed window has no menu item, as installGraphs is given only two, so its null skips the
    // second half of the loop.
    struct Case { const char* action; int key; QWidget* window; QAction* item; } cases[] = {
        {"ActionTab", Qt::Key_Tab, &g->Form_GID, itemGid},
        {"ActionTilda", Qt::Key_QuoteLeft, &g->Form_GDP, itemGdp},
        {"ActionSlash", Qt::Key_Backslash, &g->Form_Speed, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        QAction* a = action(c.action);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->shortcut(), QKeySequence(c.key));
        EXPECT_FALSE(c.window->isVisible());
        a->trigger();
        EXPECT_TRUE(c.window->isVisible());
        // The second trigger must leave the window hidden, because the menu item below is tested
        // as a toggle starting from that state.
        a->trigger();
        EXPECT_FALSE(c.window->isVisible());
        if (c.item) {
            c.item->trigger();
            EXPECT_TRUE(c.window->isVisible());
            c.item->trigger();
            EXPECT_FALSE(c.window->isVisible());
        }
    }
    EXPECT_EQ(g->Form_GID.windowTitle(), "График исполненного движения");
    EXPECT_EQ(g->Form_GDP.windowTitle(), "Нормативный график движения поездов");
    EXPECT_EQ(g->Form_Speed.windowTitle(), "Графики скоростей составов");
}

TEST_F(GraphWindowsUi, WindowsOpenCentredAndTheSpeedWindowIsAsHighAsTheMonitorWithItsFrame)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The speed window: centred on the desktop, its frame as high as the monitor, so its scroll bar's
    // arrows are on the screen. (The test screen is narrower than the window, which is maximised there.)
    struct Case {
        QRect monitor, desktop;
        QMargins frame;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {1, 22, 1, 3}},  // openbox's frame
        {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {}},             // no window manager
        {{0, 0, 1280, 1024}, {0, 0, 2560, 1024}, {4, 25, 4, 4}},  // two monitors side by side
    };
    for (const Case& c : cases) {
        const QRect r = TForm_Speed::placement(c.monitor, c.desktop, c.frame, 1034);
        EXPECT_EQ(r.height() + c.frame.top() + c.frame.bottom(), c.monitor.height());
        EXPECT_EQ(r.top() - c.frame.top(), c.desktop.top());
        EXPECT_EQ(r.width(), 1034);
        const int outerLeft = r.left() - c.frame.left(), outerWidth = r.width() + c.frame.left() + c.frame.right();
        EXPECT_EQ(outerLeft, (c.desktop.width() - outerWidth) / 2);
    }
    // The two sheet windows open maximised; restored, they stand in the middle of the primary monitor.
    for (const char* name : {"ActionTab", "ActionTilda"}) {
        SCOPED_TRACE(name);
        action(name)->trigger();
        QApplication::processEvents();
        QWidget* win = QApplication::activeWindow();
        ASSERT_NE(win, nullptr);
        EXPECT_TRUE(win->isMaximized());
        win->showNormal();
        QApplication::processEvents();
        const QRect restored = win->frameGeometry();
        EXPECT_LE(std::abs(restored.center().x() - screen->availableGeometry().center().x()), 1);
        EXPECT_LE(std::abs(restored.center().y() - screen->availableGeometry().center().y()), 1);
        EXPECT_GT(restored.width(), screen->availableGeometry().width() / 2);
        action(name)->trigger();
    }
}

TEST_F(GraphWindowsUi, WindowsKeepTheirOwnKeysAndPassOnTheRest)
{
    // The sheet column holds for both movement windows, the speed column for the speed window.
    // Left and Home belong to the sheets alone, 0 to the speed window alone; the last row is
    // claimed by none, Tab among it, which is the shortcut of an action under the main window.
    struct Case { int key; bool sheet, speed; } cases[] = {
        {Qt::Key_Escape, true, true},   {Qt::Key_Up, true, true},      {Qt::Key_PageUp, true, true},
        {Qt::Key_Left, true, false},    {Qt::Key_Home, true, false},   {Qt::Key_0, false, true},
        {Qt::Key_F2, false, false},     {Qt::Key_Tab, false, false},   {Qt::Key_P, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GraphWindows::takesKey(g->Form_GID, c.key), c.sheet) << c.key;
        EXPECT_EQ(GraphWindows::takesKey(g->Form_GDP, c.key), c.sheet) << c.key;
        EXPECT_EQ(GraphWindows::takesKey(g->Form_Speed, c.key), c.speed) << c.key;
    }
    // Esc hides the window it is pressed in.
    action("ActionTab")->trigger();
    // The action is looked up under the window itself, not through the main window's helper, so it
    // is this window's own Esc that is tried.
    g->Form_GID.findChild<QAction*>("ActionEsc")->trigger();
    EXPECT_FALSE(g->Form_GID.isVisible());
}

TEST_F(GraphWindowsUi, SheetsScrollInStep)
{
    TForm_GID& gid = g->Form_GID;
    TForm_GDP& gdp = g->Form_GDP;
    gid.resize(900, 300);
    gdp.resize(900, 200);
    gid.show();
    gdp.show();
    QApplication::processEvents();
    ASSERT_GT(gid.scrollableHeight(), 0);
    ASSERT_GT(gdp.scrollableHeight(), 0);
    // PgDn twice from the top reaches the bottom.
    for (int i = 0; i < 2; ++i) gid.Scrolling(static_cast<int>(roundHalfEven(gid.scrollableHeight() / 2.0)), true);
    EXPECT_EQ(gid.verticalScrollBar()->value(), gid.verticalScrollBar()->maximum());
    gid.verticalScrollBar()->setValue(0);
    gdp.verticalScrollBar()->setValue(0);
    // 50 px down here moves the normative sheet by 50 times the ratio of the scrollable heights.
    gid.Scrolling(50, true);
    EXPECT_EQ(gdp.verticalScrollBar()->value(),
              static_cast<int>(roundHalfEven(double(gdp.scrollableHeight()) * 50 / gid.scrollableHeight())));
    gid.Scrolling(300, false);
    EXPECT_EQ(gdp.horizontalScrollBar()->value(), gid.horizontalScrollBar()->value());
    EXPECT_EQ(gid.horizontalScrollBar()->value(), 300);
    // A normative window with nothing to scroll gets no step.
    gdp.resize(900, g->sheets.Image_GDP.height() + 100);
    QApplication::processEvents();
    ASSERT_LE(gdp.scrollableHeight(), 0);
    const int before = gid.verticalScrollBar()->value(), gdpBefore = gdp.verticalScrollBar()->value();
    gid.Scrolling(50, true);
    EXPECT_EQ(gdp.verticalScrollBar()->value(), gdpBefore);
    gdp.Scrolling(50, true);
    EXPECT_EQ(gid.verticalScrollBar()->value(), before + 50);
}

TEST_F(GraphWindowsUi, PageStepsRoundHalvesToEven)
{
    // A scrollable height of 4k + 1 makes half of it k·2 + 0.5: the page step is 2k, not 2k + 1.
    TForm_GID& gid = g->Form_GID;
    gid.show();
    int height = 300;
    for (; height < 340; ++height) {
        gid.resize(900, height);
        QApplication::processEvents();
        if (gid.scrollableHeight() % 4 == 1) break;
    }
    ASSERT_EQ(gid.scrollableHeight() % 4, 1) << height;
    gid.verticalScrollBar()->setValue(0);
    gid.findChild<QAction*>("ActionPgDn")->trigger();
    EXPECT_EQ(gid.verticalScrollBar()->value(), (gid.scrollableHeight() - 1) / 2);
}

TEST_F(GraphWindowsUi, PencilDrawsAndTheEraserLeavesTheOverlayAsItWas)
{
    TForm_GID& gid = g->Form_GID;
    activate(gid);
    const QImage clean = g->sheets.Image_PGD.copy();
    // Later counts are taken as the stroke's own pixels, which holds only if the overlay starts
    // without any grey.
    ASSERT_EQ(overlayGrey(), 0);
    // Ctrl and the left button: a straight line from the press point (snapped) to the release point.
    const QPoint a(600, 400), b(700, 420);
    gid.sheetMouseDown(a, Qt::LeftButton, Qt::ControlModifier);
    // A detour far below the final line: the outline shown for it has to vanish when the pointer
    // moves on, or the count after the release comes out too high.
    gid.sheetMouseMove(QPoint(650, 500), Qt::ControlModifier);
    gid.sheetMouseMove(b, Qt::ControlModifier);
    gid.sheetMouseUp(b);
    // The expected ends go through the same snapping as the press and release, so the test does
    // not depend on where the demo rows lie.
    const QPoint from = g->sheets.Prilip(a.x(), a.y()), to = g->sheets.Prilip(b.x(), b.y());
    int points = 0;
    forEachLinePoint(from.x(), from.y(), to.x(), to.y(), [&](int x, int y) {
        EXPECT_EQ(g->sheets.Image_PGD.pixel(x, y), kGrey) << x << "," << y;
        ++points;
    });
    // The loop proved each point of the line grey; an equal total proves nothing else is.
    EXPECT_EQ(overlayGrey(), points);
    // The right button wipes a 17 x 17 square along its path; nothing of the outline remains.
    gid.sheetMouseDown(QPoint(from.x() + 4, from.y()), Qt::RightButton, Qt::NoModifier);
    // The path follows the line's slope: it falls 20 px over 100, hence the division by 5. A 17 px
    // square reaches 8 px to each side, which covers the 4 px start offset, the 4 px steps and a
    // small shift of the ends by snapping.
    for (int x = from.x() + 4; x <= to.x(); x += 4) gid.sheetMouseMove(QPoint(x, from.y() + (x - from.x()) / 5), Qt::NoModifier);
    gid.sheetMouseUp(QPoint(to.x(), to.y()));
    EXPECT_EQ(overlayGrey(), 0);
    // Comparing whole images also catches leftovers in colours other than the pencil's grey, which
    // the count would miss.
    EXPECT_EQ(g->sheets.Image_PGD, clean);
    // A press and release on one point away from rows and trains draws nothing.
    int y = 100;
    while (g->sheets.Prilip(900, y) != QPoint(900, y)) ++y;
    gid.sheetMouseDown(QPoint(900, y), Qt::LeftButton, Qt::ControlModifier);
    gid.sheetMouseUp(QPoint(900, y));
    EXPECT_EQ(overlayGrey(), 0);
}

// What the executed-movement window paints is the sheet, the overlay's non-white pixels over it and
// the dotted time line, however the overlay changed since the last paint: by the pencil and the
// eraser, its strip wiped, a write nobody told of, another picture in its place.
TEST_F(GraphWindowsUi, TheSheetWindowPaintsTheSheetWithTheOverlayAsItIsNow)
{
    TForm_GID& gid = g->Form_GID;
    activate(gid);
    GraphSheets& s = g->sheets;
    auto expected = [&] {
        QImage e = s.Image_GID.convertToFormat(QImage::Format_RGB32);
        const QImage& o = s.Image_PGD;
        for (int y = 0; y < e.height(); ++y)
            for (int x = 0; x < e.width(); ++x)
                if ((o.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) e.setPixel(x, y, o.pixel(x, y) | 0xFF000000u);
        for (int y = 80; y < 80 + e.height() - 140; y += 2)
            if (e.valid(gid.timeLineX(), y)) e.setPixel(gid.timeLineX(), y, qRgb(0, 255, 255));
        return e;
    };
    auto painted = [&] { return gid.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    auto pencil = [&](QPoint a, QPoint b) {
        gid.sheetMouseDown(a, Qt::LeftButton, Qt::ControlModifier);
        gid.sheetMouseMove(b, Qt::ControlModifier);
        gid.sheetMouseUp(b);
    };
    ASSERT_EQ(painted(), expected()) << "at first";
    pencil({600, 400}, {700, 420});
    pencil({1500, 300}, {1400, 900});
    ASSERT_EQ(painted(), expected()) << "after the pencil";
    gid.sheetMouseDown(QPoint(1450, 600), Qt::RightButton, Qt::NoModifier);
    for (int x = 1450; x >= 1380; x -= 5) gid.sheetMouseMove(QPoint(x, 600 + (1450 - x)), Qt::NoModifier);
    gid.sheetMouseUp(QPoint(1380, 670));
    ASSERT_EQ(painted(), expected()) << "after the eraser";
    s.Holst_PGD.penColour = kGrey;
    s.Holst_PGD.moveTo(200, 200);
    s.Holst_PGD.lineTo(2600, 1000);  // drawn on the overlay without telling the window
    ASSERT_EQ(painted(), expected()) << "after an untold line";
    // The strip behind the time line at 12:00 (ten to two hours before it) goes white.
    w.clock.Vrem_Chas = 12;
    w.clock.Vrem_Min = 0;
    g->plotting.ClearPGD();
    ASSERT_EQ(painted(), expected()) << "after the wiping";
    QImage other = s.Image_PGD.copy();
    other.fill(kWhite);
    for (int x = 100; x < 2700; x += 3) other.setPixel(x, 500, kGrey);
    s.Image_PGD = other;  // another picture of the same size in its place
    ASSERT_EQ(painted(), expected()) << "after another picture";
    painted();
    ASSERT_EQ(painted(), expected()) << "painted again unchanged";
}

TEST_F(GraphWindowsUi, HintsNameTimeStationTrackAndTrain)
{
    const SheetRow& r = g->sheets.layout.rows.front();
    // The scale starts at x = 120 and has 108 px to the hour: 7 hours are 756 px and 27 px a
    // quarter of an hour, so x = 903 reads 7:15.
    const int x = 120 + 108 * 7 + 27;
    std::string name = Imya_Stanz(w.data, r.stanz, 3);
    // This form of the name may carry an ampersand, which the hint is expected to leave out.
    if (const size_t amp = name.find('&'); amp != std::string::npos) name.erase(amp, 1);
    EXPECT_EQ(g->Form_GID.hintFor({x, r.line}), "7:15  " + name + "  " + Put_Str(r.put, "*-й"));
    EXPECT_EQ(g->Form_GID.hintFor({x, r.line - 11}), "7:15  " + name);
    // x = 100 lies left of the scale's start at 120, so there is no time to name and the whole
    // hint is empty.
    EXPECT_EQ(g->Form_GID.hintFor({100, r.line}), "");
    TRec_Poezd& p = w.model.Poezd.add();
    p.vid_dvij = 1;
    p.nom = 2345;
    p.gid_sost = 2;
    // The train stands 3 px beside the pointer, so the hint has to find it by nearness and not by
    // an exact match.
    p.gid_x = static_cast<uint16_t>(x + 3);
    p.gid_y = static_cast<uint16_t>(r.line);
    EXPECT_EQ(g->Form_GID.hintFor({x, r.line}), "7:15  " + name + "  " + Put_Str(r.put, "*-й") + "\rпоезд № 2345");
    p.gid_sost = 1;  // on a station track: not found
    EXPECT_EQ(g->Form_GID.hintFor({x, r.line}), "7:15  " + name + "  " + Put_Str(r.put, "*-й"));
    // The normative window names the station in form 0, within 10 px of its line.
    const SheetBand& b = g->sheets.layout.bands.front();
    EXPECT_EQ(g->Form_GDP.hintFor({x, b.normativeLine + 9}), "7:15  " + Imya_Stanz(w.data, b.number, 0));
    // The limit is exclusive: 9 px below the line still names the station, 10 px does not. A
    // reverse search from position 0 can match only at the very start, so npos means the hint does
    // not open with the time.
    EXPECT_EQ(g->Form_GDP.hintFor({x, b.normativeLine + 10}).rfind("7:15", 0), std::string::npos);
}

}  // namespace
}  // namespace vorn::graphs
