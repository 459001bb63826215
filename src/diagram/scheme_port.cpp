/*
 * Keeps one shared port that ignores every change, created on first use.
 */
#include "diagram/scheme_port.h"

namespace vorn {

SchemePort& silentSchemePort()
{
    static SchemePort silent;
    return silent;
}

}  // namespace vorn
