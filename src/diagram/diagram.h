#pragma once
// The mnemonic diagram's state: the scheme bitmap with its palette, the console bitmap and the sprite
// sheet it is composed from, the clock image, the lamp coordinate table, the blink phase and the
// highlight. The windows show these pictures; they are told what changed through the scheme port.
#include "diagram/compose.h"
#include "diagram/palette.h"
#include "diagram/scheme_port.h"
#include "platform/indexed_image.h"

#include <QRect>

#include <cstdint>
#include <vector>

namespace vorn {

struct Diagram {
    platform::IndexedImage scheme;   // `Holst_Mnem`, the canvas of `Image_mnem`
    platform::IndexedImage zagr;     // `Image_Zagr`: the console bitmap "Vorn.bmp"
    platform::IndexedImage sprites;  // `Image2`: the sprite sheet
    platform::IndexedImage clock;    // `Image_Clock`

    std::vector<KoordLamp> Koord_Lamp;  // one entry per lamp
    Palitra_Lamp lampPalette;               // `Cvet_Fon` and its blends

    uint8_t Faza_Mig = 0;     // 1 while the blinking lamps are in their lit phase
    uint8_t Podsvet_Vkl = 0;  // 1 while the station highlight is on
    uint8_t Tek_Stanz = 0;    // the selected station, 0 none (station selection sets it)

    // Never null: the window that shows the pictures, or the silent port. The world that holds the
    // diagram points it at the world's port.
    SchemePort* port = &silentSchemePort();

    void touchScheme(const QRect& r) const
    {
        if (!r.isEmpty()) port->schemeChanged(r);
    }
    void touchWholeScheme() const { touchScheme(QRect(0, 0, scheme.width(), scheme.height())); }
    void touchClock(const QRect& r) const
    {
        if (!r.isEmpty()) port->clockChanged(r);
    }
};

}  // namespace vorn
