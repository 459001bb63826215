#include "console/ui/main_window.h"

#include "console/startup.h"
#include "platform/qt/application.h"

namespace vorn {

MainWindow::MainWindow(World& world, std::string workDir, QWidget* parent)
    : QMainWindow(parent), world_(world), workDir_(std::move(workDir))
{
    setWindowTitle(QStringLiteral("Ворн ДНЦ"));
    platform::guardedCall([&] { loadLine(world_, workDir_); });
}

}  // namespace vorn
