// The scheme on screen: the refresh of changed areas as painted, the main menu's items and auto-hiding, and the main
// window laid out for a view on Qt's offscreen screen.
#include "console/ui/main_menu.h"
#include "console/ui/main_window.h"
#include "diagram/palette.h"
#include "diagram/ui/indexed_view.h"
#include "diagram/ui/scheme_area.h"
#include "fixtures/data_fixture.h"
#include "fixtures/ui/painted_pixels.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

namespace vorn {
namespace {

class DiagramUi : public ::testing::Test {
protected:
    DiagramUi() : app(argc, argv) {}
    int argc = 1;
    char arg0[8] = "vorn";
    char* argv[2] = {arg0, nullptr};
    QApplication app;
};

TEST_F(DiagramUi, ViewRefreshesOnlyTheRectangleItIsTold)
{
    platform::IndexedImage img(20, 10, 16, kPalGrey);
    const auto pal = schemePalette(makeLampPalette(platform::rgb(80, 128, 80)));
    img.palette.assign(pal.begin(), pal.end());
    IndexedView view;
    view.setImage(&img);
    EXPECT_EQ(view.size(), QSize(20, 10));
    img.setPixel(3, 3, kPalRed);
    img.setPixel(15, 8, kPalRed);
    view.refresh(QRect(2, 2, 3, 3));
    EXPECT_EQ(view.shown().pixelIndex(3, 3), kPalRed);
    EXPECT_EQ(view.shown().pixelIndex(15, 8), kPalGrey);  // outside the rectangle: not copied
    // A new palette with a whole refresh.
    img.palette[kPalRed] = platform::rgb(1, 2, 3);
    view.refresh(QRect(0, 0, 20, 10));
    EXPECT_EQ(view.shown().pixelIndex(15, 8), kPalRed);
    EXPECT_EQ(view.shown().pixel(3, 3), platform::rgb(1, 2, 3));
    // Another image of another size: the view takes its size.
    platform::IndexedImage wider(30, 12, 16, kPalRed);
    wider.palette = img.palette;
    view.setImage(&wider);
    EXPECT_EQ(view.size(), QSize(30, 12));
    EXPECT_EQ(view.shown().pixelIndex(29, 11), kPalRed);
}

TEST_F(DiagramUi, EveryAreaAskedForBeforeAPaintReachesTheScreen)
{
    // Three areas changed before one paint, the third between the first two (inside their enclosing
    // rectangle, inside neither): the clock's colon, digit 0 and digit 1 at an hour change. Then the
    // same areas again after the paint, and one area twice before a paint (the colon at top speed).
    platform::IndexedImage img(40, 12, 16, kPalGrey);
    const auto pal = schemePalette(makeLampPalette(platform::rgb(80, 128, 80)));
    img.palette.assign(pal.begin(), pal.end());
    IndexedView view;
    view.setImage(&img);
    view.show();
    QApplication::processEvents();
    ASSERT_EQ(test::pixelDifference(test::paintedOnScreen(view), test::freshPaint(view)), "");

    const QRect areas[] = {{30, 2, 3, 8}, {0, 0, 8, 12}, {12, 0, 8, 12}};
    const auto fill = [&](const QRect& r, int index) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) img.setPixel(x, y, uint8_t(index));
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int lit = round == 0 ? kPalRed : kPalGreen;
        for (const QRect& r : areas) {
            fill(r, lit);
            view.refresh(r);
        }
        fill(areas[0], kPalYellow);  // the first area changes again while it waits
        view.refresh(areas[0]);
        QApplication::processEvents();
        const QImage painted = test::paintedOnScreen(view);
        EXPECT_EQ(test::pixelDifference(painted, test::freshPaint(view)), "");
        for (const QRect& r : areas)
            EXPECT_EQ(painted.pixel(r.center()), img.palette[size_t(r == areas[0] ? int(kPalYellow) : lit)]) << r.x();
    }
    // More single pixels than the view keeps apart before one paint, the later ones between the first.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < 12; ++y)
            for (int x = (y + pass) % 2; x < 40; x += 2) {
                img.setPixel(x, y, kPalAqua);
                view.refresh(QRect(x, y, 1, 1));
            }
    QApplication::processEvents();
    EXPECT_EQ(test::pixelDifference(test::paintedOnScreen(view), test::freshPaint(view)), "");
}

