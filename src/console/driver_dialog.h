#pragma once
// The driver-command dialog without its widgets: the trains near the station the dialog was opened
// for, and the one written order it gives, checked against the model and spoken as a radio dialogue:
// the train's technical stop here is cancelled and moved to a station further on.
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

struct World;

struct DriverDialogState {
    int Tag = 0;  // the dialog's station
    // The candidate trains by identity, in ascending number order: row i of the list is trains[i].
    std::vector<uint32_t> trains;
    std::vector<uint16_t> numbers;  // their numbers, for the list's text
    std::vector<uint32_t> shunting;  // shunting trains near the station (none is ever formed)
    int selected = -1;         // the selected row of `ListBox_Poezd`
    int station = 0;           // the station chosen in `ComboBox_Stanz`, 0 = none
    bool trainChoice = false;  // `RadioButton_Poezd` enabled
    bool shuntingChoice = false;
    bool trainChecked = true;  // `RadioButton_Poezd` checked (else `RadioButton_Man`)
    bool okEnabled = false;
};

// `FormShow`: the lists built anew for the dialog's station: every train on the line within 5 km of
// the middle of its two stop points, sorted by number, the first one selected.
void buildDriverLists(World& w, DriverDialogState& s);

// `Button_OKClick` after the window hid itself: the checks, the dialogue and the order written into
// the train. A train that left the line meanwhile is not touched.
void giveDriverOrder(World& w, const DriverDialogState& s);

// "Время 7 час. 05 мин. Машинисту поезда №..." : the order's text.
std::string driverOrderText(World& w, int nom, int orderNumber, int station, int toStation);

}  // namespace vorn
