#include "console/ui/developer_key.h"

#include "console/ui/main_window.h"
#include "console/ui/settings_window.h"
#include "constructor/ui/constructor_window.h"
#include "diagram/ui/scheme_area.h"
#include "simulation/world.h"

#include <QAction>
#include <QLabel>

#include <algorithm>

namespace vorn {

TForm_Kons* installConstructor(World& w, MainWindow& mainWindow, const std::string& dir)
{
    ConstructorHooks hooks;
    hooks.layOutScheme = [&mainWindow] { mainWindow.layOutScheme(); };
    hooks.readSettings = [&w, &mainWindow] {
        if (auto* settings = qobject_cast<SettingsWindow*>(mainWindow.settingsWindow()))
            settings->formCreate(w.model.Zagolovok_Sohr);
    };
    // While the constructor is active every action of the main window is off but "ActionEsc".
    hooks.mainActionsEnabled = [&mainWindow](bool on) {
        mainWindow.setActionsEnabled(on);
        for (QAction* a : mainWindow.actions())
            if (a->objectName() == QLatin1String("ActionEsc")) a->setEnabled(true);
    };
    auto* kons = new TForm_Kons(w, dir, std::move(hooks), &mainWindow);
    // The clicks on the scheme reach the constructor while its window is visible.
    mainWindow.setConstructorWindow(kons);

    // ---- The developer key K of the main window (developer mode only). ----
    auto* k = new QAction(&mainWindow);
    k->setObjectName("ActionK");
    k->setShortcut(Qt::Key_K);
    k->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(k, &QAction::triggered, kons, [&w, &mainWindow, kons] {
        const DeveloperKey what = ActionKExecute(w, kons->isVisible());
        if (what == DeveloperKey::Nothing) return;
        if (QLabel* l2 = mainWindow.schemeArea()->label2()) {
            l2->setText(QStringLiteral("без сохранения"));
            l2->adjustSize();
            // Under the pause label, kept on the scheme.
            if (QLabel* pause = mainWindow.labelPause()) {
                const int right = l2->parentWidget() ? l2->parentWidget()->width() - l2->width() - 2 : pause->x();
                l2->move(std::max(0, std::min(pause->x(), right)), pause->y() + pause->height() + 2);
            }
            l2->show();
        }
        if (what == DeveloperKey::Show) {
            kons->show();
            kons->activateWindow();
        } else {
            kons->hide();
        }
    });
    mainWindow.addAction(k);
    return kons;
}

}  // namespace vorn