TEST_F(DiagramUi, MenuItemsAreHiddenUntilShownAndTheCornerHoldsMinimiseAndClose)
{
    QMainWindow win;
    MainMenu menu(&win);
    for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 10}) {
        ASSERT_NE(menu.item(n), nullptr) << n;
        EXPECT_FALSE(menu.item(n)->isVisible()) << n;
    }
    EXPECT_EQ(menu.item(1)->text(), QStringLiteral("ГИД"));
    EXPECT_EQ(menu.item(6)->text(), QStringLiteral("Настройки"));
    EXPECT_EQ(menu.item(9)->text(), QStringLiteral("Свернуть"));
    EXPECT_EQ(menu.item(10)->text(), QStringLiteral("Закрыть"));
    EXPECT_FALSE(menu.item(4)->isEnabled());
    EXPECT_EQ(menu.helpMenu()->actions().size(), 3);
    EXPECT_GT(menu.barHeight(), 10);

    menu.showItems(true);
    for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 10}) EXPECT_TRUE(menu.item(n)->isVisible()) << n;
    EXPECT_EQ(menu.bar()->cornerWidget(Qt::TopRightCorner)->actions().size(), 2);
    // "Свернуть" and "Закрыть" show their captions beside their icons.
    for (int n : {9, 10}) {
        const auto buttons = menu.bar()->cornerWidget(Qt::TopRightCorner)->findChildren<QToolButton*>();
        const auto it = std::find_if(buttons.begin(), buttons.end(),
                                     [&](QToolButton* b) { return b->defaultAction() == menu.item(n); });
        ASSERT_NE(it, buttons.end()) << n;
        EXPECT_EQ((*it)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << n;
        EXPECT_EQ((*it)->text(), menu.item(n)->text()) << n;
        EXPECT_FALSE((*it)->icon().isNull()) << n;
        EXPECT_TRUE((*it)->isVisibleTo(&win)) << n;
    }
    menu.hideItems();
    EXPECT_FALSE(menu.shown());
    menu.showItems(false);  // a window with a caption bar: no corner items
    EXPECT_TRUE(menu.shown());
    EXPECT_FALSE(menu.item(9)->isVisible());

    int settings = 0;
    QObject::connect(&menu, &MainMenu::settingsRequested, [&] { ++settings; });
    menu.item(6)->trigger();
    EXPECT_EQ(settings, 1);
}

// A line folder: a data file with two stations on one view, a console bitmap and the sounds.
struct LineFolder {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vorn_diag_ui_" + std::to_string(::getpid()));
    // `spoil` changes the data file before it is written.
    LineFolder(int W, int H, const std::function<void(test::DataFixture&)>& spoil = {})
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Sound");
        test::DataFixture f;
        f.header[1] = 2;
        f[Block::Graph_Vid] = {1, uint16_t(W), uint16_t(H), uint16_t(W - 120), 100, 200, 0, 0, 300, 200, 0, 0};
        f[Block::Graph_Fragm] = std::vector<uint16_t>(24, 0);
        f[Block::Graph_Lamp] = {30, 0};
        f[Block::Graph_Peregon] = {1, 2, 20, 0, 1020, 0, 1, 0, 0, 20, 20, 0, 0xFFFF};
        for (Block b : {Block::Sekz, Block::Put, Block::Zakr_Sv, Block::Graf_Pass_Ch, Block::Graf_Pass_N,
                        Block::Graf_Gruz_Ch, Block::Graf_Gruz_N, Block::Plan_Form})
            f[b] = {0xFFFF};
        f[Block::Str] = {0, 0, 0, 0xFFFF};
        f[Block::Gr_Str] = {0xFFFF};
        f[Block::Mig_Lamp] = {0xFFFF};
        f[Block::Gorl_Stanz] = {0xFFFF};
        f[Block::Podhod_Form] = {0xFFFF};
        f[Block::Stanz] = {0, 0, 0, 0};
        f[Block::Ost_Lok] = std::vector<uint16_t>(12, 0);
        f.names = {"Один", "Два"};
        if (spoil) spoil(f);
        platform::writeFileAtomically((dir / "Data.dat").string(), f.text());
        platform::IndexedImage zagr(100, 30, 16, kPalGrey);
        platform::writeFileAtomically((dir / "Vorn.bmp").string(), zagr.toBmp());
        for (const char* s : {"Ring.wav", "Msg.wav", "Err.wav"}) platform::writeFileAtomically((dir / "Sound" / s).string(), "");
    }
    ~LineFolder() { std::filesystem::remove_all(dir); }
};

