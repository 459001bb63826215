#pragma once
// The duty-officer task dialog without its widgets: the state of its buttons, its opening for one of
// the five staffed stations, the coupling of its direction, junction-side and track buttons, the
// dispatch of "OK" to the task operations with the station's fixed throats, sections and hauls, the
// cancel of all the station's tasks and the task list. The window mirrors this state.
#include "simulation/duty_officers/task_operations.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

struct World;

// The six direction buttons of `Panel2`, top to bottom.
enum class TaskDirection { PriemCh, OtprCh, ProhCh, PriemNCh, OtprNCh, ProhNCh };
constexpr int kTaskDirections = 6;
// The eleven track buttons of `Panel1`, top to bottom: RadioButton8, 6, 4, 2, 1, 3, 5, 7, 9, 11, 13.
constexpr int kTrackButtons = 11;
constexpr int kTrackButton1 = 4;  // `RadioButton1`

struct TaskDialogState {
    int Tag = 0;                      // the station the dialog is configured for
    std::string caption = "Задание для ДСП";
    std::array<std::string, kTrackButtons> trackCaption{"8", "6", "4", "2", " I", "3", "5", "7", "9", "11", "13"};
    std::array<bool, kTrackButtons> trackEnabled{true, true, true, true, true, true, true, true, true, true, true};
    int track = kTrackButton1;        // the checked track button
    std::array<bool, kTaskDirections> directionEnabled{true, true, true, true, true, true};
    TaskDirection direction = TaskDirection::PriemCh;
    bool sidePanelShown = false;      // `Panel3`
    bool sideEnabled = false;         // both side buttons
    bool sideNoyab = false;           // `RadioButtonStorNoyab` checked (else `RadioButtonStorNijn`)
    // Layout: the outer width and the lefts of `ButtonOk`, `ButtonOtmena`, `ButtonClose`, the width of
    // `Bevel1` and the left of `Label1`.
    int width = 485, okLeft = 203, cancelLeft = 115, closeLeft = 291, bevelWidth = 450, label1Left = 192;
    std::string taskList;             // the caption of `Label2`
};

// The name of the track button at a place (`RadioButton8` .. `RadioButton13`).
const char* trackButtonName(int place);
// The track code of a track button at a station, 0 for a button the station does not use.
int trackCodeOf(int station, int place);

// Opening for a station (1, 3, 5, 7 or 12): caption, tag, track and direction buttons, side panel and
// layout; the click handlers of buttons that become checked run; the task list is rebuilt.
void openTaskDialog(World& w, TaskDialogState& s, int station);

// `Vspom1`: the track code of the checked track button; 0 when no used button is checked.
int Vspom1(const TaskDialogState& s);

// A click on a direction button or a side button, with the handlers it runs.
void clickDirection(TaskDialogState& s, TaskDirection d);
void clickSide(TaskDialogState& s, bool noyab);
// A click on a track button (an enabled one only).
void clickTrack(TaskDialogState& s, int place);

// The operation "OK" leads to, with its arguments as the task operations take them.
struct TaskCall {
    enum class Op { Departure, Reception, PassThrough } op = Op::Departure;
    std::vector<int> args;
    bool operator==(const TaskCall&) const = default;
};
// The branch of "OK" for the dialog's state: its pre-checks run (a refusal or a Cancel gives none).
std::optional<TaskCall> taskCallFor(World& w, const TaskDialogState& s);
// `ButtonOkClick` after the window hid itself: the branch's operation runs.
void ButtonOkClick(World& w, const TaskDialogState& s);
// `ButtonOtmenaClick` after the window hid itself: every task of the station is cancelled.
void ButtonOtmenaClick(World& w, const TaskDialogState& s);

// `FormShow`'s text: the station's tasks, "нет" when it has none.
std::string taskListText(World& w, int station);

}  // namespace vorn
