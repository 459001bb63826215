// Operator messages: forms of address, captions, box kinds, sounds and voices, the drop to real
// time, and steps that go on while a message box is open.
#include "simulation/messages.h"

#include "fixtures/test_port.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "simulation/sim_fixture.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxIcon;

class Messages : public test::SimTest {
protected:
    Messages() : boxGuard(boxes), soundGuard(sound)
    {
        // The process id keeps test processes running side by side out of each other's folder; the
        // removal clears what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("vorn_msg_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        touch("Sound/Msg.wav");
        touch("Sound/Err.wav");
        w.soobshenie.dir = dir.string();
        // Twenty stations named by their number; the duty officers' voices as `golos` gives them.
        w.model.Stanz.reset(20);
        // The name of station s lands at index s - 1, so "Станция12" is entry 11, while GetItem
        // below is given the station number itself.
        w.data.Nazv_Stanz.clear();
        for (int s = 1; s <= 20; ++s) w.data.Nazv_Stanz.push_back("Станция" + std::to_string(s));
        for (const auto& [s, g] : golos) w.model.Stanz.GetItem(s).golos_dsp = static_cast<uint8_t>(g);
        // The comparison is evaluated first and adds 1 or 0, so only closeTaskDialog calls are
        // counted.
        port.onCall = [this](const test::TestPort::Call& c) { taskDialogClosed += c.name == "closeTaskDialog"; };
    }
    ~Messages() override { fs::remove_all(dir); }

    // Four bytes are enough, as the tests compare the paths played and not their contents.
    void touch(const std::string& rel)
    {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << "RIFF";
    }
    // Joined as plain strings with "/", because the result is compared character by character with
    // the recorded path.
    std::string file(const std::string& rel) const { return dir.string() + "/" + rel; }

    fs::path dir;
    // Each recorder is declared before its guard: members are built in this order and destroyed in
    // reverse, so a guard is gone before the recorder it refers to.
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes boxGuard;
    platform::RecordingSound sound;
    platform::ScopedSound soundGuard;
    // Station number to voice: in the expected results 2 goes with the folder "man" and
    // "дежурный", 1 with "woman" and "дежурная", and 0 means no voice.
    std::map<int, int> golos{{7, 2}, {12, 1}, {3, 0}};
    int taskDialogClosed = 0;
    test::TestPort port{w, test::TestPort::Boxes::LeaveToTest};
};