// The main window created and laid out as at start-up, for a view `narrower` pixels narrower and 100
// lower than Qt's offscreen screen (a real screen is larger), after `setUp` has changed the settings.
struct LaidOutWindow {
    // `spoil` changes the data file before the start; `afterLoad` changes the loaded data before the
    // layout (data the start-up checks refuse, to reach the layout's own error path).
    template <typename F>
    LaidOutWindow(int narrower, F&& setUp, const std::function<void(test::DataFixture&)>& spoil = {},
                  const std::function<void(World&)>& afterLoad = {})
        : W(screenSize().width() - narrower), H(screenSize().height() - 100), folder(W, H, spoil)
    {
        setUp(w.settings);
        win = std::make_unique<MainWindow>(w, folder.dir.string());
        if (afterLoad) afterLoad(w);
        if (win->loaded()) win->layOutScheme();
    }
    static QSize screenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

    const int W, H;
    LineFolder folder;
    ConsoleState w;
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard{boxes};
    std::unique_ptr<MainWindow> win;
};

TEST_F(DiagramUi, MainWindowLaysOutTheViewAndHidesItsMenu)
{
    LaidOutWindow lw(41, [](Settings& s) { s.Bez_Zagol = true; });
    const int W = lw.W, H = lw.H;
    World& w = lw.w;
    MainWindow& win = *lw.win;
    ASSERT_TRUE(win.loaded());
    ASSERT_TRUE(lw.boxes.shown.empty()) << lw.boxes.shown[0].text;

    const WindowPlacement& p = win.placement();
    EXPECT_FALSE(p.border);
    EXPECT_EQ(p.left, 20);  // (41 / 2 = 20.5) rounded to even
    EXPECT_EQ(win.size(), QSize(W, H - 1));
    EXPECT_EQ(w.diagram.scheme.width(), W);
    EXPECT_EQ(w.diagram.scheme.height(), H - 1);
    EXPECT_EQ(win.schemeArea()->clock()->geometry(), QRect(W - 120 + 6, 6, 74, 25));
    EXPECT_EQ(win.schemeArea()->button(17)->geometry(), QRect(90, H - 1 - 48, 75, 19));
    EXPECT_EQ(win.schemeArea()->button(29)->text(), QStringLiteral("Подсвет"));
    EXPECT_EQ(win.schemeArea()->button(4), nullptr);
    EXPECT_GT(win.Visota_Menu(), 0);
    // The default background reaches the palette and the pause label.
    EXPECT_EQ(w.diagram.scheme.palette[kPalBackground], platform::rgb(80, 128, 80));

    // Borderless: the menu shows at the top edge, with "Свернуть" and "Закрыть", and hides below it.
    EXPECT_FALSE(win.mainMenu()->shown());
    win.Image_mnemMouseMove(50, 10);
    EXPECT_TRUE(win.mainMenu()->shown());
    EXPECT_TRUE(win.mainMenu()->item(10)->isVisible());
    win.Image_mnemMouseMove(50, win.Visota_Menu() + 5);
    EXPECT_FALSE(win.mainMenu()->shown());

    // A second layout leaves the menu alone.
    const int vm = win.Visota_Menu();
    win.ProrisMnemoshemi();
    EXPECT_EQ(win.Visota_Menu(), vm);

    // The labels on the scheme are painted in the background colour.
    const auto labelBackground = [](QLabel* l) { return l->grab().toImage().pixelColor(1, 1); };
    for (QLabel* l : {win.labelPause(), win.schemeArea()->label1(), win.schemeArea()->label2()}) {
        l->resize(40, 12);
        EXPECT_EQ(labelBackground(l), QColor(80, 128, 80)) << l->objectName().toStdString();
    }

    // Brightness changes the picture through the palette, and the labels with it.
    w.settings.Yarkost = 150;
    win.Primen_Fon_Yarkost();
    EXPECT_EQ(w.diagram.scheme.palette[kPalBackground], platform::rgb(120, 192, 120));
    EXPECT_EQ(win.schemeArea()->scheme()->shown().color(kPalBackground), platform::rgb(120, 192, 120));
    for (QLabel* l : {win.labelPause(), win.schemeArea()->label1(), win.schemeArea()->label2()})
        EXPECT_EQ(labelBackground(l), QColor(120, 192, 120)) << l->objectName().toStdString();

    // The settings that act at once reach the buttons.
    win.showConsoleButtons(false);
    EXPECT_TRUE(win.schemeArea()->button(1)->isHidden());
}

