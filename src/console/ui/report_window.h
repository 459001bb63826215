#pragma once
// `TForm_Spravka` "Справка": the one text window of the reports. It stays on top, is sized to the
// report it shows and placed in the middle of the primary monitor. While it is active the main
// window's navigation keys and the graph keys are off; Esc closes it.
#include "console/reports.h"

#include <QWidget>

#include <functional>

class QPlainTextEdit;

namespace vorn {

class TForm_Spravka : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Spravka(QWidget* parent = nullptr);

    // Hides the window, fills it with the report and shows it again.
    void showReport(const Report& r);

    QPlainTextEdit* Memo1() const { return memo_; }

    // The keys the window uses itself: Esc closes it, the others move over its text. Every other key
    // goes to the main window.
    static bool takesKey(int key);

    // `FormActivate`: the main window's navigation keys and the graph keys go off.
    std::function<void()> onActivated;
    // `FormClose`: the graph keys come back and a shown graph window takes the focus.
    std::function<void()> onClosed;
    // `FormKeyUp`: the console's press latch is cleared.
    std::function<void()> onKeyReleased;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    QPlainTextEdit* memo_;
};

}  // namespace vorn
