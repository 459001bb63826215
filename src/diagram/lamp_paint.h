#pragma once
// Lighting a lamp on the scheme: the pixels of the lamp's box change palette entry, solid pixels to the
// lamp colour and edge pixels to its blend with black or with the background, while black, the
// background and its blend with black stay. The shape follows the lamp's size code.
#include "platform/indexed_image.h"

#include <QRect>
#include <cstdint>

namespace vorn {

// The box of a lamp at (x, y) with size code `code` (without the brackets of a name lamp); empty for
// code 0 and 100.
QRect lampBox(int x, int y, int code);

// Paints the lamp in `state` (0 off, 1 red, 2 light yellow, other green). Returns the rectangle of the
// scheme that changed or may have changed, clipped to the image; empty when nothing was painted.
QRect paintLamp(platform::IndexedImage& scheme, int x, int y, int code, uint8_t state);

}  // namespace vorn
