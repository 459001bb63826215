// The real main block in an empty working folder: the missing-file box in a real Qt message box,
// answered by the test, and a clean end.
#include "console/ui/program.h"
#include "platform/atomic_file.h"
#include "platform/indexed_image.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct SeenBox {
    std::string text, caption;
    int count = 0;
    // The program's windows (not menus or hints) that existed while the first box was open, and the
    // classes of the windows created after a box was answered.
    std::vector<std::string> windowsAtBox;
    std::set<std::string> windowsAfterBox;
    // Another modal dialog that opened (closed by the watcher), and whether the main window showed.
    std::vector<std::string> otherDialogs;
    bool mainWindowShown = false;
};
SeenBox seen;
bool watching = false;

bool isProgramWindow(const QWidget* w)
{
    return w->isWindow() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
}

// Names the windows created once a box has been answered. A widget is only a QWidget while its base
// is being built, and may be put into another widget later (the scheme view is): so each is named by
// the last event it got, as a window of its own class or as a part of another widget.
class WindowWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) return false;
        if (e->type() == QEvent::Create) {
            if (seen.count == 0) return false;
            last_[o] = {"", isProgramWindow(w)};
            connect(o, &QObject::destroyed, this, [this, o] {
                const Last l = last_[o];
                if (l.window && !l.cls.empty()) seen.windowsAfterBox.insert(l.cls);
                last_.erase(o);
            });
        } else if (auto it = last_.find(o); it != last_.end()) {
            const std::string cls = w->metaObject()->className();
            if (cls != "QWidget") it->second = {cls, isProgramWindow(w)};
        }
        return false;
    }

private:
    struct Last {
        std::string cls;
        bool window = false;
    };
    std::map<QObject*, Last> last_;
};

// Every QApplication of this test binary gets a watcher that answers the modal boxes it finds, closes
// any other modal dialog and ends the event loop if the main window ever shows.
void installWatcher()
{
    if (!watching) return;
    qApp->installEventFilter(new WindowWatcher(qApp));
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("vorn::MainWindow") && w->isVisible()) {
                seen.mainWindowShown = true;
                QCoreApplication::exit(99);
            }
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (seen.count == 0)
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (isProgramWindow(w)) seen.windowsAtBox.push_back(w->metaObject()->className());
            seen.text = box->text().toStdString();
            seen.caption = box->windowTitle().toStdString();
            ++seen.count;
            box->button(QMessageBox::Ok)->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            seen.otherDialogs.push_back(dialog->metaObject()->className());
            dialog->reject();
        }
    });
    timer->start(20);
}
Q_COREAPP_STARTUP_FUNCTION(installWatcher)

std::filesystem::path freshDir(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / ("vorn_ui_" + name + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void touch(const std::filesystem::path& p)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

int runIn(const std::filesystem::path& dir)
{
    seen = {};
    watching = true;
    int argc = 1;
    char arg0[] = "vorn";
    char* argv[] = {arg0, nullptr};
    int rc = vorn::runProgram(argc, argv, dir.string());
    watching = false;
    return rc;
}

}  // namespace

TEST(ProgramStart, EmptyFolderShowsTheMissingBitmapAndEnds)
{
    auto dir = freshDir("empty");
    EXPECT_EQ(runIn(dir), 1);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.text, "Отсутствует файл Vorn.bmp");
    EXPECT_EQ(seen.caption, "Ошибка!");
    EXPECT_TRUE(std::filesystem::is_empty(dir));  // nothing written
}

TEST(ProgramStart, MissingFilesAreCheckedInOrder)
{
    struct Case { std::vector<std::string> present; std::string message; };
    const Case cases[] = {
        {{"Data.dat"}, "Отсутствует файл Vorn.bmp"},
        {{"Vorn.bmp"}, "Отсутствует файл Data.dat"},
        {{"Vorn.bmp", "Data.dat"}, "Отсутствует файл Ring.wav"},
        {{"Vorn.bmp", "Data.dat", "Sound/Ring.wav", "Sound/Err.wav"}, "Отсутствует файл Msg.wav"},
        {{"Vorn.bmp", "Data.dat", "Sound/Ring.wav", "Sound/Msg.wav"}, "Отсутствует файл Err.wav"},
    };
    int k = 0;
    for (const auto& c : cases) {
        auto dir = freshDir("order" + std::to_string(k++));
        for (const auto& f : c.present) touch(dir / f);
        EXPECT_EQ(runIn(dir), 1);
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.text, c.message);
    }
}

