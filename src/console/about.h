#pragma once
// The about box of the main menu's "?" item: its caption, and its text with the version line built
// from the snapshot format word.
#include <cstdint>
#include <string>

namespace vorn {

// "v " and the format word's nibbles: the high byte's two, then the low byte's while they are not 0
// (2103, hexadecimal 0837, gives "v 0.8.3.7").
std::string versionLine(int32_t Versiya_Formata);

// The box's caption "   О программе" and its text, lines separated by "\r".
std::string aboutCaption();
std::string aboutText(int32_t Versiya_Formata);

}  // namespace vorn
