#pragma once
// The formation menu: the 21 items under "Сформировать...", one submenu per formation station of the
// built-in line, each handing its fixed train to `Formir_Sostav` in its interactive mode; and the
// destination dialog that the formation asks at Сургут.
#include <QObject>

#include <array>

class QAction;
class QMenu;

namespace vorn {

struct World;
class MainWindow;
class TForm_Stanz_Nazn;

// One item: its name, caption and the arguments it passes (number 0, mode 1, no train record).
struct FormationItem {
    const char* imya;  // "N11" .. "N37"
    const char* text;
    int stanz, vid, napr, tip, form, nazn;
};
extern const std::array<FormationItem, 21> kFormationItems;

// `TForm1.N11Click` .. `TForm1.N37Click`: forms the item's train; a data error met on the way is
// reported as one.
void formItem(World& w, const FormationItem& p);

class FormationMenu : public QObject {
    Q_OBJECT
public:
    // Fills `formMenu` with the submenus I1, I2 and I3 and their items.
    FormationMenu(World& w, QMenu* formMenu, QObject* parent = nullptr);
    QAction* item(int i) const { return items_[size_t(i)]; }  // 0..20 in menu order

private:
    std::array<QAction*, 21> items_{};
};

// The formation menu in the main window's menu and the destination dialog (created once, first of
// the windows after the main window); the main window, the world's port, asks the dialog when the
// formation wants a destination.
TForm_Stanz_Nazn* installFormation(World& w, MainWindow& mainWindow);

}  // namespace vorn
