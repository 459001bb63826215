#pragma once
// What the model tells the main window beside the scheme: the timer's state and the pause label, the
// clock's digits and colon, the blink phase, the auto-hiding menu and the focus of its controls.
namespace vorn {

class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    // `Timer1` or `Label_pause` changed (the main window follows with its timer and label).
    virtual void timerChanged() {}
    // Clock digit at position 0..3 with value 0..9, or 10 for the blank digit (`Ris_Cifra`).
    virtual void Ris_Cifra(int /*position*/, int /*digit*/) {}
    // The clock colon: lit in tenths 0..3, dark from tenth 4.
    virtual void clockColon(bool /*lit*/) {}
    // Blink phase of the blinking lamps (`Mig_Faza`).
    virtual void Mig_Faza(int /*phase*/) {}
    // A shown auto-hiding menu is put away, before a dialog or a report opens.
    virtual void hideMenu() {}
    // `Button1` takes the focus before a dialog opens (the buttons shown).
    virtual void focusButton1() {}
};

}  // namespace vorn
