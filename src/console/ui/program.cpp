#include "console/ui/program.h"

#include "console/startup.h"
#include "console/ui/main_window.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_message_boxes.h"

namespace vorn {

int runProgram(int argc, char** argv, const std::string& dir)
{
    platform::Application app(argc, argv);
    platform::QtMessageBoxes boxes;
    platform::setMessageBoxes(&boxes);
    struct Restore { ~Restore() { platform::setMessageBoxes(nullptr); } } restore;

    if (!checkRequiredFiles(dir)) return 1;
    QApplication::setApplicationName(QStringLiteral("Ворн ДНЦ"));
    World world;
    MainWindow mainWindow(world, dir);
    if (!mainWindow.loaded()) return 1;  // no other window, no saving
    mainWindow.show();
    return app.exec();
}

}  // namespace vorn
