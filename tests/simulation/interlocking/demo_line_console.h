#pragma once
// The demo line as the program starts it (the data file loaded, the zero-filled start state, the
// simulation running), worked through the console's own key handlers. Only the routines of the
// interlocking run: the trains, the duty officers and the traffic plan stay out, so the occupancy of
// the sections is scripted by the test (`Ustan_Sekz`, as the train movement sets it).
#include "console/console_keys.h"
#include "console/console_state.h"
#include "console/startup.h"
#include "diagram/indication.h"
#include "simulation/clock.h"
#include "simulation/port.h"
#include "simulation/step_scheduler.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vorn::test {

// The key of a key name as the console's hints give it: "F1".."F12", "Q", "W", ..., "1".."6", ",",
// ".", "Del", "PgUp", "B", "M".
inline KeyboardKey keyByName(const std::string& n)
{
    if (n.size() >= 2 && n[0] == 'F' && n[1] >= '1' && n[1] <= '9') return KeyboardKey(int(KeyboardKey::F1) + std::stoi(n.substr(1)) - 1);
    static const std::pair<const char*, KeyboardKey> names[] = {
        {"Q", KeyboardKey::Q}, {"W", KeyboardKey::W}, {"E", KeyboardKey::E}, {"R", KeyboardKey::R},   {"A", KeyboardKey::A},
        {"S", KeyboardKey::S}, {"D", KeyboardKey::D}, {"F", KeyboardKey::F}, {"X", KeyboardKey::X},   {"C", KeyboardKey::C},
        {"B", KeyboardKey::B}, {"M", KeyboardKey::M}, {"1", KeyboardKey::D1}, {"2", KeyboardKey::D2}, {"3", KeyboardKey::D3},
        {"4", KeyboardKey::D4}, {"5", KeyboardKey::D5}, {"6", KeyboardKey::D6}, {",", KeyboardKey::Comma},
        {".", KeyboardKey::Period}, {"Del", KeyboardKey::Delete}, {"PgUp", KeyboardKey::PageUp},
    };
    for (const auto& [name, k] : names)
        if (n == name) return k;
    return KeyboardKey::None;
}

// The interlocking's own routines of the step, in their order.
inline std::vector<StepRoutine> interlockingRoutines(const World& w)
{
    std::vector<StepRoutine> own;
    for (const StepRoutine& r : w.scheduler.routines())
        if (r.name != "trains" && !r.builtInLineOnly && r.name != "time lines" && r.name != "snapshot" &&
            r.name.find("plan") == std::string::npos && r.name.find("queue") == std::string::npos &&
            r.name.find("unscheduled") == std::string::npos)
            own.push_back(r);
    return own;
}

// The blink phase reaches the lamps as the main window passes it on; nothing else is shown.
class BlinkingPort : public Port {
public:
    explicit BlinkingPort(PaintedLine& line) : line_(line) {}
    void Mig_Faza(int phase) override { vorn::Mig_Faza(line_, phase); }

private:
    PaintedLine& line_;
};

class DemoLineConsole {
public:
    DemoLineConsole() : w_(std::make_unique<ConsoleState>()), port_(*w_)
    {
        loaded_ = loadLine(w(), std::string(VORN_SOURCE_DIR) + "/data");
        w().snapshot.dir.clear();  // the shipped folder gets no snapshot
        w().scheduler.setRoutines(interlockingRoutines(w()));
        w().setPort(&port_);
        startSimulation(w());
    }
    ~DemoLineConsole() { w_->setPort(nullptr); }
    DemoLineConsole(const DemoLineConsole&) = delete;
    DemoLineConsole& operator=(const DemoLineConsole&) = delete;
    ConsoleState& w() { return *w_; }
    const ConsoleState& wc() const { return *w_; }
    bool loaded() const { return loaded_; }

    // Keys pressed and released one after the other, as the trainee types them: "F9 Del Q W".
    void keys(const std::string& seq)
    {
        std::istringstream in(seq);
        for (std::string n; in >> n;) {
            performAction(w(), hotKeyAction(keyByName(n), false, false, false), false);
            releaseOnSchemeOrWindow(w());  // the key's release on the main window
        }
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i) modelStep(w());
    }
    uint8_t sekz(int s) { return w().model.Sekzii.GetItem(s).sost; }
    uint8_t lamp(int l) { return w().model.Lamp.GetItem(l).sost; }
    uint8_t polog(int strel) { return w().model.Strel.GetItem(strel).polog; }
    // A scripted movement: its head comes onto a section (1 train of direction 1, 2 of direction 0,
    // 3 shunting) or its tail leaves one (0).
    void occupancy(int s, int code) { Ustan_Sekz(w(), s, code); }
    bool routeSet(int stanz, int nach, int kon)
    {
        for (const TRec_Marsh& m : w().model.Spis_Marsh)
            if (m.stanz == stanz && m.nach == nach && m.kon == kon) return true;
        return false;
    }

private:
    std::unique_ptr<ConsoleState> w_;
    BlinkingPort port_;
    bool loaded_ = false;
};

}  // namespace vorn::test
