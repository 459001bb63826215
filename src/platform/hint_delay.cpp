/*
 * Holds one process-wide delay in milliseconds, stored exactly as set.
 */
#include "platform/hint_delay.h"

namespace vorn::platform {
namespace {
int delay = kDefaultHintDelay;
}

int hintDelay() { return delay; }
void setHintDelay(int ms) { delay = ms; }

}  // namespace vorn::platform
