// The layout constructor's window on the main window of the demo line: the developer key, a click
// measured on the scheme, the redraw with its check, the stepper, and no file written on the way.
#include "console/ui/developer_key.h"
#include "constructor/ui/constructor_window.h"

#include "console/ui/main_window.h"
#include "console/ui/settings_window.h"
#include "diagram/ui/scheme_area.h"
#include "line_model/data_blocks.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/qt/application.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;

fs::path workDir(const char* name)
{
    const fs::path dir = fs::temp_directory_path() / (std::string("vorn-kons-ui-") + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Sound");
    for (const char* f : {"Data.dat", "Vorn.bmp"}) fs::copy_file(std::string(VORN_SOURCE_DIR) + "/data/" + f, dir / f);
    for (const char* f : {"Ring.wav", "Msg.wav", "Err.wav"})
        fs::copy_file(std::string(VORN_SOURCE_DIR) + "/data/Sound/" + f, dir / "Sound" / f);
    // What an earlier run left: the constructor must leave it as it is.
    for (const char* f : {"GID.bmp", "PGD.bmp", "Speed.bmp", "GDP.bmp"})
        platform::writeFileAtomically((dir / f).string(), std::string("kept ") + f);
    return dir;
}

std::map<std::string, std::string> contents(const fs::path& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        out[fs::relative(e.path(), dir).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

class ConstructorUi : public ::testing::Test {
protected:
    ConstructorUi()
        : app(argc, argv), guard(boxes), dir(workDir(::testing::UnitTest::GetInstance()->current_test_info()->name())),
          win(w, dir.string())
    {
        win.layOutScheme();
        kons = installConstructor(w, win, dir.string());
        win.show();
        before = contents(dir);
    }
    ~ConstructorUi() override { fs::remove_all(dir); }

    QAction* keyK() const
    {
        for (QAction* a : win.actions())
            if (a->objectName() == "ActionK") return a;
        return nullptr;
    }
    template <typename T>
    T* control(const char* name) const { return kons->findChild<T*>(name); }
    void click(int x, int y)
    {
        QWidget* s = win.schemeArea()->scheme();
        for (auto t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, QPointF(x, y), s->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(s, &e);
        }
    }

    int argc = 1;
    char arg0[8] = "vorn";
    char* argv[2] = {arg0, nullptr};
    platform::Application app;
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
    fs::path dir;
    ConsoleState w;
    MainWindow win;
    TForm_Kons* kons = nullptr;
    std::map<std::string, std::string> before;
};

TEST_F(ConstructorUi, KDoesNothingOutsideTheDeveloperMode)
{
    ASSERT_NE(keyK(), nullptr);
    EXPECT_EQ(keyK()->shortcut(), QKeySequence(Qt::Key_K));
    keyK()->trigger();
    EXPECT_FALSE(kons->isVisible());
    EXPECT_EQ(w.Sohr_Vkl, 1);
    EXPECT_FALSE(win.schemeArea()->label2()->isVisible());
}

TEST_F(ConstructorUi, DeveloperOpensMeasuresRedrawsAndNothingIsWritten)
{
    w.Rejim_Razrab = 1;  // what a developer build sets
    ActionPExecute(w);   // the simulation runs
    keyK()->trigger();
    ASSERT_TRUE(kons->isVisible());
    EXPECT_EQ(kons->windowTitle(), QStringLiteral("Конструктор"));
    EXPECT_FALSE(w.clock.Timer1);
    EXPECT_EQ(w.Sohr_Vkl, 0);
    EXPECT_EQ(win.schemeArea()->label2()->text(), QStringLiteral("без сохранения"));
    EXPECT_TRUE(w.model.constructorOpen);

    // A click on a lamp of the data file measures it.
    const BlockView gl(w.data, Block::Graph_Lamp);
    const int base = gl.word(0);
    int n = 0;
    while (gl.word(uint32_t(2 + 3 * n)) == 0) ++n;
    const KoordLamp k = w.diagram.Koord_Lamp[size_t(base + n)];
    ASSERT_TRUE(k.placed());
    click(k.x + 1, k.y + 1);
    const QString measured = control<QLineEdit>("Edit1")->text();
    EXPECT_EQ(measured.split(',').value(0).trimmed().toInt(), gl.word(uint32_t(2 + 3 * n)));
    EXPECT_EQ(measured.split(',').value(2).trimmed().toInt(), gl.word(uint32_t(4 + 3 * n)));
    // In the lamp number mode the same click names it.
    control<QRadioButton>("RadioButton2")->setChecked(true);
    control<QLineEdit>("Edit1")->clear();
    click(k.x + 1, k.y + 1);
    EXPECT_EQ(control<QLineEdit>("Edit1")->text(), QString::number(base + n) + ", ");

    // A visual test, then the redraw: a fresh model, every lamp where the data puts it.
    control<QCheckBox>("CheckBox3")->click();
    EXPECT_EQ(w.model.Strel.GetItem(1).polog, 1);
    control<QPushButton>("Button1")->click();
    EXPECT_EQ(kons->windowTitle(), QStringLiteral("Конструктор"));
    EXPECT_EQ(w.model.Strel.GetItem(1).polog, 0);
    EXPECT_EQ(w.Sohr_Vkl, 0);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;

    // K in the constructor's window closes it; the clicks belong to the console again.
    for (QAction* a : kons->actions())
        if (a->objectName() == "ActionK") a->trigger();
    EXPECT_FALSE(kons->isVisible());
    EXPECT_FALSE(w.model.constructorOpen);
    EXPECT_EQ(contents(dir), before);  // no "Save.sav", no picture touched
    EXPECT_FALSE(fs::exists(dir / "Save.sav"));
}

TEST_F(ConstructorUi, TheRedrawReadsTheSettingsFileAgainAndKeepsSavingOff)
{
    const fs::path ini = dir / "settings" / "Vorn.ini";
    fs::create_directories(ini.parent_path());
    platform::writeFileAtomically(ini.string(), "[Setting]\r\nSohr_Kajd_Min=30\r\n");
    auto* settings = new SettingsWindow(w, ini.string(), &win);
    win.setSettingsWindow(settings);
    settings->formCreate(w.model.Zagolovok_Sohr);
    ASSERT_EQ(w.settings.Sohr_Kajd_Min, 30);
    w.Rejim_Razrab = 1;
    keyK()->trigger();
    ASSERT_TRUE(kons->isVisible());
    // The developer edits the settings file while the constructor is open; the redraw reads it.
    platform::writeFileAtomically(ini.string(), "[Setting]\r\nSohr_Kajd_Min=45\r\n");
    control<QPushButton>("Button1")->click();
    EXPECT_EQ(w.settings.Sohr_Kajd_Min, 45);
    // The rebuilt model has no trains: saving stays off, so the trainee's "Save.sav" is not replaced.
    EXPECT_EQ(w.Sohr_Vkl, 0);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
}

TEST_F(ConstructorUi, StepperAndDistanceOnTheDemoLine)
{
    w.Rejim_Razrab = 1;
    auto* esc = new QAction(&win);  // the main window's Esc stays on while the constructor is active
    esc->setObjectName("ActionEsc");
    win.addAction(esc);
    keyK()->trigger();
    ASSERT_TRUE(kons->isVisible());
    QApplication::setActiveWindow(kons);
    QEvent activate(QEvent::ActivationChange);
    QApplication::sendEvent(kons, &activate);  // `Kons_Aktiven` at the first activation
    ASSERT_EQ(kons->state().Kons_Aktiven, 1);
    EXPECT_FALSE(keyK()->isEnabled());
    EXPECT_TRUE(esc->isEnabled());
    auto* section = control<QSpinBox>("Edit3");
    auto* stepper = control<QSpinBox>("Edit6");
    section->setValue(1);
    stepper->setValue(1);
    EXPECT_EQ(control<QLabel>("Label7")->text(), QStringLiteral("0001h"));
    stepper->stepUp();  // the next section in direction 1
    const int next = stepper->value();
    EXPECT_GT(next, 0);
    EXPECT_EQ(control<QLabel>("Label7")->text(), QString::fromStdString(hexLabel(next)));
    EXPECT_EQ(kons->state().Kons_Sled_Sekz, next);
    control<QPushButton>("Button6")->click();
    EXPECT_TRUE(control<QLabel>("Label8")->text().endsWith(QStringLiteral(" м"))) << control<QLabel>("Label8")->text().toStdString();
    EXPECT_TRUE(boxes.shown.empty());
    kons->hide();
    EXPECT_TRUE(keyK()->isEnabled());
}

}  // namespace
}  // namespace vorn
