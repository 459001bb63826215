/*
 * Turns an exception into one message box. With the clock running it saves a snapshot, pauses and
 * then reports; with the clock stopped it just reports.
 */
#include "console/app_error.h"

#include "simulation/world.h"
#include "platform/errors.h"
#include "platform/message_box.h"
#include "simulation/snapshot.h"

namespace vorn {

void AppError(World& w, const std::exception& e)
{
    using namespace platform;
    if (w.clock.Timer1) {
        // The snapshot of the last whole second, not the state the exception left.
        const bool written = writeCrashSnapshot(w);
        ActionPExecute(w);
        // A failed write changes the wording and nothing else: the pause has been made by then and
        // the box still appears.
        const std::string said = std::string(written ? "Данные записаны в " : "Данные не удалось записать в ") + kCrashFile;
        messageBoxes().show({std::string(e.what()) + "\r\n\r\n" + said, "Программная ошибка", BoxIcon::Error,
                             BoxButtons::Ok, BoxModality::Task});
        return;
    }
    if (auto* de = dynamic_cast<const DataError*>(&e)) {
        showErrorBox(de->what(), de->caption());
        return;
    }
    messageBoxes().show({e.what(), "Ошибка в data.dat", BoxIcon::Error, BoxButtons::Ok, BoxModality::Task});
}

}  // namespace vorn
