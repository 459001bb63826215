#pragma once
// Message boxes on Qt: application-modal, staying on top, with the requested icon and buttons; each
// runs through `execModal` (platform/qt/modal.h), whose hook keeps the simulation's pace under it.
#include "platform/message_box.h"

namespace vorn::platform {

class QtMessageBoxes : public MessageBoxes {
public:
    BoxAnswer show(const BoxRequest& request) override;
};

}  // namespace vorn::platform
