#pragma once
// The console keys on the main window: the hot keys of the action list matched by physical key, the
// 32 console buttons and the clicks on the stations of the scheme, each turned into the press and
// release handlers of console/console_keys.h. A held key acts once: its auto-repeated presses and
// releases are left out, and the press latch does the rest.
#include <QObject>

#include <functional>
#include <map>

class QKeyEvent;
class QPushButton;
class QWidget;

namespace vorn {

struct ConsoleState;
class SchemeArea;

class ConsoleControls : public QObject {
    Q_OBJECT
public:
    ConsoleControls(ConsoleState& w, QWidget* mainWindow, SchemeArea* area);
    ~ConsoleControls() override;

    // Every console hot key on or off (off while the settings window is shown).
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    // The highlight key PgUp, switched off while another window of the system is active.
    void setPgUpEnabled(bool on) { pgUpEnabled_ = on; }
    // Keys pressed in another window of the system reach the console unless that window takes them
    // itself (`takes`); its key releases free the press latch.
    void routeFrom(QWidget* window, std::function<bool(const QKeyEvent&)> takes = {});
    // The buttons' hints on or off.
    void showHints(bool on);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    bool keyPress(QKeyEvent* e);
    void keyRelease(QWidget* window);
    bool buttonEvent(int place, QPushButton* b, QEvent* e);
    bool schemeEvent(QEvent* e);
    void showPressed(int place);
    void raisePressed();

    ConsoleState& w_;
    QWidget* main_;
    SchemeArea* area_;
    std::map<QWidget*, std::function<bool(const QKeyEvent&)>> others_;
    std::map<QObject*, int> places_;
    bool enabled_ = true;
    bool pgUpEnabled_ = true;
    int pressed_ = 0;  // the button shown pressed by a hot key or a click on the scheme
};

}  // namespace vorn