TEST_F(Messages, SpeakersCaptionsBoxesAndSounds)
{
    touch("Sound/07/man/disp1.wav");
    touch("Sound/12/woman/disp1.wav");
    struct Case {
        int Kto, Okno, Zvuk;
        bool golosOn;
        std::string text, caption;
        BoxIcon icon;
        BoxButtons buttons;
        std::string played;  // empty: nothing
    };
    // Adding 100 to a station number makes the speaker give its name: 7 yields only "Диспетчер, ",
    // while 112 is station 12 and yields "Диспетчер, дежурная Станция12". The doubled space in
    // some texts comes from the message's own leading space. Zvuk 2 brings the error icon only
    // together with Okno 0; with Okno 1 the icon stays Information. Zvuk 0 and 3 play nothing.
    const Case cases[] = {
        {0, 0, 1, true, " поезд прибыл", "Селектор", BoxIcon::Information, BoxButtons::Ok, "Sound/Msg.wav"},
        {200, 0, 1, true, " поезд прибыл", "Рация", BoxIcon::Information, BoxButtons::Ok, "Sound/Msg.wav"},
        {7, 0, 1, true, "Диспетчер,  поезд прибыл", "Селектор", BoxIcon::Information, BoxButtons::Ok,
         "Sound/07/man/disp1.wav"},
        {7, 0, 1, false, "Диспетчер,  поезд прибыл", "Селектор", BoxIcon::Information, BoxButtons::Ok, "Sound/Msg.wav"},
        {112, 1, 1, true, "Диспетчер, дежурная Станция12 поезд прибыл", "Селектор", BoxIcon::Information,
         BoxButtons::OkCancel, "Sound/12/woman/disp1.wav"},
        {107, 2, 1, true, "Диспетчер, дежурный Станция7 поезд прибыл", "Селектор", BoxIcon::Question,
         BoxButtons::YesNo, "Sound/07/man/disp1.wav"},
        // A station without a voice: no name, the tone.
        {103, 0, 1, true, " поезд прибыл", "Селектор", BoxIcon::Information, BoxButtons::Ok, "Sound/Msg.wav"},
        // A station with a voice but no files: the tone.
        {9, 0, 1, true, "Диспетчер,  поезд прибыл", "Селектор", BoxIcon::Information, BoxButtons::Ok, "Sound/Msg.wav"},
        {7, 0, 2, true, "Диспетчер,  поезд прибыл", "Селектор", BoxIcon::Error, BoxButtons::Ok, "Sound/Err.wav"},
        {200, 1, 2, true, " поезд прибыл", "Рация", BoxIcon::Information, BoxButtons::OkCancel, "Sound/Err.wav"},
        {7, 0, 0, true, "Диспетчер,  поезд прибыл", "Селектор", BoxIcon::Information, BoxButtons::Ok, ""},
        {7, 0, 3, true, "Диспетчер,  поезд прибыл", "Селектор", BoxIcon::Information, BoxButtons::Ok, ""},
    };
    // Station 9 is not in golos and gets its voice here, without any file in Sound/09, to reach
    // the fallback to the tone.
    w.model.Stanz.GetItem(9).golos_dsp = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Kto) + "/" + std::to_string(c.Okno) + "/" + std::to_string(c.Zvuk));
        boxes.shown.clear();
        sound.played.clear();
        w.settings.Golos = c.golosOn;
        Soobshenie(w, " поезд прибыл", c.Kto, c.Okno, c.Zvuk);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.text);
        EXPECT_EQ(boxes.shown[0].caption, c.caption);
        EXPECT_EQ(boxes.shown[0].icon, c.icon);
        EXPECT_EQ(boxes.shown[0].buttons, c.buttons);
        EXPECT_EQ(boxes.shown[0].modality, platform::BoxModality::System);
        // The whole list is compared, so a tone played in addition to the voice would fail too.
        if (c.played.empty()) EXPECT_TRUE(sound.played.empty());
        else EXPECT_EQ(sound.played, std::vector<std::string>{file(c.played)});
    }
    // One closeTaskDialog is expected for each message, whichever speaker, box or sound it has.
    EXPECT_EQ(taskDialogClosed, static_cast<int>(std::size(cases)));
}

TEST_F(Messages, AnswersGiveTheResult)
{
    // Ok counts as agreement only where there was a choice: it gives true with Okno 1 but false
    // with Okno 0. Okno 3 shows no box and gives false.
    struct Case { int Okno; BoxAnswer answer; bool result; size_t boxes; };
    const Case cases[] = {
        {0, BoxAnswer::Ok, false, 1},    {1, BoxAnswer::Ok, true, 1},  {1, BoxAnswer::Cancel, false, 1},
        {2, BoxAnswer::Yes, true, 1},    {2, BoxAnswer::No, false, 1}, {3, BoxAnswer::Ok, false, 0},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        // An answer is queued only when a box will take it; otherwise it could be left over for a
        // later message.
        if (c.boxes) boxes.answerNext(c.answer);
        EXPECT_EQ(Soobshenie(w, "?", 7, c.Okno, 0), c.result) << c.Okno;
        EXPECT_EQ(boxes.shown.size(), c.boxes);
    }
}

TEST_F(Messages, VoiceOnlyAmongTheRunWithoutAGap)
{
    // disp3.wav is left out on purpose, so the unbroken run ends at 2 and disp4.wav must stay
    // unused.
    for (const char* f : {"disp1.wav", "disp2.wav", "disp4.wav"}) touch(std::string("Sound/07/man/") + f);
    std::set<int> asked;
    int next = 0;
    // Notes the range of each draw and returns 0, 1, 0, 1 and so on for a range of 2, so six
    // messages reach both files. The lambda refers to locals of this test; the base class's
    // destructor removes it.
    platform::setRandomSource([&](int n) {
        asked.insert(n);
        return next++ % n;
    });
    std::set<std::string> played;
    for (int i = 0; i < 6; ++i) {
        Soobshenie(w, "", 7, 0, 1);
        played.insert(sound.played.back());
    }
    // A range of 3 or 4 here would mean that disp4.wav had been counted.
    EXPECT_EQ(asked, std::set<int>{2});
    EXPECT_EQ(played, (std::set<std::string>{file("Sound/07/man/disp1.wav"), file("Sound/07/man/disp2.wav")}));
}

