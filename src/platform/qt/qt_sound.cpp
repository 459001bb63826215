/*
 * Plays one file at a time through a player and output created together at the first play and
 * reused afterwards.
 */
#include "platform/qt/qt_sound.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace vorn::platform {

QtSound::QtSound() = default;

QtSound::~QtSound()
{
    if (player_) player_->stop();
    // The player goes before the output because it still refers to it.
    player_.reset();
    output_.reset();
}

int QtSound::outputDeviceCount() { return static_cast<int>(QMediaDevices::audioOutputs().size()); }

void QtSound::play(const std::string& path)
{
    if (!player_) {
        output_ = std::make_unique<QAudioOutput>();
        player_ = std::make_unique<QMediaPlayer>();
        player_->setAudioOutput(output_.get());
    }
    player_->stop();
    // The path is made absolute first, since a relative one would not form a complete file URL.
    player_->setSource(QUrl::fromLocalFile(QFileInfo(QString::fromStdString(path)).absoluteFilePath()));
    player_->play();
}

}  // namespace vorn::platform
