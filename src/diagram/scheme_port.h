#pragma once
// What the diagram tells the window that shows its pictures: the part of the scheme or of the clock
// that changed. Part of the one port from the model to the windows (`simulation/port.h`); every
// call does nothing until a window implements it.
#include <QRect>

namespace vorn {

class SchemePort {
public:
    virtual ~SchemePort() = default;
    // A part of the scheme changed (the whole image after a new palette or composition).
    virtual void schemeChanged(const QRect& /*area*/) {}
    // A part of the clock image changed.
    virtual void clockChanged(const QRect& /*area*/) {}
};

// The port that shows nothing, in force until a window is connected.
SchemePort& silentSchemePort();

}  // namespace vorn
