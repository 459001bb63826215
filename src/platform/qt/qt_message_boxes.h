#pragma once
// Message boxes on Qt: application-modal, staying on top, with the requested icon and buttons.
#include "platform/message_box.h"

#include <functional>

namespace vorn::platform {

class QtMessageBoxes : public MessageBoxes {
public:
    BoxAnswer show(const BoxRequest& request) override;
    // Called when a box opens and when it closes; the step scheduler uses it to keep the clock
    // running while a box is open.
    std::function<void(bool open)> onOpenChanged;
};

}  // namespace vorn::platform
