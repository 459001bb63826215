/*
 * Formats the low 16 bits as four uppercase digits plus the suffix.
 */
#include "platform/errors.h"

#include <cstdio>

namespace vorn {

std::string hex4(unsigned value, char suffix)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X%c", value & 0xFFFFu, suffix);
    return buf;
}

}  // namespace vorn
