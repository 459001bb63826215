#pragma once
// The clock image: four seven-segment digits whose segments are closed areas, lit by flood fill.
#include "platform/indexed_image.h"

#include <QRect>

namespace vorn {

constexpr int kClockWidth = 74;
constexpr int kClockHeight = 25;

// The seven-segment pattern of a digit 0..9; 10 and any other value light nothing.
uint8_t segmentPattern(int digit);

// `Ris_Cifra`: draws `digit` (0..9, or 10 for all segments off) at position 0..3 of the clock image.
// Returns the part of the image that may have changed; a position outside 0..3 draws nothing.
QRect Ris_Cifra(platform::IndexedImage& clock, int position, int digit);

// The four digits of a time: the hours' tens (blank when 0), the hours' units, the minutes' tens and units.
void drawClockTime(platform::IndexedImage& clock, int hours, int minutes);

}  // namespace vorn