TEST_F(Messages, NoAudioDeviceStillShowsTheBox)
{
    // With no device the sound is skipped, but both the ordinary and the error message must still
    // show their box.
    sound.devices = 0;
    Soobshenie(w, "x", 7, 0, 1);
    Soobshenie(w, "x", 7, 0, 2);
    EXPECT_TRUE(sound.played.empty());
    EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(Messages, DropToRealTimeOnlyWhileRunning)
{
    startSimulation(w);
    for (int i = 0; i < 49; ++i) ActionPlusExecute(w);
    now = 7000;
    Soobshenie(w, "x", 0, 0, 0);
    EXPECT_EQ(w.clock.Uskor_Vrem, 0);
    EXPECT_EQ(w.clock.Label_pause, "");
    // The time base moves to the current tick, 7000, along with the drop in speed.
    EXPECT_EQ(w.clock.Tik_Baza, 7000u);
    // Now paused: a message must leave the label "Пауза" alone and not set the clock running.
    ActionPExecute(w);
    Soobshenie(w, "x", 0, 0, 0);
    EXPECT_EQ(w.clock.Label_pause, "Пауза");
}

// A duty officer's question raised in a step while sped up: the box stays open three real seconds,
// during which the box's own pacing timer calls the handler every millisecond.
TEST_F(Messages, StepsGoOnAtRealTimeWhileABoxIsOpen)
{
    bool dsp_zanyat = false;
    int asked = 0, answered = 0;
    // The usual step routines are kept and the question is appended after them, so it is asked at
    // the end of a step.
    w.scheduler.setRoutines([&] {
        auto list = stepRoutines();
        list.push_back({"duty officer asks", [&](World& ww) {
                            if (dsp_zanyat || ww.clock.Vrem_Sek < 2) return;
                            dsp_zanyat = true;  // before speaking: the nested steps must not ask again
                            ++asked;
                            if (Soobshenie(ww, " принимать поезд?", 107, 2, 1)) ++answered;
                        }});
        return list;
    }());
    int boxOpenAt = 0, boxClosedAt = 0;
    auto tenths = [&] { return daySeconds() * 10 + w.clock.Vrem_Des; };
    // Runs inside Soobshenie, which itself runs inside a step, so these timer calls are nested in
    // the outer one.
    boxes.whileOpen = [&](const platform::BoxRequest&) {
        boxOpenAt = tenths();
        EXPECT_EQ(w.clock.Uskor_Vrem, 0);  // dropped before the box
        // The loop makes 3000 calls one millisecond apart; callAt moves now, which ends it.
        const uint32_t opened = now;
        while (now - opened < 3000) callAt(now + 1);
        boxClosedAt = tenths();
    };
    startSimulation(w);
    w.clock.Uskor_Vrem = 49;
    int steps = 0;
    // Only steps returned by these ten outer calls are summed. The first stops after step 20,
    // where the box opened, and the other nine give one step each, 29 in all; steps made while the
    // box was open are left out.
    for (int i = 0; i < 10; ++i) steps += callAt(now + 100);

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(answered, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxOpenAt, 20);  // 00:00:02.0, inside the first series of 50 steps
    // Three real seconds at real time: thirty tenths, give or take the call that was due.
    EXPECT_NEAR(boxClosedAt - boxOpenAt, 30, 1);
    // The series that opened the box ended after its step; the later calls ran at real time.
    EXPECT_EQ(steps, 20 + 9);
    // The nine later calls are 100 ms apart, one tenth each, so no time spent in the box is caught
    // up afterwards.
    EXPECT_EQ(tenths(), boxClosedAt + 9);
}

}  // namespace
}  // namespace vorn
