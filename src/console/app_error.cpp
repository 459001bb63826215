#include "console/app_error.h"

#include "simulation/world.h"
#include "platform/errors.h"
#include "platform/message_box.h"

namespace vorn {

void AppError(World& w, const std::exception& e)
{
    using namespace platform;
    if (w.clock.Timer1) {
        // The crash snapshot "save-err.sav" is written here once the snapshot exists.
        ActionPExecute(w);
        messageBoxes().show({e.what(), "Программная ошибка", BoxIcon::Error, BoxButtons::Ok, BoxModality::Task});
        return;
    }
    if (auto* de = dynamic_cast<const DataError*>(&e)) {
        showErrorBox(de->what(), de->caption());
        return;
    }
    messageBoxes().show({e.what(), "Ошибка в data.dat", BoxIcon::Error, BoxButtons::Ok, BoxModality::Task});
}

}  // namespace vorn