TEST(ProgramStart, DataErrorEndsWithoutOtherWindows)
{
    auto dir = freshDir("bad");
    for (const char* f : {"Vorn.bmp", "Sound/Ring.wav", "Sound/Msg.wav", "Sound/Err.wav"}) touch(dir / f);
    std::ofstream(dir / "Data.dat") << "1,2\n3,x\n";
    EXPECT_EQ(runIn(dir), 1);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.text, "Ошибка в data.dat, строка - 2, недопустимый символ");
    EXPECT_EQ(seen.caption, "Error");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 3);  // nothing written beside Vorn.bmp, Data.dat, Sound
    // Only the main window existed beside the box, and nothing was created or shown after it.
    std::vector<std::string> atBox = seen.windowsAtBox;
    std::sort(atBox.begin(), atBox.end());
    EXPECT_EQ(atBox, (std::vector<std::string>{"QMessageBox", "vorn::MainWindow"}));
    EXPECT_EQ(seen.windowsAfterBox, std::set<std::string>{});
    EXPECT_TRUE(seen.otherDialogs.empty());
    EXPECT_FALSE(seen.mainWindowShown);
}

TEST(ProgramStart, AConsoleBitmapThatIsNoSixteenColourBitmapEndsAfterItsBox)
{
    const std::filesystem::path data = std::filesystem::path(VORN_SOURCE_DIR) / "data";
    std::string demo;
    {
        std::ifstream in(data / "Vorn.bmp", std::ios::binary);
        demo.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string rgb24 = demo;
    rgb24[28] = 24;
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""}, {"cut short", demo.substr(0, demo.size() / 2)}, {"24-bit", rgb24}, {"png", "\x89PNG\r\n\x1a\n"}};
    int k = 0;
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        auto dir = freshDir("bmp" + std::to_string(k++));
        std::filesystem::copy(data, dir, std::filesystem::copy_options::recursive);
        std::ofstream(dir / "Vorn.bmp", std::ios::binary | std::ios::trunc) << bytes;
        const auto files = std::distance(std::filesystem::recursive_directory_iterator(dir), {});
        EXPECT_EQ(runIn(dir), 1);
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.text, "Неверный формат файла Vorn.bmp");
        EXPECT_EQ(seen.caption, "Ошибка!");
        EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(dir), {}), files);  // nothing written
        std::filesystem::remove_all(dir);
    }
}

TEST(ProgramStart, AConsoleBitmapTooSmallForTheStationFragmentsEndsAfterItsBox)
{
    // Well-formed 16-colour bitmaps; the demo line's fragments reach x 976 (station 12) and y 532.
    const std::filesystem::path data = std::filesystem::path(VORN_SOURCE_DIR) / "data";
    const std::pair<int, int> sizes[] = {{1, 1}, {10, 10}, {976, 537}, {1024, 532}};
    for (const auto& [width, height] : sizes) {
        const std::string size = std::to_string(width) + " x " + std::to_string(height);
        SCOPED_TRACE(size);
        auto dir = freshDir("small" + std::to_string(width));
        std::filesystem::copy(data, dir, std::filesystem::copy_options::recursive);
        vorn::platform::writeFileAtomically((dir / "Vorn.bmp").string(), vorn::platform::IndexedImage(width, height, 16).toBmp());
        const auto files = std::distance(std::filesystem::recursive_directory_iterator(dir), {});
        EXPECT_EQ(runIn(dir), 1);
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.text, "Файл Vorn.bmp (" + size + ") меньше фрагментов станций, заданных в data.dat");
        EXPECT_EQ(seen.caption, "Ошибка!");
        EXPECT_FALSE(seen.mainWindowShown);
        EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(dir), {}), files);  // nothing written
        std::filesystem::remove_all(dir);
    }
    // The smallest that holds them comes up.
    auto dir = freshDir("fits");
    std::filesystem::copy(data, dir, std::filesystem::copy_options::recursive);
    vorn::platform::writeFileAtomically((dir / "Vorn.bmp").string(), vorn::platform::IndexedImage(977, 533, 16).toBmp());
    EXPECT_NE(runIn(dir), 1);
    EXPECT_EQ(seen.count, 0);
    std::filesystem::remove_all(dir);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
