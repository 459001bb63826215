#include "console/ui/main_window.h"

#include "console/startup.h"
#include "platform/qt/application.h"
#include "simulation/clock.h"

#include <QAction>
#include <QLabel>

namespace vorn {

MainWindow::MainWindow(World& world, std::string workDir, QWidget* parent)
    : QMainWindow(parent), world_(world), workDir_(std::move(workDir))
{
    setWindowTitle(QStringLiteral("Ворн ДНЦ"));
    platform::guardedCall([&] { loadLine(world_, workDir_); });

    simTimer_ = new SimulationTimer(world_, this);
    Label_pause_ = new QLabel(this);
    Label_pause_->setObjectName("Label_pause");
    Label_pause_->setAlignment(Qt::AlignCenter);
    Label_pause_->setAutoFillBackground(true);
    Label_pause_->setStyleSheet(QStringLiteral("color: white; background-color: rgb(80, 128, 80);"));
    Label_pause_->setGeometry(6, 35, 74, 17);
    world_.scheduler.hooks.timerChanged = [this] { clockControlChanged(); };
    addClockActions();
}

MainWindow::~MainWindow() { world_.scheduler.hooks.timerChanged = nullptr; }

void MainWindow::addClockActions()
{
    struct Key { const char* name; Qt::Key key; void (*run)(World&); };
    const Key keys[] = {{"ActionP", Qt::Key_P, ActionPExecute},
                        {"ActionPlus", Qt::Key_Equal, ActionPlusExecute},
                        {"ActionMinus", Qt::Key_Minus, ActionMinusExecute}};
    for (const Key& k : keys) {
        auto* a = new QAction(this);
        a->setObjectName(k.name);
        a->setShortcut(k.key);
        a->setShortcutContext(Qt::ApplicationShortcut);
        connect(a, &QAction::triggered, this, [this, run = k.run] { run(world_); });
        addAction(a);
    }
}

void MainWindow::clockControlChanged()
{
    simTimer_->sync();
    Label_pause_->setText(QString::fromStdString(world_.clock.Label_pause));
}

void MainWindow::setActionsEnabled(bool on)
{
    for (QAction* a : actions()) a->setEnabled(on);
}

void MainWindow::showSettingsWindow()
{
    if (settingsWindow_) settingsWindow_->show();
}

}  // namespace vorn
