#include "console/ui/program.h"

#include "console/startup.h"
#include "console/ui/date_dialog.h"
#include "console/ui/formation_menu.h"
#include "console/ui/main_menu.h"
#include "console/ui/main_window.h"
#include "console/ui/settings_window.h"
#include "console/ui/developer_key.h"
#include "graphs/ui/graph_setup.h"
#include "platform/qt/application.h"
#include "platform/qt/hint_style.h"
#include "platform/qt/modal.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_sound.h"

#include <array>

namespace vorn {

int runProgram(int argc, char** argv, const std::string& dir)
{
    platform::Application app(argc, argv);
    platform::QtMessageBoxes boxes;
    platform::setMessageBoxes(&boxes);
    platform::QtSound sound;
    platform::setSound(&sound);
    struct Restore {
        ~Restore()
        {
            platform::setModalHook(nullptr);
            platform::setMessageBoxes(nullptr);
            platform::setSound(nullptr);
        }
    } restore;
    app.setStyle(new platform::HintDelayStyle);

    if (!checkRequiredFiles(dir)) return 1;
    QApplication::setApplicationName(QStringLiteral("Ворн ДНЦ"));
    ConsoleState world;
    MainWindow mainWindow(world, dir);
    if (!mainWindow.loaded()) return 1;  // no other window, no saving
    world.soobshenie.dir = dir;
    platform::setModalHook([&](bool open) { mainWindow.simulationTimer().boxOpenChanged(open); });

    // The destination dialog and the formation menu.
    installFormation(world, mainWindow);

    // The settings file lies beside the executable; the window belongs to the main window, so it
    // neither outlives it nor keeps the program running.
    auto* settingsWindow = new SettingsWindow(world, QCoreApplication::applicationDirPath().toStdString() + "/Vorn.ini",
                                              &mainWindow);
    settingsWindow->effects.mainActionsEnabled = [&](bool on) { mainWindow.setActionsEnabled(on); };
    mainWindow.setSettingsWindow(settingsWindow);
    mainWindow.connectSettingsEffects(settingsWindow->effects);
    // The scenario settings from the snapshot header (all zero on a fresh start).
    platform::guardedCall([&] { settingsWindow->formCreate(world.model.Zagolovok_Sohr); });

    // The graph windows: executed movement, normative, speeds.
    std::unique_ptr<graphs::GraphWindows> graphWindows;
    platform::guardedCall([&] {
        graphWindows = graphs::installGraphs(world, dir, mainWindow, mainWindow.mainMenu()->item(1),
                                             mainWindow.mainMenu()->item(2));
    });
    if (graphWindows) {
        mainWindow.setGraphs(&graphWindows->plotting);
        // A key let go in a graph window releases the console's press latch.
        graphWindows->onKeyReleased([&world] { world.console.Knopka_Najata = 0; });
    }

    // The layout constructor, reached by K only in a developer build.
#ifdef VORN_DEVELOPER_BUILD
    world.Rejim_Razrab = 1;
#endif
    installConstructor(world, mainWindow, dir);

    // A resumed run goes on at once; without a snapshot the start date is asked, and closing the
    // dialog draws a blank executed-movement sheet and starts the simulation.
    if (world.snapshot.loaded) {
        startSimulation(world);
    } else {
        DateDialog dateDialog(world);
        if (graphWindows) dateDialog.beforeStart = [&] { graphWindows->newStartSheet(); };
        platform::execModal(dateDialog);
    }
    mainWindow.show();
    const int result = app.exec();
    mainWindow.setGraphs(nullptr);
    if (graphWindows) graphWindows->shutDown();
    return result;
}

}  // namespace vorn
