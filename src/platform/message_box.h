#pragma once
// One service for every message box of the system. The windows install the Qt implementation at
// start-up; tests install RecordingMessageBoxes, which answers from a script and keeps what was said.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn::platform {

enum class BoxIcon { None, Error, Warning, Information, Question };
enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxAnswer { Ok, Cancel, Yes, No };
// A system-modal box is shown as an application-modal box that stays on top. A modeless box
// has no owner: it is shown, answered OK at once, and every window stays usable while it is open.
enum class BoxModality { System, Application, Task, Modeless };

struct BoxRequest {
    std::string text;     // UTF-8; keeps its "\r" and "\r\n" line breaks
    std::string caption;  // UTF-8
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
    BoxModality modality = BoxModality::System;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual BoxAnswer show(const BoxRequest& request) = 0;
};

// The service in force; a silent one (answers OK / Yes) until a window or test installs another.
MessageBoxes& messageBoxes();
void setMessageBoxes(MessageBoxes* service);  // nullptr restores the silent default

// Convenience forms used throughout the system.
// A system-modal box with the error icon and one OK button ("Ошибка!" and the like).
void showErrorBox(const std::string& text, const std::string& caption = "Ошибка!");
// The class library's standard error dialog: caption "Error", error icon, one OK button.
void showStandardError(const std::string& text);

// Normalises "\r\n" and lone "\r" to "\n" for display.
std::string displayText(const std::string& text);

// Test double: answers from a script (OK / Yes when the script is empty) and records every box.
class RecordingMessageBoxes : public MessageBoxes {
public:
    BoxAnswer show(const BoxRequest& request) override;
    void answerNext(BoxAnswer answer) { script_.push_back(answer); }
    // Called while a box is "open", before it is answered (steps may run inside a box).
    std::function<void(const BoxRequest&)> whileOpen;
    std::vector<BoxRequest> shown;
    std::vector<std::string> texts() const;

private:
    std::deque<BoxAnswer> script_;
};

// Installs a service for the lifetime of the guard (tests).
class ScopedMessageBoxes {
public:
    explicit ScopedMessageBoxes(MessageBoxes& service);
    ~ScopedMessageBoxes();
    ScopedMessageBoxes(const ScopedMessageBoxes&) = delete;
    ScopedMessageBoxes& operator=(const ScopedMessageBoxes&) = delete;

private:
    MessageBoxes* previous_;
};

}  // namespace vorn::platform