TEST_F(DiagramUi, WindowWithCaptionKeepsItsMenuWhenTheSettingSaysSo)
{
    LaidOutWindow lw(100, [](Settings& s) {
        s.Bez_Zagol = false;
        s.Ne_skrivat_menu = true;
    });
    const int H = lw.H;
    MainWindow& win = *lw.win;
    ASSERT_TRUE(win.loaded());
    ASSERT_TRUE(lw.boxes.shown.empty()) << lw.boxes.shown[0].text;
    EXPECT_TRUE(win.placement().border);
    EXPECT_TRUE(win.mainMenu()->fixed());
    EXPECT_TRUE(win.mainMenu()->shown());
    EXPECT_FALSE(win.mainMenu()->bar()->isHidden());
    EXPECT_FALSE(win.mainMenu()->item(9)->isVisible());
    EXPECT_EQ(win.height(), H - 1 + win.Visota_Menu());  // grown by the menu
    win.Image_mnemMouseMove(50, 300);
    EXPECT_TRUE(win.mainMenu()->shown());  // pointer movements never change it
}

TEST_F(DiagramUi, ALoadEndedByAnExceptionSetsTheDataErrorFlag_ThrownFromTheFirstBox)
{
    // No data file makes the load throw today; the first box of the load throws instead, so the
    // exception leaves the load before the reader could set the flag itself.
    LineFolder folder(200, 100);
    platform::writeFileAtomically((folder.dir / "Data.dat").string(), "1,2\n3,x\n");
    ConsoleState w;
    platform::RecordingMessageBoxes boxes;
    int thrown = 0;
    boxes.whileOpen = [&](const platform::BoxRequest&) {
        if (thrown++ == 0) throw std::runtime_error("thrown by the box");
    };
    platform::ScopedMessageBoxes guard(boxes);
    MainWindow win(w, folder.dir.string());
    ASSERT_GE(thrown, 1);
    EXPECT_EQ(w.Flag_Oshibki_Dannyh, 1);
    EXPECT_FALSE(win.loaded());
    // The reader's box, then the exception's own report.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "thrown by the box");
}

TEST_F(DiagramUi, AMeasuredFramePlacesTheWindowAgain)
{
    // A view as wide as the screen but lower, with a caption bar: the frame lies off the screen at the
    // left, so the window's left edge is minus the frame's width.
    LaidOutWindow lw(0, [](Settings& s) {
        s.Bez_Zagol = false;
        s.Ne_skrivat_menu = false;
    });
    const int W = lw.W, H = lw.H;
    MainWindow& win = *lw.win;
    ASSERT_TRUE(win.loaded());
    ASSERT_TRUE(win.placement().border);
    EXPECT_EQ(win.placement().left, -4);  // a common frame until the window is measured
    win.frameMeasured({7, 30, win.Visota_Menu()});
    EXPECT_EQ(win.placement().left, -7);
    EXPECT_EQ(win.placement().outerWidth, W + 14);
    EXPECT_EQ(win.placement().outerHeight, H - 1 + 30 + 14);
    EXPECT_EQ(win.pos().x(), -7);
    EXPECT_EQ(win.size(), QSize(W, H - 1));
    // Measured the same again: nothing moves.
    win.move(5, 5);
    win.frameMeasured({7, 30, win.Visota_Menu()});
    EXPECT_EQ(win.pos(), QPoint(5, 5));
}

