/*
 * Holds the current sound service in an unowned pointer that falls back to a silent object, so
 * callers need no null check.
 */
#include "platform/sound.h"

namespace vorn::platform {
namespace {

class SilentSound : public Sound {
public:
    int outputDeviceCount() override { return 0; }
    void play(const std::string&) override {}
};

SilentSound silent;
Sound* current = &silent;

}  // namespace

Sound& sound() { return *current; }

void setSound(Sound* service) { current = service ? service : &silent; }

ScopedSound::ScopedSound(Sound& service) : previous_(&sound()) { setSound(&service); }

// Overlapping guards must be destroyed in reverse order.
ScopedSound::~ScopedSound() { setSound(previous_); }

}  // namespace vorn::platform
