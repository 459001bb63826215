#pragma once
// The layout constructor's window `Form_Kons` for the main window, and the main window's developer
// key K (`TForm1.ActionKExecute`), which acts only in the developer mode.
#include <string>

namespace vorn {

struct World;
class MainWindow;
class TForm_Kons;

// `dir` is the working directory whose "Data.dat" the constructor's redraw reads again.
TForm_Kons* installConstructor(World& w, MainWindow& mainWindow, const std::string& dir);

}  // namespace vorn
