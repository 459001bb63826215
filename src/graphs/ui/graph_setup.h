#pragma once
// The train graphs joined to the program: the pictures, the plotting the simulation calls, the three
// windows, and the main window's keys Tab, "\" and the backquote with the menu items "ГИД" and "НГДП".
#include "graphs/graph_plotting.h"
#include "graphs/graph_sheets.h"
#include "graphs/ui/graph_windows.h"

#include <memory>
#include <string>

class QAction;
class QWidget;
class QMainWindow;

namespace vorn {
struct World;
}  // namespace vorn

namespace vorn::graphs {

struct GraphWindows {
    GraphWindows(World& w, const std::string& dir);
    GraphSheets sheets;
    GraphPlotting plotting;
    TForm_GID Form_GID;
    TForm_GDP Form_GDP;
    TForm_Speed Form_Speed;

    // `ActionTabExecute`, `ActionSlashExecute`, `ActionTildaExecute`: each window shown when hidden and
    // hidden when shown.
    void ActionTabExecute() { toggle(Form_GID, true); }
    void ActionSlashExecute() { toggle(Form_Speed, false); }
    void ActionTildaExecute() { toggle(Form_GDP, true); }
    // The blank whole sheet of a new start (the start-date dialog closing).
    void newStartSheet();
    // The pictures of the shut-down, unless the data-error flag is set or saving is off.
    void shutDown();
    // Whether a key pressed in the window is one of its own (the others reach the main window).
    static bool takesKey(const QWidget& window, int key);

private:
    static void toggle(QWidget& window, bool maximised);
    World& w_;
};

// Created at start-up after the settings window, in the order executed-movement, normative, speed;
// the keys join the main window, and its menu items "ГИД" and "НГДП" show the windows. The graph
// calls of the port reach `plotting`; the caller passes them on from its port.
std::unique_ptr<GraphWindows> installGraphs(World& w, const std::string& dir, QMainWindow& main, QAction* itemGid,
                                            QAction* itemGdp);

}  // namespace vorn::graphs
