#pragma once
// The dialogs the model and the console keys open and close: the duty officers' task dialog, the
// driver-command dialog, the destination dialog. Unimplemented, nothing opens and no choice is made.
namespace vorn {

class TaskDialogPort {
public:
    virtual ~TaskDialogPort() = default;
    // The station's duty-officer task dialog (stations 1, 3, 5, 7, 12).
    virtual void openTaskDialog(int /*stanz*/) {}
    // The task dialog takes the focus when it is visible (the release of a key on a console button).
    virtual void focusTaskDialog() {}
    // Closes the task dialog, whether or not it is open.
    virtual void closeTaskDialog() {}
    // A task changed: the task dialog, while visible, rebuilds its task list (`FormShow`).
    virtual void taskListChanged() {}
};

class DriverDialogPort {
public:
    virtual ~DriverDialogPort() = default;
    // The driver-command dialog of a station without a task dialog.
    virtual void openDriverDialog(int /*stanz*/) {}
};

class DestinationDialogPort {
public:
    virtual ~DestinationDialogPort() = default;
    // `TForm_Stanz_Nazn` shown modally: the chosen station code, 0 when it was closed without a choice.
    virtual int askDestination() { return 0; }
};

}  // namespace vorn
