/*
 * Sends each box request to the service one shared pointer names, starting with an object that
 * answers at once and shows nothing. The two error helpers look the pointer up at call time, so a
 * service installed later receives their boxes too. The recording service stores requests and
 * answers from a queue, and the scoped guard swaps the pointer and puts the earlier one back.
 */
#include "platform/message_box.h"

namespace vorn::platform {
namespace {

class SilentMessageBoxes : public MessageBoxes {
public:
    BoxAnswer show(const BoxRequest& request) override
    {
        return request.buttons == BoxButtons::YesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
    }
};

SilentMessageBoxes silent;
MessageBoxes* current = &silent;

}  // namespace

MessageBoxes& messageBoxes() { return *current; }

// The pointer does not own the service, so an installed one must stay alive until it is replaced.
void setMessageBoxes(MessageBoxes* service) { current = service ? service : &silent; }

void showErrorBox(const std::string& text, const std::string& caption)
{
    messageBoxes().show({text, caption, BoxIcon::Error, BoxButtons::Ok, BoxModality::System});
}

void showStandardError(const std::string& text)
{
    messageBoxes().show({text, "Error", BoxIcon::Error, BoxButtons::Ok, BoxModality::Application});
}

std::string displayText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Skips the "\n" of a pair, so "a\r\nb" gives one break while "a\r\rb" gives two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

BoxAnswer RecordingMessageBoxes::show(const BoxRequest& request)
{
    shown.push_back(request);
    // Runs after recording and before the script is read, so an answer queued by the hook can
    // serve this very box.
    if (whileOpen) whileOpen(request);
    if (!script_.empty()) {
        BoxAnswer a = script_.front();
        script_.pop_front();
        return a;
    }
    return request.buttons == BoxButtons::YesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
}

std::vector<std::string> RecordingMessageBoxes::texts() const
{
    std::vector<std::string> out;
    for (const auto& b : shown) out.push_back(b.text);
    return out;
}

ScopedMessageBoxes::ScopedMessageBoxes(MessageBoxes& service) : previous_(&messageBoxes())
{
    setMessageBoxes(&service);
}

// Nested guards must end in reverse order, or a pointer to a replaced service comes back.
ScopedMessageBoxes::~ScopedMessageBoxes() { setMessageBoxes(previous_); }

}  // namespace vorn::platform
