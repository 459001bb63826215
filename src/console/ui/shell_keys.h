#pragma once
// The main window's own hot keys beside the console keys and the graph keys: Esc, the arrows, the
// developer key J, the reports' Alt+F1..F3 and the about box; the switching of the navigation keys
// and the graph keys when another window of the system becomes active; the wheel over the scheme.
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <map>

class QAction;
class QWidget;

namespace vorn {

struct ConsoleState;
class MainWindow;
class TForm_Spravka;

class ShellKeys : public QObject {
    Q_OBJECT
public:
    ShellKeys(ConsoleState& w, MainWindow& main);
    ~ShellKeys() override;

    enum class Graph { GID = 0, Speed = 1, GDP = 2 };
    // A graph window: its activation switches the navigation keys off, and a closed report gives it
    // the focus when it is shown.
    void setGraphWindow(Graph which, QWidget* window);
    QWidget* graphWindow(Graph which) const { return graphs_[size_t(which)]; }

    // Another window of the system: its activation switches the main window's navigation keys off
    // (`OtklGorKlav`); with `graphKeysOff` also Tab and the backquote, until the window is closed.
    void watchWindow(QWidget* window, bool graphKeysOff);

    // The reports' window, filled by Alt+F1..F3 and the menu's "Справка..." items.
    void setReportWindow(TForm_Spravka* window);

    // `TForm1.OtklGorKlav`: Esc, the four arrows and PgUp off.
    void OtklGorKlav();
    // `TForm1.FormActivate`: every key of the main window on again.
    void FormActivate();
    // Tab and the backquote (the graph windows' keys on the main window) on or off.
    void setGraphKeysEnabled(bool on);

    // The reports (`N19Click`, `N20Click`, `N28Click`) and the about box (`N18Click`).
    void N19Click();
    void N20Click();
    void N28Click();
    void N18Click();

    // The arrows' scrolling of the scheme (`ActionRightExecute` and the others).
    void ActionRightExecute();
    void ActionLeftExecute();
    void ActionUpExecute();
    void ActionDownExecute();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QAction* addKey(const char* name, const QKeySequence& key, Qt::ShortcutContext context, std::function<void()> run);
    int firstMonitorHeight() const;

    ConsoleState& w_;
    MainWindow& main_;
    std::array<QPointer<QWidget>, 3> graphs_{};
    std::map<QObject*, bool> watched_;
    QPointer<TForm_Spravka> reports_;
    std::map<std::string, QAction*> actions_;
};

}  // namespace vorn
