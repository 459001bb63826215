#pragma once
// One service for every sound of the system, like the message boxes: the windows install the Qt
// implementation at start-up; tests install RecordingSound, which keeps what was played.
#include <string>
#include <vector>

namespace vorn::platform {

class Sound {
public:
    virtual ~Sound() = default;
    // Number of audio output devices; no sound is played without one.
    virtual int outputDeviceCount() = 0;
    // Starts playing a wave file without waiting for its end; a sound already playing is replaced.
    virtual void play(const std::string& path) = 0;
};

// The service in force; a silent one without devices until a window or test installs another.
Sound& sound();
void setSound(Sound* service);  // nullptr restores the silent default

// Test double: `devices` output devices, every file played kept in order.
class RecordingSound : public Sound {
public:
    int outputDeviceCount() override { return devices; }
    void play(const std::string& path) override { played.push_back(path); }
    int devices = 1;
    std::vector<std::string> played;
};

// Installs a service for the lifetime of the guard (tests).
class ScopedSound {
public:
    explicit ScopedSound(Sound& service);
    ~ScopedSound();
    ScopedSound(const ScopedSound&) = delete;
    ScopedSound& operator=(const ScopedSound&) = delete;

private:
    Sound* previous_;
};

}  // namespace vorn::platform
