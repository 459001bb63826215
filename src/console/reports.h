#pragma once
// The three reports of the information system the trainee can ask for: the trains on the section, the
// trains approaching it and formed locally, and the running calendars of the plan's even passenger
// trains. Each is built from the model as lines of fixed-width text and the size of the window that
// shows it; the report window only displays what is built here.
#include <string>
#include <vector>

namespace vorn {

struct World;

struct Report {
    // The caption; unchanged (the previous report's) when `setCaption` is false.
    std::string caption;
    bool setCaption = true;
    // Client size in pixels at 96 pixels per inch (the window scales it).
    int clientWidth = 0;
    int clientHeight = 0;
    bool verticalScrollBar = false;
    // Pixels added to the window's outer width, not scaled (the scroll bar's room).
    int extraOuterWidth = 0;
    // The sizes above count a line as `kReportLineHeight` pixels of the design's face; the window
    // sizes itself again from the face it has: `rows` lines, all of them (`Rows`), no more than
    // the monitor holds less three, scrolling beyond (`RowsWithinMonitor`), or what the monitor
    // holds less three whatever the count (`Monitor`).
    enum class Height { Rows, RowsWithinMonitor, Monitor };
    Height height = Height::Rows;
    int rows = 0;
    std::vector<std::string> lines;
};

// One memo line, in pixels.
constexpr int kReportLineHeight = 17;

// "Справка по составам": every train on the line by number, even numbers first.
Report reportTrains(World& w);

// "Справка по подходам": the queues of approaching trains, then those of local formation, each train
// due within three hours. `monitorHeight` is the first monitor's height in pixels: a report taller than
// the monitor gets a vertical scroll bar.
Report reportApproaches(World& w, int monitorHeight);

// "Графики курсирования": the running calendar of every even passenger train of the formation plan
// (built-in line only). Besides the text, the calendars for the check that follows the showing.
struct CalendarRow {
    int nom = 0;
    std::vector<bool> runs;  // 365 days from 1 January
};
struct CalendarReport {
    Report report;
    std::vector<CalendarRow> rows;
};
CalendarReport reportCalendars(World& w, int monitorHeight);

// The check made after the calendars are shown: two trains of one timetable thread formed on the same
// day. Shows one box for the first such pair and stops; stops too at the first train without a thread.
void checkSameThreadCalendars(World& w, const std::vector<CalendarRow>& rows);

// Text helpers of the reports: the number right-aligned to `width` with blanks, the text padded on
// the right to `width` characters, a number in at least two digits.
std::string padLeft(long long number, int width);
std::string padRight(const std::string& text, int width);
std::string twoDigits(int number);

}  // namespace vorn
