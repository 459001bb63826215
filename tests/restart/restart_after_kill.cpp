// The real program killed with SIGKILL at random instants while it runs at x500 and saves to disk
// every simulated minute, then started again, over and over. Every other kill is aimed at a disk
// save: it falls at once, or a few milliseconds after, the save's temporary file appears. Every restart must resume from the
// snapshot on disk: never the date dialog once a "Save.sav" exists, never a box, and the snapshot on
// disk is loadable after every kill and never goes back in time. A restart counts as resumed only when
// it came up running without the date dialog and the snapshot it left went on from the one it found.
//
//   vorn_restart_test DATA_DIR KILLS SEED   the test (prints the count of resumed restarts)
//   vorn_restart_test --child WORK_DIR LOG  one run of the program, driven as a user: Esc answers the
//                                           date dialog, the "=" key's action is pressed up to x500;
//                                           the log tells when the first dialog was painted (after
//                                           the program was loaded, and in nanoseconds of the clock)
//   vorn_restart_test --child WORK_DIR LOG gid   the same with the executed-movement window shown
//                                           (the Tab key's action) once the program runs
#include "console/startup.h"
#include "console/ui/program.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool childMode = false;
bool fast = false;  // the speed-up has been pressed up to x500
bool showGid = false;  // the executed-movement window is to be shown
bool dialogPainted = false;
std::string childLog;
// Taken when the program is loaded, before anything of it runs.
const auto processStart = std::chrono::steady_clock::now();

void note(const std::string& line)
{
    std::ofstream(childLog, std::ios::app) << line << std::endl;
}

// In a child run the open windows are looked at as a user would whenever a window appears (and
// once a second besides), so the driver itself wakes the program no more than a user would.
void lookAtWindows()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // A duty officer's call is answered; it dropped the speed to real time.
        note("box " + box->windowTitle().toStdString() + ": " + box->text().toStdString());
        QAbstractButton* answer = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
        if (answer) answer->click();
        else box->accept();
        fast = false;
        QTimer::singleShot(20, qApp, lookAtWindows);
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        // Answered once it has been seen (painted), as a user would; a second at most.
        static int waited = 0;
        if (!dialogPainted && ++waited < 200) {
            QTimer::singleShot(5, qApp, lookAtWindows);
            return;
        }
        note(std::string("dialog ") + dialog->metaObject()->className());
        dialog->reject();  // Esc: the date as it stands
        QTimer::singleShot(20, qApp, lookAtWindows);
        return;
    }
    if (fast) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->inherits("vorn::MainWindow") || !w->isVisible()) continue;
        auto* plus = w->findChild<QAction*>("ActionPlus");
        if (!plus) continue;
        for (int i = 0; i < 499; ++i) plus->trigger();
        fast = true;
        note("running");
        if (auto* tab = w->findChild<QAction*>("ActionTab"); tab && showGid) {
            tab->trigger();
            note("executed-movement window shown");
        }
    }
}

class WindowWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            QTimer::singleShot(0, qApp, lookAtWindows);
        if (e->type() == QEvent::Paint && !dialogPainted && qobject_cast<QDialog*>(o)) {
            dialogPainted = true;
            const auto ms = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                                  processStart).count() / 1000.0;
            const auto epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::system_clock::now().time_since_epoch()).count();
            note("first paint of " + std::string(o->metaObject()->className()) + " after " + std::to_string(ms) +
                 " ms at " + std::to_string(epoch) + " ns");
        }
        return false;
    }
};

void installDriver()
{
    if (!childMode) return;
    note("start");
    qApp->installEventFilter(new WindowWatcher(qApp));
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, lookAtWindows);
    timer->start(1000);
}
Q_COREAPP_STARTUP_FUNCTION(installDriver)

std::string selfPath()
{
    return fs::read_symlink("/proc/self/exe").string();
}

// The day seconds of the snapshot on disk, or -1 when it does not load as the program would load it.
long long loadableSnapshotTime(const std::string& dir, std::string& why)
{
    vorn::platform::RecordingMessageBoxes boxes;
    vorn::platform::ScopedMessageBoxes guard(boxes);
    vorn::World w;
    if (!vorn::loadLine(w, dir) || !w.snapshot.loaded || !boxes.shown.empty()) {
        why = boxes.shown.empty() ? "not loaded" : boxes.shown[0].text;
        return -1;
    }
    const vorn::Clock& c = w.clock;
    return ((((c.Mes * 100LL + c.Den) * 24 + c.Vrem_Chas) * 60 + c.Vrem_Min) * 60 + c.Vrem_Sek) * 10 + c.Vrem_Des;
}

