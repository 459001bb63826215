#include "console/ui/program.h"

#include "console/startup.h"
#include "console/ui/console_controls.h"
#include "console/ui/date_dialog.h"
#include "console/ui/duty_dialogs.h"
#include "console/ui/formation_menu.h"
#include "console/ui/main_menu.h"
#include "console/ui/main_window.h"
#include "console/ui/report_window.h"
#include "console/ui/shell_keys.h"
#include "console/ui/settings_window.h"
#include "console/ui/developer_key.h"
#include "graphs/ui/graph_setup.h"
#include "platform/qt/application.h"
#include "platform/qt/hint_style.h"
#include "platform/qt/modal.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_sound.h"

#include <QKeyEvent>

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
    // The reports' window.
    mainWindow.shellKeys()->setReportWindow(new TForm_Spravka(&mainWindow));

    // The settings file lies beside the executable; the window belongs to the main window, so it
    // neither outlives it nor keeps the program running.
    auto* settingsWindow = new SettingsWindow(world, QCoreApplication::applicationDirPath().toStdString() + "/Vorn.ini",
                                              &mainWindow);
    settingsWindow->effects.mainActionsEnabled = [&](bool on) { mainWindow.setActionsEnabled(on); };
    mainWindow.setSettingsWindow(settingsWindow);
    mainWindow.connectSettingsEffects(settingsWindow->effects);
    // The scenario settings from the snapshot header (all zero on a fresh start).
    platform::guardedCall([&] { settingsWindow->formCreate(world.model.Zagolovok_Sohr); });
    // The duty-officer task dialog and the driver-command dialog.
    installDutyDialogs(world, mainWindow);

    // The graph windows: executed movement, normative, speeds.
    std::unique_ptr<graphs::GraphWindows> graphWindows;
    platform::guardedCall([&] {
        graphWindows = graphs::installGraphs(world, dir, mainWindow, mainWindow.mainMenu()->item(1),
                                             mainWindow.mainMenu()->item(2));
    });
    if (graphWindows) {
        mainWindow.setGraphs(&graphWindows->plotting);
        // The console keys pressed in a graph window reach the console, unless the window takes them;
        // a key let go there releases the console's press latch.
        for (QWidget* win : {static_cast<QWidget*>(&graphWindows->Form_GID), static_cast<QWidget*>(&graphWindows->Form_GDP),
                             static_cast<QWidget*>(&graphWindows->Form_Speed)})
            mainWindow.consoleControls()->routeFrom(
                win, [win](const QKeyEvent& k) { return graphs::GraphWindows::takesKey(*win, k.key()); });
        ShellKeys* keys = mainWindow.shellKeys();
        keys->setGraphWindow(ShellKeys::Graph::GID, &graphWindows->Form_GID);
        keys->setGraphWindow(ShellKeys::Graph::GDP, &graphWindows->Form_GDP);
        keys->setGraphWindow(ShellKeys::Graph::Speed, &graphWindows->Form_Speed);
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
