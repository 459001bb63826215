/*
 * Recolours one lamp in place, reading its shape from the palette entries already in the scheme.
 * The size code gives a box, the state gives a palette index, and each pixel in the box then
 * changes according to its present entry. Edge pixels move only to other blend entries, so a lamp
 * can be repainted in another state without its outline being stored anywhere.
 */
#include "diagram/lamp_paint.h"

#include "diagram/palette.h"

namespace vorn {

QRect lampBox(int x, int y, int code)
{
    // The range of the code picks the shape: 30 gives a box 30 wide and 3 high, 60 one of 60 by 9,
    // 120 one of 5 by 20, and 212 one of 3 by 12.
    if (code <= 0 || code == 100) return {};
    if (code <= 45) return QRect(x, y, code, 3);
    if (code <= 99) return QRect(x, y, code, 9);
    if (code <= 200) return QRect(x, y, 5, code - 100);
    return QRect(x, y, 3, code - 200);
}

namespace {

bool isBlendWithBlack(int i) { return i == kPalGreyBlack || i == kPalYellowBlack || i == kPalRedBlack || i == kPalGreenBlack; }
bool isBlendWithFon(int i) { return i == kPalGreyBackground || i == kPalYellowBackground || i == kPalRedBackground || i == kPalGreenBackground; }
bool staysAlways(int i) { return i == kPalBlack || i == kPalBackground || i == kPalBackgroundBlack; }

}  // namespace

QRect paintLamp(platform::IndexedImage& img, int x, int y, int code, uint8_t state)
{
    const QRect box = lampBox(x, y, code);
    if (box.isEmpty()) return {};
    const uint8_t e = lampColourIndex(state);
    uint8_t d = uint8_t(e + 1);  // the lamp colour blended with black
    // A short lamp lying directly on the background takes edge blends with the background.
    if ((code < 45 || code > 200) && img.pixel(x - 1, y) == kPalBackground) d = uint8_t(e + 2);

    const bool vertical = code >= 101 && code <= 200;
    const QRect clipped = box & QRect(0, 0, img.width(), img.height());
    for (int xx = clipped.left(); xx <= clipped.right(); ++xx)
        for (int yy = clipped.top(); yy <= clipped.bottom(); ++yy) {
            const int p = img.pixel(xx, yy);
            if (staysAlways(p)) continue;
            if (vertical) {
                // Codes 101 to 200 never take the e + 2 blend above, so their edges stay blends
                // with black and are not skipped here at the next repaint.
                if (isBlendWithFon(p)) continue;
                img.setPixel(xx, yy, isBlendWithBlack(p) ? d : e);
            } else {
                img.setPixel(xx, yy, isBlendWithBlack(p) || isBlendWithFon(p) ? d : e);
            }
        }

    QRect touched = box;
    if (code >= 46 && code <= 99) {
        // The brackets of a station name lamp, at both sides of the box.
        const int w = code;
        for (int side = 0; side < 2; ++side) {
            const int c1 = side ? x + w : x - 1;
            const int c2 = side ? x + w + 1 : x - 2;
            const int c3 = side ? x + w + 2 : x - 3;
            for (int yy = y + 1; yy <= y + 7; ++yy) img.setPixel(c1, yy, e);
            img.setPixel(c2, y + 1, d);
            img.setPixel(c2, y + 7, d);
            for (int yy = y + 2; yy <= y + 6; ++yy) img.setPixel(c2, yy, e);
            for (int yy = y + 3; yy <= y + 5; ++yy) img.setPixel(c3, yy, d);
        }
        // Three bracket columns on each side: x 100 with code 60 covers columns 97 to 162.
        touched = QRect(x - 3, y, w + 6, 9);
    }
    return touched & QRect(0, 0, img.width(), img.height());
}

}  // namespace vorn
