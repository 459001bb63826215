/*
 * Turns a fixed table of 21 trains into menu items and forms the chosen train when its item is
 * triggered. FormationMenu cuts the table into three runs of seven, one for each submenu, so a
 * row's position decides where it appears. Each action refers to its own row and passes it to
 * formItem. installFormation joins the menu and the destination dialog to a main window whose main
 * menu must already exist.
 */
#include "console/ui/formation_menu.h"

#include "console/ui/destination_dialog.h"
#include "console/ui/main_menu.h"
#include "console/ui/main_window.h"
#include "line_model/model.h"
#include "simulation/world.h"
#include "platform/message_box.h"
#include "simulation/trains/formation.h"

#include <QAction>
#include <QMenu>

namespace vorn {

// The numbers follow the field order stanz, vid, napr, tip, form, nazn: "N12" has stanz 1, tip 0
// and nazn 19. A new row needs both the array size and the grouping by sevens changed.
const std::array<FormationItem, 21> kFormationItems = {{
    {"N11", "локомотив резервом", 1, 4, 1, 3, 1, 12},
    {"N12", "груженый состав", 1, 1, 1, 0, 1, 19},
    {"N13", "порожний состав", 1, 1, 1, 1, 1, 19},
    {"N14", "груженый налив", 1, 1, 1, 4, 1, 19},
    {"N15", "порожний налив", 1, 1, 1, 7, 1, 19},
    {"N16", "порожнюю вертушку из платформ", 1, 1, 1, 8, 1, 19},
    {"N17", "порожнюю вертушку из полувагонов", 1, 1, 1, 9, 1, 19},
    {"N21", "локомотив резервом", 13, 4, 1, 3, 14, 12},
    {"N22", "груженый состав", 13, 1, 1, 0, 14, 19},
    {"N23", "порожний состав", 13, 1, 1, 1, 14, 19},
    {"N24", "груженый налив", 13, 1, 1, 4, 14, 19},
    {"N25", "порожний налив", 13, 1, 1, 7, 14, 19},
    {"N26", "порожнюю вертушку из платформ", 13, 1, 1, 8, 14, 19},
    {"N27", "порожнюю вертушку из полувагонов", 13, 1, 1, 9, 14, 19},
    {"N31", "локомотив резервом", 12, 4, 0, 3, 12, 0},
    {"N32", "груженый состав", 12, 1, 0, 0, 19, 0},
    {"N33", "порожний состав", 12, 1, 0, 1, 19, 0},
    {"N34", "груженый налив", 12, 1, 0, 4, 19, 0},
    {"N35", "порожний налив", 12, 1, 0, 7, 19, 0},
    {"N36", "груженую вертушку из платформ с щебнем", 12, 1, 0, 5, 19, 0},
    {"N37", "груженую вертушку из полувагонов с трубами", 12, 1, 0, 6, 19, 0},
}};

void formItem(World& w, const FormationItem& p)
{
    try {
        Formir_Sostav(w, p.stanz, p.vid, p.napr, p.tip, p.form, p.nazn, 0, 1, nullptr);
    } catch (const DataError& e) {
        // The pause comes before the box, because a modal box keeps handling events while it is
        // open. Exceptions other than DataError pass on to the caller.
        pauseForError(w);
        platform::showErrorBox(e.what(), e.caption());
    }
}

FormationMenu::FormationMenu(World& w, QMenu* formMenu, QObject* parent) : QObject(parent)
{
    struct Submenu {
        const char* imya;
        const char* text;
    };
    static constexpr Submenu kSubmenus[3] = {
        {"I1", "по Нижневартовску-I..."}, {"I2", "по Ингуягуну..."}, {"I3", "по Сургуту..."}};
    for (int m = 0; m < 3; ++m) {
        QMenu* sub = formMenu->addMenu(QString::fromUtf8(kSubmenus[m].text));
        sub->menuAction()->setObjectName(kSubmenus[m].imya);
        // Submenu 1, for example, takes rows 7 to 13, which are N21 to N27.
        for (int i = 7 * m; i < 7 * m + 7; ++i) {
            const FormationItem& p = kFormationItems[size_t(i)];
            QAction* a = sub->addAction(QString::fromUtf8(p.text));
            a->setObjectName(p.imya);
            // The row is captured by reference, which holds because the table lives as long as the
            // program; `w` must outlive the menu too.
            connect(a, &QAction::triggered, this, [&w, &p] { formItem(w, p); });
            items_[size_t(i)] = a;
        }
    }
}

TForm_Stanz_Nazn* installFormation(World& w, MainWindow& mainWindow)
{
    auto* dialog = new TForm_Stanz_Nazn(&mainWindow);
    // The pointer is not kept, since the main window owns the object as its parent.
    new FormationMenu(w, mainWindow.mainMenu()->formMenu(), &mainWindow);
    mainWindow.setDestinationDialog(dialog);
    return dialog;
}

}  // namespace vorn
