#pragma once
// The duty-officer task dialog and the driver-command dialog joined to the main window: the station
// keys open them, the operator messages close the task dialog, the duty officers' tasks refresh its
// list (all through the main window's port), and keys pressed in them reach the console.
namespace vorn {

struct World;
class MainWindow;
class TaskDialogWindow;
class DriverDialogWindow;

struct DutyDialogs {
    TaskDialogWindow* task = nullptr;
    DriverDialogWindow* driver = nullptr;
};

// Both windows, created once; they belong to the main window, which passes the port's calls on to
// them.
DutyDialogs installDutyDialogs(World& w, MainWindow& mainWindow);

}  // namespace vorn
