#pragma once
// The main menu `MainMenu1`: "ГИД", "НГДП", "Справка...", "Ограничения скорости", "Сформировать...",
// "Настройки", "?", and "Свернуть" and "Закрыть" at the right end. A menu bar never wraps onto a second
// line, so the two right-hand items stand in its corner instead of being pushed there by a spacer.
// Every item is hidden until the window's layout or the auto-hiding shows it.
#include <QObject>

#include <array>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

namespace vorn {

class MainMenu : public QObject {
    Q_OBJECT
public:
    explicit MainMenu(QMainWindow* window);

    QMenuBar* bar() const { return bar_; }
    // Top-level items N1..N7, N9 and N10 by number (nullptr otherwise).
    QAction* item(int n) const { return n >= 1 && n <= 10 ? items_[size_t(n)] : nullptr; }
    QMenu* helpMenu() const { return helpMenu_; }
    QMenu* formMenu() const { return formMenu_; }
    QMenu* about() const { return about_; }

    // The height of the menu bar with its items shown.
    int barHeight() const;
    // Fixed: the bar is part of the window above the scheme (a window with a caption bar and
    // `Ne_skrivat_menu`). Otherwise it lies over the top of the scheme while it is shown.
    void setFixed(bool fixed);
    bool fixed() const { return fixed_; }
    // Shows the seven items "ГИД" .. "?", and with `withCorner` also "Свернуть" and "Закрыть".
    void showItems(bool withCorner);
    void hideItems();
    // "ГИД" shown.
    bool shown() const;
    // Keeps the bar as wide as the window.
    void fitWidth();

signals:
    void settingsRequested();  // N6 "Настройки"
    void minimiseRequested();  // N9 "Свернуть"
    void closeRequested();     // N10 "Закрыть"

private:
    QMainWindow* window_;
    QMenuBar* bar_;
    QWidget* corner_;  // "Свернуть" and "Закрыть" as buttons with caption and icon
    std::array<QAction*, 11> items_{};
    QMenu* helpMenu_ = nullptr;
    QMenu* formMenu_ = nullptr;
    QMenu* about_ = nullptr;
    bool fixed_ = false;
};

}  // namespace vorn