// Waits (up to three seconds) until a temporary file of a save appears in `work`, waits up to 1 ms more,
// and kills the program.
void killInsideASave(const fs::path& work, pid_t pid, std::mt19937& rng)
{
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd >= 0) ::inotify_add_watch(fd, work.c_str(), IN_CREATE);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    bool seen = false;
    while (fd >= 0 && !seen && std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        alignas(inotify_event) char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->len > 0 && std::string(e->name).find(".tmp") != std::string::npos) seen = true;
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    if (seen) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 1000));
    ::kill(pid, SIGKILL);
    if (fd >= 0) ::close(fd);
}

int parent(const std::string& data, int kills, unsigned seed)
{
    const fs::path work = fs::temp_directory_path() / ("vorn_restart_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(data, work, fs::copy_options::recursive);
    const std::string log = (work.parent_path() / (work.filename().string() + ".log")).string();
    fs::remove(log);
    // A save every simulated minute, three numbered copies: the settings file beside the program.
    vorn::platform::writeFileAtomically(fs::path(selfPath()).parent_path().string() + "/Vorn.ini",
                                        "[Setting]\nSohr_Kajd_Min=1\nVsego_Zagr=3\nSohr_Kajd=1\n");
    std::mt19937 rng(seed);
    int resumed = 0, failures = 0, insideWrites = 0;
    long long last = -1;
    for (int k = 0; k <= kills; ++k) {
        const bool hadSnapshot = fs::exists(work / "Save.sav");
        const auto logBefore = fs::exists(log) ? fs::file_size(log) : 0;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl(selfPath().c_str(), selfPath().c_str(), "--child", work.c_str(), log.c_str(), nullptr);
            std::_Exit(127);
        }
        // The first run needs its start and the date; the others are killed anywhere in their run, or,
        // every other one, inside a disk save.
        const bool aimed = k > 0 && k % 2 == 0;
        const int ms = (k == 0 ? 2000 : 1000) + int(rng() % (k == 0 ? 1000 : 2000));
        if (aimed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            killInsideASave(work, pid, rng);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A kill inside a disk write leaves that write's temporary file behind (the next write of the
        // same file removes it).
        for (const auto& e : fs::directory_iterator(work))
            if (e.path().filename().string().find(".tmp") != std::string::npos) {
                ++insideWrites;
                break;
            }
        std::string said;
        {
            std::ifstream in(log);
            in.seekg(std::streamoff(logBefore));
            std::string line;
            while (std::getline(in, line)) said += line + "\n";
        }
        if (hadSnapshot && said.find("dialog") != std::string::npos) {
            std::fprintf(stderr, "run %d: a dialog on a restart with a snapshot:\n%s", k, said.c_str());
            ++failures;
        }
        if (said.find("box Ошибка") != std::string::npos || said.find("box Программная") != std::string::npos) {
            std::fprintf(stderr, "run %d: an error box:\n%s", k, said.c_str());
            ++failures;
        }
        if (WIFEXITED(status)) {
            std::fprintf(stderr, "run %d ended by itself with %d:\n%s", k, WEXITSTATUS(status), said.c_str());
            ++failures;
        }
        // Resumed: the run came up running without asking the date, and the snapshot it left goes on
        // from the one it was started with.
        const bool ran = said.find("running") != std::string::npos && said.find("dialog") == std::string::npos;
        bool movedOn = false;
        if (fs::exists(work / "Save.sav")) {
            std::string why;
            const long long t = loadableSnapshotTime(work.string(), why);
            if (t < 0 || t < last) {
                std::fprintf(stderr, "after kill %d: the snapshot %s\n", k, t < 0 ? why.c_str() : "went back in time");
                ++failures;
            }
            movedOn = t > last;
            last = t;
        } else if (hadSnapshot) {
            std::fprintf(stderr, "after kill %d: no Save.sav\n", k);
            ++failures;
        }
        if (hadSnapshot && ran && movedOn) ++resumed;
        else if (hadSnapshot)
            std::fprintf(stderr, "run %d: not resumed (%s):\n%s", k, ran ? "its snapshot did not move on" : "it did not run", said.c_str());
    }
    const long long secs = last < 0 ? 0 : last / 10 % 86400;
    std::printf("%d kills (%d inside a file write), %d restarts resumed from the snapshot, %d failures; the last "
                "snapshot at %02lld:%02lld:%02lld\n",
                kills, insideWrites, resumed, failures, secs / 3600, secs / 60 % 60, secs % 60);
    fs::remove_all(work);
    fs::remove(log);
    return failures == 0 && resumed == kills ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if ((argc == 4 || (argc == 5 && std::string(argv[4]) == "gid")) && std::string(argv[1]) == "--child") {
        childMode = true;
        childLog = argv[3];
        showGid = argc == 5;
        char arg0[] = "vorn";
        char* args[] = {arg0, nullptr};
        int n = 1;
        return vorn::runProgram(n, args, argv[2]);
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DATA_DIR KILLS SEED\n", argv[0]);
        return 2;
    }
    return parent(argv[1], std::atoi(argv[2]), unsigned(std::strtoul(argv[3], nullptr, 10)));
}
