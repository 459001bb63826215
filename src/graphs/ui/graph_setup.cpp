/*
 * Builds the graph pictures and windows and ties them to the simulation and the main window.
 * installGraphs creates one GraphWindows object, has each picture drawn before its window is told
 * of it, then fills in the callbacks through which sheets, plotting and windows notify each other.
 * Those callbacks and the key and menu connections hold a plain pointer to the object, so the
 * caller must keep the returned owner alive for as long as any of them can fire.
 */
#include "graphs/ui/graph_setup.h"

#include "simulation/world.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QMainWindow>

namespace vorn::graphs {

// Members are built in declaration order, so sheets exists first. The comma expression then stores
// the directory in it before GraphPlotting receives it.
GraphWindows::GraphWindows(World& w, const std::string& dir)
    : sheets(w), plotting((sheets.dir = dir, sheets)), Form_GID(sheets), Form_GDP(sheets), Form_Speed(sheets), w_(w)
{
}

void GraphWindows::toggle(QWidget& window, bool maximised)
{
    if (window.isVisible()) {
        window.hide();
        return;
    }
    if (maximised) {
        // The restored geometry has to be set before maximising, as it is what the window returns
        // to when un-maximised. The cast gives null for a window that is not a SheetWindow.
        if (auto* sheet = qobject_cast<SheetWindow*>(&window)) sheet->placeRestored();
        window.showMaximized();
    }
    else
        window.show();
    window.raise();
    // Activation runs the window's activated callback, and that hides the other two graph windows.
    window.activateWindow();
}

void GraphWindows::newStartSheet()
{
    sheets.RisPustGIDiGDP(sheets.Image_GID, 0);
    Form_GID.sheetChanged();
}

bool GraphWindows::takesKey(const QWidget& window, int key)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    // Key 0 belongs to the speed window alone, and the horizontal keys below to the sheet windows
    // alone, matching the actions each constructor adds.
    case Qt::Key_0: return qobject_cast<const TForm_Speed*>(&window) != nullptr;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: return qobject_cast<const SheetWindow*>(&window) != nullptr;
    default: return false;
    }
}

void GraphWindows::shutDown()
{
    if (w_.Flag_Oshibki_Dannyh != 0 || w_.Sohr_Vkl == 0) return;
    sheets.writeShutDownPictures();
}

std::unique_ptr<GraphWindows> installGraphs(World& w, const std::string& dir, QMainWindow& main, QAction* itemGid,
                                            QAction* itemGdp)
{
    // A fresh start has deleted the pictures of the executed movement and the speeds already, when
    // the main window found no snapshot to load.
    auto g = std::make_unique<GraphWindows>(w, dir);
    // Stays valid after the owner is returned, since moving a unique_ptr does not move the object.
    GraphWindows* raw = g.get();
    GraphSheets& s = g->sheets;
    s.createExecutedSheet();
    g->Form_GID.sheetChanged();
    s.createNormativeSheet();
    g->Form_GDP.sheetChanged();
    s.createSpeedSheet();
    g->Form_Speed.pictureResized();

    // On a tall screen with a scheme window without caption, the sheet sits below the main window.
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen && screen->geometry().height() >= 1080 && w.settings.Bez_Zagol)
        g->Form_GID.move(0, main.height());
    // Set both ways, so that scrolling either sheet moves the other.
    g->Form_GID.partner = &g->Form_GDP;
    g->Form_GDP.partner = &g->Form_GID;
    // Minutes since midnight: 7:30 gives 7 * 60 + 30 = 450.
    const int x = xOfMinute(w.clock.Vrem_Chas * 60 + w.clock.Vrem_Min);
    g->Form_GID.moveTimeLine(x);
    g->Form_GDP.moveTimeLine(x);
    g->plotting.timeLinesMoved = [raw](int at) {
        raw->Form_GDP.moveTimeLine(at);
        raw->Form_GID.moveTimeLine(at);
    };
    g->plotting.overlayWiped = [raw](const QRect& strip) { raw->Form_GID.overlayChanged(strip); };

    s.executedChanged = [raw] { raw->Form_GID.sheetChanged(); };
    s.speedChanged = [raw] { raw->Form_Speed.pictureChanged(); };
    s.speedResized = [raw] { raw->Form_Speed.pictureResized(); };
    // Only one graph window is shown at a time.
    auto hideIfShown = [](QWidget& a, QWidget& b) {
        if (a.isVisible()) a.hide();
        if (b.isVisible()) b.hide();
    };
    g->Form_GID.activated = [raw, hideIfShown] { hideIfShown(raw->Form_Speed, raw->Form_GDP); };
    g->Form_GDP.activated = [raw, hideIfShown] { hideIfShown(raw->Form_Speed, raw->Form_GID); };
    g->Form_Speed.activated = [raw, hideIfShown] { hideIfShown(raw->Form_GID, raw->Form_GDP); };

    struct Key { const char* name; Qt::Key key; void (GraphWindows::*run)(); };
    const Key keys[] = {{"ActionTab", Qt::Key_Tab, &GraphWindows::ActionTabExecute},
                        {"ActionSlash", Qt::Key_Backslash, &GraphWindows::ActionSlashExecute},
                        {"ActionTilda", Qt::Key_QuoteLeft, &GraphWindows::ActionTildaExecute}};
    for (const Key& k : keys) {
        auto* a = new QAction(&main);
        a->setObjectName(k.name);
        a->setShortcut(k.key);
        // Application-wide, so the key that showed a graph window also hides it while that window
        // has the focus.
        a->setShortcutContext(Qt::ApplicationShortcut);
        // The member pointer is copied into the lambda because the table is local to this
        // function.
        QObject::connect(a, &QAction::triggered, &main, [raw, run = k.run] { (raw->*run)(); });
        main.addAction(a);
    }
    if (itemGid) QObject::connect(itemGid, &QAction::triggered, &main, [raw] { raw->ActionTabExecute(); });
    if (itemGdp) QObject::connect(itemGdp, &QAction::triggered, &main, [raw] { raw->ActionTildaExecute(); });
    return g;
}

}  // namespace vorn::graphs
