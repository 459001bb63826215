#pragma once
// The duty-officer task dialog and the driver-command dialog joined to the main window: the station
// keys open them, the operator messages close the task dialog, the duty officers' tasks refresh its
// list, and keys pressed in them reach the console.
namespace vorn {

struct World;
class MainWindow;
class TaskDialogWindow;
class DriverDialogWindow;

struct DutyDialogs {
    TaskDialogWindow* task = nullptr;
    DriverDialogWindow* driver = nullptr;
};

// Both windows, created once; they belong to the main window.
DutyDialogs installDutyDialogs(World& w, MainWindow& mainWindow);
// The hooks through which the station keys open them, a message closes the task dialog and the
// duty officers refresh its list; unset again when the task dialog goes.
void connectDutyDialogs(World& w, const DutyDialogs& d);

}  // namespace vorn
