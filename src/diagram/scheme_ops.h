#pragma once
// The diagram's operations on its pictures as a whole: the built-in images, the bitmaps of a layout,
// the background palette.
#include "diagram/diagram.h"

#include <string>

namespace vorn {

// The sprite sheet and the clock image of the main window's design, from the program's resources.
// A missing resource gives a blank image of the right size.
void loadBuiltInImages(Diagram& g);

// The layout's bitmaps: the console bitmap from "Vorn.bmp" in `dir`, the scheme bitmap of the view's
// size (W x H - 1) with its palette. A console bitmap that cannot be read is a DataError.
void prepareBitmaps(Diagram& g, const std::string& dir, int W, int H);

// `Primen_Fon_Yarkost`: `Cvet_Fon` and the blends from the background settings, and the scheme's
// palette rewritten in its fixed order.
void Primen_Fon_Yarkost(Diagram& g, int Fon_Red, int Fon_Green, int Fon_Blue, int Yarkost);

// The clock colon (two dots at (36, 7) and (36, 15)): aqua when lit, grey when dark.
void drawClockColon(Diagram& g, bool lit);
// `Ris_Cifra` on the diagram's clock image, telling the window.
void drawClockDigit(Diagram& g, int position, int digit);

}  // namespace vorn
