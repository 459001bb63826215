#pragma once
// Wave playback on Qt Multimedia. The player is made at the first sound, so a run without an audio
// output never creates one.
#include "platform/sound.h"

#include <memory>

class QMediaPlayer;
class QAudioOutput;

namespace vorn::platform {

class QtSound : public Sound {
public:
    QtSound();
    ~QtSound() override;
    int outputDeviceCount() override;
    void play(const std::string& path) override;

private:
    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QMediaPlayer> player_;
};

}  // namespace vorn::platform
