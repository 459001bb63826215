/*
 * Builds the approach report and the yearly running calendars, and compares the calendars for
 * trains of one thread that run on the same day. Dates travel as one integer, day * 100 + month,
 * and are moved on by Sled_Den. The calendar report hands its rows of day flags to the comparison,
 * which relies on index 0 being 1 January. A block without its end mark arrives as a local
 * exception, and its text is shown in an error box.
 */
#include "console/reports.h"

#include "console/report_text.h"
#include "line_model/data_blocks.h"
#include "line_model/texts.h"
#include "platform/errors.h"
#include "platform/message_box.h"
#include "simulation/clock.h"
#include "simulation/traffic/approach_queues.h"
#include "simulation/traffic/traffic_plan.h"
#include "simulation/trains/formation.h"
#include "simulation/world.h"

#include <algorithm>
#include <array>

namespace vorn {

namespace {

constexpr int kDaysInYear = 365;
constexpr int kDueWithinMinutes = 180;

// The report fits the first monitor or gets a vertical scroll bar.
int linesOnMonitor(int monitorHeight) { return monitorHeight / kReportLineHeight - 3; }

// A walk of a block that found no end mark: the report stops there.
struct MissingBlockEnd {
    std::string text;
};

// The blocks' walks stop at their own end; a block without its end mark ends the report with the
// message of the block it belongs to.
std::vector<uint32_t> planRecords(World& w)
{
    try {
        return planFormRecords(w.data);
    } catch (const DataError&) {
        throw MissingBlockEnd{"Ошибка в блоке данных [Data_Plan_Form] - не найден конец блока"};
    }
}

std::vector<ThreadRecord> threadsOf(World& w, Block b)
{
    try {
        return timetableThreads(w.data, b);
    } catch (const DataError&) {
        throw MissingBlockEnd{"Ошибка в блоке данных [Data_Graf] - не найден конец блока"};
    }
}

// The plan's running-date test shows a box for a record whose dates are wrong. Over a whole year it
// would show it 365 times: only the first box of the record is let through.
class FirstBoxOnly : public platform::MessageBoxes {
public:
    // inner_ is declared before scope_ and so is initialised first, while the former boxes are
    // still in force. With the two members swapped, inner_ would refer to this object and show
    // would call itself.
    FirstBoxOnly() : inner_(platform::messageBoxes()), scope_(*this) {}
    platform::BoxAnswer show(const platform::BoxRequest& r) override
    {
        // Later boxes are answered Ok without being shown, so the caller goes on as if the user
        // had closed them.
        if (shown_) return platform::BoxAnswer::Ok;
        shown_ = true;
        return inner_.show(r);
    }

private:
    platform::MessageBoxes& inner_;
    platform::ScopedMessageBoxes scope_;
    bool shown_ = false;
};

}  // namespace

Report reportApproaches(World& w, int monitorHeight)
{
    Report r;
    r.caption = "Справка по подходам";
    r.clientWidth = 738;
    const Clock& c = w.clock;
    const std::string stamp = twoDigits(c.Den) + "." + twoDigits(c.Mes) + " " + twoDigits(c.Vrem_Chas) + "-" +
                              twoDigits(c.Vrem_Min) + " НОД08";
    // Counts the lines pushed below, as the window is sized from it; a line added to a section
    // must be added here too. A queue with three due trains makes 5 + 3 + 2 = 10.
    int count = 0;

    // The expected arrival: now + the minutes to the entry + 2, on the following date past midnight.
    auto expected = [&](const TRec_Poezd& p) {
        // At 23:50 a train 15 minutes from the entry gives 1430 + 15 + 2 = 1447, which becomes
        // 00-07 on the next date. One step of the date is enough, because rows are made only for
        // trains at most 180 minutes away.
        int t = c.Vrem_Chas * 60 + c.Vrem_Min + p.min_do_vhoda + 2;
        int date = c.Den * 100 + c.Mes;
        if (t >= 1440) {
            t -= 1440;
            date = Sled_Den(c.Den, c.Mes);
        }
        return twoDigits(date / 100) + "." + twoDigits(date % 100) + "  " + twoDigits(t / 60) + "-" + twoDigits(t % 60);
    };
    auto section = [&](int kind) {
        for (const TOchered_Form& q : w.model.Ocheredi) {
            // A queue is listed in the section of its own kind and with its own heading, even when
            // no train in it is due.
            if (q.vid_spravki != kind) continue;
            const std::string station = Zaglavn_Kir(reportStationName(w, q.stanz));
            if (kind == 1) {
                r.lines.push_back(" ВЦ СВЕР   92 " + stamp);
                r.lines.push_back(std::string(" НАЛИЧИЕ ") + (q.napr == 0 ? "ЧЕТНЫХ" : "НЕЧЕТНЫХ") +
                                  " ПОЕЗДОВ НАЗНАЧЕНИЕМ НА СТ. " + station);
                r.lines.push_back("");
                r.lines.push_back(" НОМЕР   ВЕС   ДЛИНА   СТ. ФОРМИРОВАНИЯ   СТ. НАЗНАЧЕНИЯ    ДАТА   ВРЕМЯ   ОПОЗД ");
                r.lines.push_back(" " + std::string(79, '-'));
            } else {
                r.lines.push_back(" ВЦ СВЕР   91 " + stamp);
                r.lines.push_back(" НАЛИЧИЕ ПОЕЗДОВ МЕСТНОГО ФОРМИРОВАНИЯ ПО СТ. " + station);
                r.lines.push_back("");
                r.lines.push_back(" НОМЕР   ВЕС   ДЛИНА   СТ. НАЗНАЧЕНИЯ    ДАТА   ВРЕМЯ");
                r.lines.push_back(" " + std::string(52, '-'));
            }
            count += 5;
            for (const TRec_Poezd* p : q.items) {
                if (p->min_do_vhoda > kDueWithinMinutes) continue;  // also a train being placed
                std::string row = joined({" ", padLeft(p->nom, 4), "   ", reportWeight(*p), "      ", padLeft(reportWagons(*p), 2), "   "});
                // Only the approach table has the column of the forming station; the local heading
                // names that station once for the whole queue.
                if (kind == 1) row += padRight(reportStationName(w, p->stanz_form), 18) + " ";
                row += padRight(reportStationName(w, p->stanz_nazn), 18) + expected(*p);
                // The value 1 is a mark with its own word, not a delay of one minute. Larger
                // values are minutes, printed for approaching trains only: 75 gives "01-15". For 0
                // or less the column stays empty.
                const int v = Vich_Otkl_Graf(w, *p);
                if (v == 1) row += "   НЕГР.";
                else if (kind == 1 && v > 1) row += "   " + twoDigits(v / 60) + "-" + twoDigits(v % 60);
                r.lines.push_back(row);
                ++count;
            }
            r.lines.push_back("");
            r.lines.push_back("");
            count += 2;
        }
    };
    section(1);
    section(2);

    r.height = Report::Height::RowsWithinMonitor;
    r.rows = count;
    // A monitor of 1080 pixels holds 1080 / 17 = 63 lines, less three is 60. A report of 61 lines
    // therefore gets the scroll bar and a height of 60 * 17 + 10 = 1030.
    const int fit = linesOnMonitor(monitorHeight);
    if (count > fit) {
        r.clientHeight = fit * kReportLineHeight + 10;
        r.verticalScrollBar = true;
        r.extraOuterWidth = 18;
    } else {
        r.clientHeight = count * kReportLineHeight + 10;
    }
    return r;
}

CalendarReport reportCalendars(World& w, int monitorHeight)
{
    CalendarReport out;
    Report& r = out.report;
    r.verticalScrollBar = true;
    // On any other line the caption is left alone and the filter below passes no record, so the
    // report ends with a total of 0.
    r.setCaption = w.data.Kod_Uchastka == 1;
    if (r.setCaption) r.caption = "Графики курсирования четных пассажирских поездов по ст. Сургут";
    r.clientWidth = 963;
    r.height = Report::Height::Monitor;
    r.clientHeight = linesOnMonitor(monitorHeight) * kReportLineHeight + 10;
    r.lines.push_back("");

    std::vector<uint32_t> records;
    try {
        records = planRecords(w);
    } catch (const MissingBlockEnd& e) {
        platform::showStandardError(e.text);
        // The rows are still empty here, so the check that follows the showing finds nothing to
        // compare.
        return out;
    }
    const std::string ruler = " " + std::string(102, '-');
    for (uint32_t pos : records) {
        const int nom = w.data.at(pos + 1);
        const int queue = w.data.at(pos + 2);
        // Keeps the even-numbered trains of kind 2 whose record names queue 2 or 3.
        if (w.data.Kod_Uchastka != 1 || (queue != 2 && queue != 3) || Vid_Po_Nom(nom) != 2 || nom % 2 != 0) continue;
        r.lines.push_back(" поезд №" + std::to_string(nom) + "  " + reportStationName(w, w.data.at(pos + 4)) + " - " +
                          reportStationName(w, w.data.at(pos + 5)));
        r.lines.push_back(ruler);
        std::string head = " мес\\день";
        for (int d = 1; d <= 31; ++d) head += padLeft(d, 3);
        r.lines.push_back(head);
        r.lines.push_back(ruler);

        CalendarRow row;
        row.nom = nom;
        row.runs.reserve(kDaysInYear);
        {
            // Made anew for each train, so that every faulty record can show its own first box.
            // The inner block ends its life before the next record.
            FirstBoxOnly once;
            // 1 January as day * 100 + month.
            int date = 101;
            for (int month = 1; month <= 12; ++month) {
                // Nine characters, the width of the heading's first cell; each day then takes
                // three, like the day numbers above it.
                std::string line = padRight(joined({" ", ConvertMes(month)}), 9);
                // The month ends when the next date carries another month: 3101 is followed by
                // 102, and 102 % 100 is 2. The date is not reset between months, so the flags run
                // on through the year without gaps.
                while (date % 100 == month) {
                    const bool runs = Kursir_V_Den(w, pos, date);
                    row.runs.push_back(runs);
                    line += runs ? "  Х" : "  .";
                    date = Sled_Den(date / 100, date % 100);
                }
                r.lines.push_back(line);
            }
        }
        r.lines.push_back("");
        r.lines.push_back("");
        out.rows.push_back(std::move(row));
    }
    r.lines.push_back(" =================");
    r.lines.push_back(" Всего поездов: " + std::to_string(out.rows.size()));
    return out;
}

void checkSameThreadCalendars(World& w, const std::vector<CalendarRow>& rows)
{
    // The first four values of a thread record are the train numbers that share the thread.
    auto labelNumbers = [&](const ThreadRecord& t) {
        std::array<int, 4> n{};
        for (uint32_t k = 0; k < 4; ++k) n[k] = w.data.at(t.pos + k);
        return n;
    };
    for (size_t k = 0; k < rows.size(); ++k) {
        std::vector<ThreadRecord> threads;
        try {
            threads = threadsOf(w, rows[k].nom % 2 != 0 ? Block::Graf_Pass_N : Block::Graf_Pass_Ch);
        } catch (const MissingBlockEnd& e) {
            platform::showStandardError(e.text);
            return;
        }
        // Points into threads, which lives until the end of this pass of the outer loop.
        const ThreadRecord* thread = nullptr;
        for (const ThreadRecord& t : threads) {
            const auto n = labelNumbers(t);
            if (std::find(n.begin(), n.end(), rows[k].nom) != n.end()) {
                thread = &t;
                break;
            }
        }
        if (!thread) return;
        const auto label = labelNumbers(*thread);
        // Starts after k, so each pair is compared once and no train with itself.
        for (size_t m = k + 1; m < rows.size(); ++m) {
            if (std::find(label.begin(), label.end(), rows[m].nom) == label.end()) continue;
            int date = 101;
            // The index and the date move together: index 31 belongs to date 102, 1 February. The
            // shorter calendar sets the end.
            for (size_t d = 0; d < rows[k].runs.size() && d < rows[m].runs.size(); ++d) {
                if (rows[k].runs[d] && rows[m].runs[d]) {
                    platform::showErrorBox("Ошибка в блоке [Data_Plan_Form]\r\nформирование в один день (" +
                                               std::to_string(date / 100) + " " + ConvertMes_Rod(date % 100) + ")" +
                                               "\r\nу поездов №" + std::to_string(rows[k].nom) + " и №" +
                                               std::to_string(rows[m].nom),
                                           "Ошибка!");
                    return;
                }
                date = Sled_Den(date / 100, date % 100);
            }
        }
    }
}

}  // namespace vorn
