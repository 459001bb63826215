// The formation menu under "Сформировать..." and the destination dialog, on the demo line.
#include "console/ui/destination_dialog.h"
#include "console/ui/formation_menu.h"
#include "console/ui/main_menu.h"
#include "console/ui/main_window.h"
#include "platform/message_box.h"
#include "platform/qt/modal.h"
#include "simulation/clock.h"
#include "simulation/step_scheduler.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace vorn {
namespace {

class FormationUi : public ::testing::Test {
protected:
    FormationUi() : app(argc, argv), guard(boxes), win(w, std::string(VORN_SOURCE_DIR) + "/data")
    {
        w.snapshot.dir.clear();  // the shipped folder gets no snapshot
        dialog = installFormation(w, win);
    }
    QAction* menuItem(const char* name) { return win.mainMenu()->formMenu()->findChild<QAction*>(name); }
    TRec_Poezd& lastTrain() { return w.model.Poezd.GetItem(w.model.Poezd.Count() - 1); }
    // The dialog answers with radio button i (0: the close box) as soon as it is open.
    void answer(int i)
    {
        QTimer::singleShot(0, dialog, [this, i] {
            ++opened;
            if (i == 0) {
                dialog->reject();
                return;
            }
            dialog->radioButton(i)->setChecked(true);
            dialog->button1()->click();
        });
    }

    int argc = 1;
    char arg0[8] = "vorn";
    char* argv[2] = {arg0, nullptr};
    QApplication app;
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
    ConsoleState w;
    MainWindow win;
    TForm_Stanz_Nazn* dialog = nullptr;
    int opened = 0;
};

TEST_F(FormationUi, TwentyOneItemsInThreeSubmenus)
{
    ASSERT_TRUE(win.loaded());
    const QList<QAction*> subs = win.mainMenu()->formMenu()->actions();
    ASSERT_EQ(subs.size(), 3);
    const char* names[3] = {"по Нижневартовску-I...", "по Ингуягуну...", "по Сургуту..."};
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(subs[m]->text(), QString::fromUtf8(names[m]));
        EXPECT_EQ(subs[m]->objectName(), QStringLiteral("I%1").arg(m + 1));
        const QList<QAction*> items = subs[m]->menu()->actions();
        ASSERT_EQ(items.size(), 7);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(items[i]->objectName(), QStringLiteral("N%1%2").arg(m + 1).arg(i + 1));
    }
    EXPECT_EQ(menuItem("N36")->text(), QString::fromUtf8("груженую вертушку из платформ с щебнем"));
    EXPECT_EQ(menuItem("N17")->text(), QString::fromUtf8("порожнюю вертушку из полувагонов"));
}

// Each of the 21 items, chosen on a fresh demo line, forms its train: the kind, direction, consist
// type, origin and destination of its row (the Сургут rows ask the destination: "Коротчаево", 17).
TEST_F(FormationUi, EachItemFormsTheTrainOfItsRow)
{
    struct Row { const char* item; const char* caption; int stanz, vid, napr, tip, form, nazn; };
    const Row rows[] = {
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
        {"N31", "локомотив резервом", 12, 4, 0, 3, 12, 17},
        {"N32", "груженый состав", 12, 1, 0, 0, 19, 17},
        {"N33", "порожний состав", 12, 1, 0, 1, 19, 17},
        {"N34", "груженый налив", 12, 1, 0, 4, 19, 17},
        {"N35", "порожний налив", 12, 1, 0, 7, 19, 17},
        {"N36", "груженую вертушку из платформ с щебнем", 12, 1, 0, 5, 19, 17},
        {"N37", "груженую вертушку из полувагонов с трубами", 12, 1, 0, 6, 19, 17},
    };
    // The station of formation shows in where the train starts: one of its two entry sections.
    const std::map<int, std::set<int>> entrySections = {{1, {15, 19}}, {13, {321, 322}}, {12, {311, 312}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        ConsoleState fresh;
        MainWindow window(fresh, std::string(VORN_SOURCE_DIR) + "/data");
        ASSERT_TRUE(window.loaded());
        fresh.snapshot.dir.clear();
        TForm_Stanz_Nazn* nazn = installFormation(fresh, window);
        int asked = 0;
        QTimer::singleShot(0, nazn, [&] {
            if (!nazn->isVisible()) return;  // fired outside the dialog: nothing was asked
            ++asked;
            nazn->radioButton(7)->setChecked(true);
            nazn->button1()->click();
        });
        QAction* a = window.mainMenu()->formMenu()->findChild<QAction*>(r.item);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(r.caption));
        a->trigger();
        QApplication::processEvents();  // an unused answer is dropped here, not in the next row
        EXPECT_EQ(asked, r.stanz == 12 ? 1 : 0);
        // No refusal; at Ингуягун the train is announced.
        ASSERT_EQ(boxes.shown.size(), r.stanz == 13 ? 1u : 0u);
        if (r.stanz == 13) {
            EXPECT_EQ(boxes.shown[0].text.rfind("На 1-м пути по Ингуягуну ", 0), 0u) << boxes.shown[0].text;
        }
        ASSERT_EQ(fresh.model.Poezd.Count(), 1);
        const TRec_Poezd& p = fresh.model.Poezd.GetItem(0);
        EXPECT_EQ(p.vid_dvij, r.vid);
        EXPECT_EQ(p.napr, r.napr);
        EXPECT_EQ(p.tip_sost, r.tip);
        EXPECT_EQ(p.stanz_form, r.form);
        EXPECT_EQ(p.stanz_nazn, r.nazn);
        EXPECT_EQ(entrySections.at(r.stanz).count(p.sekz_gol), 1u) << p.sekz_gol;
        boxes.shown.clear();
    }
}

