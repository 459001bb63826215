#pragma once
// The layout constructor without its window: measuring a lamp drawn on the scheme, naming the lamp or
// section under a click, checking every lamp of Data_Graph_Lamp against the scheme as drawn, the
// number edits with their marks, the visual tests, the texts of the number labels, the next-section
// stepper and the distance along the track, and the model built afresh from the data file. Everything
// works on `World`; a data error is reported as a box (a running simulation paused first) and the
// work it would have done is left out.
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

struct World;

// The constructor's own state.
struct ConstructorState {
    int Kons_Lamp = 0;        // the lamp selected with the lamp number edit
    int Kons_Sekz = 1;        // the section selected with the section number edit
    int Kons_Sled_Sekz = 0;   // the section the stepper has reached
    uint8_t Kons_Shag = 1;    // 0 only while the stepper rewrites its own edit
    uint8_t Kons_Aktiven = 0; // set at the window's first activation; before it the edits do nothing
};

// `VichKoordLamp`: the lamp box in scheme coordinates, its size code and its place (X, Y) in the
// console bitmap; all zero when nothing was measured.
struct LampMeasurement {
    int left = 0, top = 0, right = 0, bottom = 0, code = 0, X = 0, Y = 0;
    bool operator==(const LampMeasurement&) const = default;
};
// The area of the lamp colour under (x, y) is filled green (it stays so until the lamp is painted
// again) and its box found by scans that keep within 20 pixels of the point and within the image.
LampMeasurement VichKoordLamp(World& w, int x, int y);

constexpr int kNoLamp = 0xFFFF;
// `VichNomLamp`: the first lamp whose hit box holds the point, kNoLamp when none.
int VichNomLamp(const World& w, int px, int py);

// `ProvKoord`: checks the lamps of Data_Graph_Lamp in number order and stops at the first bad one,
// which stays lit light yellow (or is shown as a red box where nothing lamp-coloured lies). A good
// lamp is switched off again.
struct CoordinateCheck {
    int badLamp = -1;     // -1 when every lamp measured as the table says
    std::string caption;  // the window caption for the bad lamp
    std::string Edit1;    // the output line for it
};
CoordinateCheck ProvKoord(World& w);

// The three click modes of the radio buttons.
enum class ClickMode { Measure, LampNumber, SectionNumber };
// `Mouse_Click`: a click on the scheme at (x, y); what it finds is appended to `Edit1`.
void Mouse_Click(World& w, ClickMode mode, int x, int y, std::string& Edit1);

// "00FFh": a number in four hexadecimal digits and "h".
std::string hexLabel(int n);
// The number a number edit holds: an empty or malformed text counts as 0; the value is kept within
// lo..hi (lo when the range is empty).
int numberInRange(const std::string& text, int lo, int hi);

// The ranges of the number edits.
struct EditRanges {
    int lampMax = 0;     // Kol_Lamp - 1
    int sekzMin = 1;
    int sekzMax = 0;     // Kol_Sekz - 1 (also the stepper's)
    int stanzMax = 0;    // the station count
    int xMax = 0;        // the scheme image's width
};
EditRanges editRanges(const World& w);

// `Edit2Change`: the lamp edit holds `n`; the lamp selected before is lit light yellow, `n` red.
void selectLamp(World& w, ConstructorState& s, int n);
// `Edit3Change`: the section selected before is set free, `n` is shown occupied by shunting.
void selectSection(World& w, ConstructorState& s, int n);
// `Edit5Change`: the x of station n's fragment in the current view; -1 for station 0 (none) or a
// number beyond the stations.
int stationX(World& w, int station);
// `Edit4Change`: writes x into that word of Data (in memory only). True when written; the caller then
// lays the scheme out again.
bool setStationX(World& w, int station, int x);

// `Edit6Change` with the edit holding `value`: what the edit holds afterwards and `Label7`'s text.
struct StepperResult {
    int value = 0;
    std::string Label7;
};
StepperResult stepSection(World& w, ConstructorState& s, int value);

// `Button6Click`: the distance from section `from` to `to` along direction 1, both ends counted, as
// `Label8` shows it ("205.0 м" with the given decimal separator), "Тупик" on a dead end, "" when `to`
// is 0. A walk that meets neither after `Kol_Sekz` steps stops and says so.
std::string distanceText(World& w, int from, int to, char decimalPoint = '.');

// The four visual tests. Each box runs its handler when its state changes, as a check box's click does.
struct TestBoxes {
    bool allLamps = false;     // CheckBox1 "Включить все лампы"
    bool allSections = false;  // CheckBox2 "Включить все секции"
    bool allSwitches = false;  // CheckBox3 "Перевести все стрелки набок"
    bool allBlinking = false;  // CheckBox4 "Включить все мигающие лампы"
};
enum class TestBox { AllLamps, AllSections, AllSwitches, AllBlinking };
// The user (or another handler) sets box `b` to `on`; nothing happens when it already is.
void setTestBox(World& w, TestBoxes& boxes, TestBox b, bool on);

// The number labels written onto the scheme: text and place.
struct SchemeLabel {
    int x = 0, y = 0;
    std::string text;
    bool operator==(const SchemeLabel&) const = default;
};
enum class LabelKind { Lamps, Sections, Switches, Blinking };
std::vector<SchemeLabel> schemeLabels(World& w, LabelKind kind);

// `Button1Click`'s model part: the data file of `dir` read again and the model built afresh from it,
// with an empty train list, no routes or commands and no station selected. Nothing on disk is read
// besides "Data.dat" and nothing is written; saving stays as it is. On a fatal data error the
// previous model stays and false is returned (its box was shown).
bool rebuildFromDataFile(World& w, const std::string& dir);
// After the scheme is laid out again: the lamps the composition places itself (below the first
// lamp of Data_Graph_Lamp) switched off.
void switchOffPlacedLamps(World& w);

// `TForm1.ActionKExecute`, the developer key: only with `Rejim_Razrab` set. Saving is switched off
// for the rest of the run; a hidden constructor window is to be shown (a running simulation paused
// first), a shown one hidden.
enum class DeveloperKey { Nothing, Show, Hide };
DeveloperKey ActionKExecute(World& w, bool constructorVisible);

}  // namespace vorn
