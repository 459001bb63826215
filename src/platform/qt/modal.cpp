#include "platform/qt/modal.h"

#include <QDialog>

namespace vorn::platform {
namespace {

std::function<void(bool)>& modalHook()
{
    static std::function<void(bool)> hook;
    return hook;
}

}  // namespace

void setModalHook(std::function<void(bool open)> hook) { modalHook() = std::move(hook); }

int execModal(QDialog& dialog)
{
    // The hook is read at each end, so that one installed or removed meanwhile is not told half.
    const bool told = static_cast<bool>(modalHook());
    if (told) modalHook()(true);
    struct Closed {
        bool told;
        ~Closed()
        {
            if (told && modalHook()) modalHook()(false);
        }
    } closed{told};
    return dialog.exec();
}

}  // namespace vorn::platform