TEST_F(FormationUi, LocomotiveAtNizhnevartovskAsksNothing)
{
    menuItem("N11")->trigger();
    ASSERT_EQ(w.model.Poezd.Count(), 1);
    const TRec_Poezd& p = lastTrain();
    EXPECT_EQ(p.vid_dvij, 4);
    EXPECT_EQ(p.napr, 1);
    EXPECT_EQ(p.stanz_form, 1);
    EXPECT_EQ(p.stanz_nazn, 12);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FormationUi, SurgutAsksTheDestinationAndKeepsTheLastChoice)
{
    // First time "Нижневартовск-I" is checked; the three middle stations cannot be chosen.
    EXPECT_TRUE(dialog->radioButton(1)->isChecked());
    for (int i : {2, 3, 4}) EXPECT_FALSE(dialog->radioButton(i)->isEnabled());
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Станция назначения"));
    // The design's 170 x 244, wider where the caption needs it.
    EXPECT_EQ(dialog->height(), 244);
    EXPECT_GE(dialog->width(), 170);
    answer(6);  // "Пурпе"
    menuItem("N34")->trigger();
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(w.model.Poezd.Count(), 1);
    const TRec_Poezd& p = lastTrain();
    EXPECT_EQ(p.vid_dvij, 1);
    EXPECT_EQ(p.tip_sost, 4);
    EXPECT_EQ(p.stanz_form, 19);
    EXPECT_EQ(p.stanz_nazn, 15);
    EXPECT_EQ(p.napr, 0);
    EXPECT_TRUE(dialog->radioButton(6)->isChecked());
    // Closed with the close box: no train and no message.
    w.model.Sekzii.GetItem(p.sekz_gol).sost = 0;
    answer(0);
    menuItem("N31")->trigger();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(w.model.Poezd.Count(), 1);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FormationUi, RefusedBeforeTheDestinationTheDialogStaysClosed)
{
    w.model.Sekzii.GetItem(311).sost = 1;
    menuItem("N32")->trigger();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(w.model.Poezd.Count(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Формирование невозможно, т.к. занят подход");
}

TEST_F(FormationUi, DestinationAskedInsideAStepLetsTheStepsGoOn)
{
    ASSERT_TRUE(win.loaded());
    // As the program wires it: every modal window tells the simulation timer it is open.
    platform::setModalHook([this](bool open) { win.simulationTimer().boxOpenChanged(open); });
    const auto tenths = [this] { return (w.clock.Vrem_Min * 60 + w.clock.Vrem_Sek) * 10 + w.clock.Vrem_Des; };
    const FormationItem& surgut = *std::find_if(kFormationItems.begin(), kFormationItems.end(),
                                              [](const FormationItem& p) { return std::string(p.imya) == "N34"; });
    int asked = 0, atOpen = 0, atClose = 0;
    qint64 openMs = 0;
    w.scheduler.setRoutines([&] {
        auto list = stepRoutines();
        list.push_back({"forms at Сургут once", [&](World&) {
                            if (asked || w.clock.Vrem_Sek < 1) return;
                            ++asked;
                            atOpen = tenths();
                            QElapsedTimer open;
                            open.start();
                            formItem(w, surgut);
                            openMs = open.elapsed();
                            atClose = tenths();
                        }});
        return list;
    }());

    // The trainee looks at the dialog for 800 ms, then chooses "Пурпе".
    QElapsedTimer seen;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != dialog) return;
        if (!seen.isValid()) seen.start();
        if (seen.elapsed() < 800) return;
        dialog->radioButton(6)->setChecked(true);
        dialog->button1()->click();
    });
    chooser.start(10);
    QEventLoop loop;
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);  // safety net
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (atClose != 0 && tenths() >= atClose + 3) loop.quit();
    });
    done.start(10);
    startSimulation(w);
    loop.exec();
    platform::setModalHook(nullptr);

    ASSERT_EQ(asked, 1);
    ASSERT_GE(openMs, 800);
    // The clock went on under the dialog by the real time it stayed open, and the train was formed.
    EXPECT_NEAR(atClose - atOpen, openMs / 100.0, 2.5);
    EXPECT_EQ(win.simulationTimer().boxTimers(), 0);
    // The one train on the line; the plan's trains wait in their queues.
    ASSERT_EQ(w.model.Poezd.Kol_Poezd(), 1);
    EXPECT_EQ(lastTrain().stanz_nazn, 15);
}

}  // namespace
}  // namespace vorn
