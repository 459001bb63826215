#include "console/ui/duty_dialogs.h"

#include "console/ui/console_controls.h"
#include "console/ui/driver_dialog_window.h"
#include "console/ui/main_window.h"
#include "console/ui/shell_keys.h"
#include "console/ui/task_dialog_window.h"

#include <QKeyEvent>

namespace vorn {

DutyDialogs installDutyDialogs(World& w, MainWindow& mainWindow)
{
    DutyDialogs d;
    d.task = new TaskDialogWindow(w, &mainWindow);
    d.driver = new DriverDialogWindow(w, &mainWindow);
    mainWindow.setDutyDialogs(d.task, d.driver);
    TaskDialogWindow* task = d.task;
    DriverDialogWindow* driver = d.driver;
    // Their own key is Esc; every other key goes on to the console, and a release frees its latch.
    if (ConsoleControls* c = mainWindow.consoleControls()) {
        auto ownKey = [](const QKeyEvent& k) { return k.key() == Qt::Key_Escape; };
        c->routeFrom(task, ownKey);
        c->routeFrom(driver, ownKey);
    }
    // While one of them is active the main window's navigation keys are off, and its graph keys stay
    // off until the dialog is closed (its OK only hides it).
    if (ShellKeys* keys = mainWindow.shellKeys()) {
        auto gate = [keys](bool active) {
            if (active) keys->OtklGorKlav();
            keys->setGraphKeysEnabled(!active);
        };
        task->activeChanged = gate;
        driver->activeChanged = gate;
    }
    return d;
}

}  // namespace vorn