TEST_F(DiagramUi, ADataErrorInTheFirstLayoutStillPreparesTheMenu)
{
    // The view's size is there, the stations' places on it are not: the composition fails. The
    // start-up refuses such a block, so the count of views is raised after it.
    LaidOutWindow lw(41, [](Settings& s) { s.Bez_Zagol = true; }, {},
                     [](World& w) { w.data.Data[w.data.ind(Block::Graph_Vid)] = 2; });
    MainWindow& win = *lw.win;
    ASSERT_TRUE(win.loaded());
    ASSERT_EQ(lw.boxes.texts(), std::vector<std::string>{"Неверный формат блока данных Data_Graph_Vid в data.dat"});
    ASSERT_FALSE(win.placement().border);
    EXPECT_EQ(win.Visota_Menu(), win.mainMenu()->barHeight());
    // The borderless window still reaches "Закрыть" and "Настройки" from its top edge.
    win.Image_mnemMouseMove(50, 5);
    EXPECT_TRUE(win.mainMenu()->item(10)->isVisible());
    EXPECT_TRUE(win.mainMenu()->item(6)->isVisible());
}

TEST_F(DiagramUi, SwitchingTheMenuOptionOffPutsTheBarBackOverTheScheme)
{
    LaidOutWindow lw(100, [](Settings& s) {
        s.Bez_Zagol = false;
        s.Ne_skrivat_menu = true;
    });
    const int W = lw.W, H = lw.H;
    MainWindow& win = *lw.win;
    ASSERT_TRUE(win.loaded());
    win.show();
    QApplication::processEvents();
    const int vm = win.Visota_Menu();
    SchemeArea* area = win.schemeArea();
    // Fixed: the bar is a strip of the window above the scheme.
    EXPECT_EQ(area->geometry(), QRect(0, vm, W, H - 1));
    EXPECT_EQ(win.mainMenu()->bar()->geometry().top(), 0);

    // The settings window's check box: the setting, then its effect at once.
    lw.w.settings.Ne_skrivat_menu = false;
    win.menuOption(false);
    QApplication::processEvents();
    EXPECT_EQ(win.height(), H - 1);
    EXPECT_EQ(area->geometry(), QRect(0, 0, W, H - 1));  // not pushed down under a bar that is gone
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    // The lower row of station buttons is whole inside the window.
    const QRect lower(area->button(28)->mapTo(&win, QPoint(0, 0)), area->button(28)->size());
    EXPECT_TRUE(win.rect().contains(lower)) << lower.y() << " " << lower.height();

    // Shown again by the pointer, the bar lies over the scheme, which keeps its place.
    win.Image_mnemMouseMove(10, 5);
    QApplication::processEvents();
    EXPECT_TRUE(win.mainMenu()->shown());
    EXPECT_EQ(area->geometry(), QRect(0, 0, W, H - 1));
    EXPECT_EQ(win.mainMenu()->bar()->geometry().top(), 0);
    EXPECT_FALSE(win.mainMenu()->bar()->isHidden());
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

TEST_F(DiagramUi, MenuOptionActsAtOnceInAWindowWithACaption)
{
    LaidOutWindow lw(100, [](Settings& s) { s.Ne_skrivat_menu = false; });
    const int H = lw.H;
    MainWindow& win = *lw.win;
    ASSERT_TRUE(win.loaded());
    ASSERT_TRUE(win.placement().border);
    EXPECT_FALSE(win.mainMenu()->fixed());
    EXPECT_EQ(win.height(), H - 1);
    // With a caption bar the auto-hiding shows the seven items only.
    win.Image_mnemMouseMove(10, 5);
    EXPECT_TRUE(win.mainMenu()->shown());
    EXPECT_FALSE(win.mainMenu()->item(10)->isVisible());
    win.Image_mnemMouseMove(10, 200);
    EXPECT_FALSE(win.mainMenu()->shown());

    const int vm = win.Visota_Menu();
    win.menuOption(true);
    EXPECT_EQ(win.height(), H - 1 + vm);
    EXPECT_TRUE(win.mainMenu()->shown());
    win.menuOption(false);
    EXPECT_EQ(win.height(), H - 1);
    EXPECT_FALSE(win.mainMenu()->shown());
    EXPECT_TRUE(win.mainMenu()->bar()->isHidden());
}

}  // namespace
}  // namespace vorn
