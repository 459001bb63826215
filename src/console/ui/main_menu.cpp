#include "console/ui/main_menu.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

namespace vorn {

MainMenu::MainMenu(QMainWindow* window) : QObject(window), window_(window)
{
    bar_ = new QMenuBar(window);
    bar_->setObjectName("MainMenu1");
    bar_->setNativeMenuBar(false);
    auto add = [&](int n, const QString& caption) {
        QAction* a = bar_->addAction(caption);
        a->setObjectName(QStringLiteral("N%1").arg(n));
        items_[size_t(n)] = a;
        return a;
    };
    add(1, QStringLiteral("ГИД"));
    add(2, QStringLiteral("НГДП"));
    spravka_ = bar_->addMenu(QStringLiteral("Справка..."));
    items_[3] = spravka_->menuAction();
    items_[3]->setObjectName("N3");
    spravka_->addAction(QStringLiteral("по составам"))->setObjectName("N19");
    spravka_->addAction(QStringLiteral("по подходам"))->setObjectName("N20");
    spravka_->addAction(QStringLiteral("по графикам курсирования"))->setObjectName("N28");
    add(4, QStringLiteral("Ограничения скорости"))->setEnabled(false);
    sformirovat_ = bar_->addMenu(QStringLiteral("Сформировать..."));
    items_[5] = sformirovat_->menuAction();
    items_[5]->setObjectName("N5");
    connect(add(6, QStringLiteral("Настройки")), &QAction::triggered, this, &MainMenu::settingsRequested);
    about_ = bar_->addMenu(QStringLiteral("?"));
    items_[7] = about_->menuAction();
    items_[7]->setObjectName("N7");
    about_->addAction(QStringLiteral("О программе"))->setObjectName("N18");

    corner_ = new QMenuBar(bar_);
    corner_->setObjectName("MainMenu1Corner");
    corner_->setNativeMenuBar(false);
    QStyle* st = QApplication::style();
    items_[9] = corner_->addAction(st->standardIcon(QStyle::SP_TitleBarMinButton), QStringLiteral("Свернуть"));
    items_[9]->setObjectName("N9");
    items_[10] = corner_->addAction(st->standardIcon(QStyle::SP_TitleBarCloseButton), QStringLiteral("Закрыть"));
    items_[10]->setObjectName("N10");
    connect(items_[9], &QAction::triggered, this, &MainMenu::minimiseRequested);
    connect(items_[10], &QAction::triggered, this, &MainMenu::closeRequested);
    bar_->setCornerWidget(corner_, Qt::TopRightCorner);

    hideItems();
}

int MainMenu::barHeight() const
{
    // Measured with the items shown, as the bar shows them.
    std::array<bool, 11> was{};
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
    fixed_ = fixed;
    if (fixed) {
        // Once part of the window's layout the bar stays there; unfixed again, it is hidden with its items.
        if (!inLayout_) window_->setMenuWidget(bar_);
        inLayout_ = true;
        bar_->show();
    } else if (!inLayout_) {
        bar_->setParent(window_);
        fitWidth();
    }
}

void MainMenu::fitWidth()
{
    if (inLayout_) return;
    bar_->setGeometry(0, 0, window_->width(), bar_->sizeHint().height());
}

void MainMenu::showItems(bool withCorner)
{
    for (int n = 1; n <= 7; ++n) items_[size_t(n)]->setVisible(true);
    items_[9]->setVisible(withCorner);
    items_[10]->setVisible(withCorner);
    corner_->setVisible(withCorner);
    if (!fixed_) {
        fitWidth();
        bar_->show();
        bar_->raise();
    }
}

void MainMenu::hideItems()
{
    for (int n = 10; n >= 1; --n)
        if (items_[size_t(n)]) items_[size_t(n)]->setVisible(false);
    corner_->setVisible(false);
    if (!fixed_) bar_->hide();
}

bool MainMenu::shown() const { return items_[1]->isVisible(); }

}  // namespace vorn
