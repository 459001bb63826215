#pragma once
// The application's hint delay: how long the pointer rests before a hint shows. The graph windows
// raise it while the pointer moves over a graph; the console and the settings window bring it back.
namespace vorn::platform {

constexpr int kDefaultHintDelay = 500;  // ms

int hintDelay();
void setHintDelay(int ms);

}  // namespace vorn::platform
