/*
 * Builds the window's menu and switches it between a strip of its own and an overlay on the
 * scheme. Actions are kept in items_ under their item numbers, and the settings, minimise and
 * close choices leave as signals. setFixed chooses the mode; showItems and hideItems then switch
 * the actions, and the bar itself only while it is not fixed. A change of mode therefore calls
 * setFixed first and one of those two after it.
 */
#include "console/ui/main_menu.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace vorn {

// Slots 0 and 8 of items_ get no action and stay null, so loops over the numbers must skip or test
// them.
MainMenu::MainMenu(QMainWindow* window) : QObject(window), window_(window)
{
    bar_ = new QMenuBar(window);
    bar_->setObjectName("MainMenu1");
    // A native menu bar may lie outside the window, where the geometry set by fitWidth would have
    // no effect.
    bar_->setNativeMenuBar(false);
    auto add = [&](int n, const QString& caption) {
        QAction* a = bar_->addAction(caption);
        a->setObjectName(QStringLiteral("N%1").arg(n));
        items_[size_t(n)] = a;
        return a;
    };
    add(1, QStringLiteral("ГИД"));
    add(2, QStringLiteral("НГДП"));
    helpMenu_ = bar_->addMenu(QStringLiteral("Справка..."));
    // A submenu is stored as its menu action, so it can be shown and hidden by number like a plain
    // item.
    items_[3] = helpMenu_->menuAction();
    items_[3]->setObjectName("N3");
    helpMenu_->addAction(QStringLiteral("по составам"))->setObjectName("N19");
    helpMenu_->addAction(QStringLiteral("по подходам"))->setObjectName("N20");
    helpMenu_->addAction(QStringLiteral("по графикам курсирования"))->setObjectName("N28");
    add(4, QStringLiteral("Ограничения скорости"))->setEnabled(false);
    formMenu_ = bar_->addMenu(QStringLiteral("Сформировать..."));
    items_[5] = formMenu_->menuAction();
    items_[5]->setObjectName("N5");
    connect(add(6, QStringLiteral("Настройки")), &QAction::triggered, this, &MainMenu::settingsRequested);
    about_ = bar_->addMenu(QStringLiteral("?"));
    items_[7] = about_->menuAction();
    items_[7]->setObjectName("N7");
    about_->addAction(QStringLiteral("О программе"))->setObjectName("N18");

    // A menu bar draws an item's icon in place of its caption, so the two corner items are buttons
    // that show both.
    corner_ = new QWidget(bar_);
    corner_->setObjectName("MainMenu1Corner");
    auto* row = new QHBoxLayout(corner_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QStyle* st = QApplication::style();
    auto addCorner = [&](int n, QStyle::StandardPixmap icon, const QString& caption) {
        QAction* a = new QAction(st->standardIcon(icon), caption, corner_);
        a->setObjectName(QStringLiteral("N%1").arg(n));
        corner_->addAction(a);
        auto* b = new QToolButton(corner_);
        b->setObjectName(QStringLiteral("N%1Button").arg(n));
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        row->addWidget(b);
        items_[size_t(n)] = a;
    };
    addCorner(9, QStyle::SP_TitleBarMinButton, QStringLiteral("Свернуть"));
    addCorner(10, QStyle::SP_TitleBarCloseButton, QStringLiteral("Закрыть"));
    connect(items_[9], &QAction::triggered, this, &MainMenu::minimiseRequested);
    connect(items_[10], &QAction::triggered, this, &MainMenu::closeRequested);
    bar_->setCornerWidget(corner_, Qt::TopRightCorner);

    hideItems();
}

int MainMenu::barHeight() const
{
    // Measured with the items shown, as the bar shows them.
    std::array<bool, 11> was{};
    // Hidden actions add nothing to the size hint, so items 1 to 7 are shown for the measurement
    // and then put back as they were.
    for (int n = 1; n <= 7; ++n) {
        was[size_t(n)] = items_[size_t(n)]->isVisible();
        items_[size_t(n)]->setVisible(true);
    }
    const int h = bar_->sizeHint().height();
    for (int n = 1; n <= 7; ++n) items_[size_t(n)]->setVisible(was[size_t(n)]);
    return h;
}

void MainMenu::setFixed(bool fixed)
{
    // Set before the caller goes on to showItems or hideItems, which read it. Leaving the fixed
    // mode does not hide the bar here; the hideItems that follows does.
    fixed_ = fixed;
    // Fixed, the bar takes a strip of the window above the scheme; otherwise the window's contents
    // start at its top again and the bar, shown, lies over the scheme.
    window_->setContentsMargins(0, fixed ? barHeight() : 0, 0, 0);
    fitWidth();
    if (fixed) {
        bar_->show();
        bar_->raise();
    }
}

// The bar is placed by hand and not by the window's layout, so this has to run again whenever the
// window changes its width.
void MainMenu::fitWidth() { bar_->setGeometry(0, 0, window_->width(), bar_->sizeHint().height()); }

void MainMenu::showItems(bool withCorner)
{
    for (int n = 1; n <= 7; ++n) items_[size_t(n)]->setVisible(true);
    items_[9]->setVisible(withCorner);
    items_[10]->setVisible(withCorner);
    corner_->setVisible(withCorner);
    // A fixed bar is already on screen, so only its items change.
    if (!fixed_) {
        fitWidth();
        bar_->show();
        bar_->raise();
    }
}

void MainMenu::hideItems()
{
    // The test is for the empty slot 8. A fixed bar stays visible and keeps its strip, only
    // without items.
    for (int n = 10; n >= 1; --n)
        if (items_[size_t(n)]) items_[size_t(n)]->setVisible(false);
    corner_->setVisible(false);
    if (!fixed_) bar_->hide();
}

// Items 1 to 7 are switched together, so the first stands for them all. The flag is the action's
// own and does not depend on the window being on screen.
bool MainMenu::shown() const { return items_[1]->isVisible(); }

}  // namespace vorn
