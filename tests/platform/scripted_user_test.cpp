/*
 * Tests ScriptedUser, which acts on a program at set virtual times. Each test builds a Desk, a
 * main form whose Quit button closes it, so a scheduled click on Quit is what ends Run.
 * WhenLogLine reacts to matching lines added to a Memo after it is registered, and WhenModal
 * answers modal boxes in the order registered, each after its own delay, from inside the box's
 * loop.
 */
#include "platform/virtual/scripted_user.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/virtual/recorded_sound.h"
#include "tests/support/time_constants.h"

namespace platform {
namespace {

using testing_support::Second;

// A main window with a log and a Quit button, and the user in front of it.
struct Desk {
  VirtualEventLoop loop;
  RecordedSound sound;
  Application app{loop, sound};
  Form main{app, nullptr, "Form1"};
  Memo log{&main, "Memo1"};
  Button quit{&main, "Button1"};
  // Declared last, because it is built from loop and app.
  ScriptedUser user{loop, app};

  Desk() {
    quit.OnClick = [this] { main.Close(); };
  }
  // Writes a line into the log at a virtual time.
  void LogAt(VirtualEventLoop::Micros when, std::string line) {
    // line is captured by value, because the caller's string is gone by the time the callback
    // runs.
    loop.ScheduleAt(when, [this, line] { log.Add(line); });
  }
};

TEST(ScriptedUser, ClicksAtTheGivenTime) {
  Desk d;
  d.user.At(3 * Second, [&] { d.quit.Click(); });
  d.app.Run();
  // Run ends when the click closes the main form, so the clock stops exactly at the scheduled
  // time.
  EXPECT_EQ(d.loop.Now(), 3 * Second);
}

TEST(ScriptedUser, ReactsOnceToANewLogLine) {
  Desk d;
  d.log.Add("Complete.");  // already there: does not count
  int reactions = 0;
  d.user.WhenLogLine(
      d.log, "Complete.",
      [&] {
        ++reactions;
        d.quit.Click();
      },
      Second / 2);
  d.LogAt(1 * Second, "Resetting modem...");
  d.LogAt(2 * Second, "Complete.");
  d.LogAt(2 * Second, "Complete.");
  d.app.Run();
  EXPECT_EQ(reactions, 1);
  // Only one of the two "Complete." lines at 2 s triggers the reaction, which clicks Quit at 2.5
  // s.
  EXPECT_EQ(d.loop.Now(), 2 * Second + Second / 2);
}

TEST(ScriptedUser, AnswersModalBoxesInTurnFromInsideTheirLoops) {
  Desk d;
  std::vector<std::string> answered;
  d.user.WhenModal([&](Form& box) {
    answered.push_back(dynamic_cast<MessageBoxForm&>(box).Text());
    ScriptedUser::AnswerOk(box);
  });
  d.user.WhenModal(
      [&](Form& box) {
        answered.push_back(dynamic_cast<MessageBoxForm&>(box).Text());
        box.Close();
      },
      Second);
  EXPECT_EQ(d.app.MessageBox("first", "", MessageIcon::None), mrOk);
  EXPECT_EQ(d.app.MessageBox("second", "", MessageIcon::None), mrCancel);
  EXPECT_EQ(answered, (std::vector<std::string>{"first", "second"}));
  // The first answer has no delay and the second waits one second, so the clock ends at one
  // second.
  EXPECT_EQ(d.loop.Now(), Second);
}

TEST(ScriptedUser, LeavesABoxAloneThatIsGoneWhenItsTurnComes) {
  Desk d;
  int late = 0;
  d.user.WhenModal([&](Form&) { ++late; }, 2 * Second);
  d.user.WhenModal([&](Form&) { ++late; });  // for a later box that never comes
  // Enter at one second closes the box before the watcher's turn at two seconds, so the watcher
  // finds no box and does nothing.
  d.loop.ScheduleAt(Second, [&] { d.app.ModalForm()->KeyPress(Form::Key::Enter); });
  d.app.MessageBox("gone", "", MessageIcon::None);
  d.user.At(3 * Second, [&] { d.quit.Click(); });
  d.app.Run();
  EXPECT_EQ(late, 0);
}

TEST(ScriptedUser, AnswerOkNeedsAnOkButton) {
  Desk d;
  Form box(d.app, &d.main, "Box");
  // A plain form has no OK button, so AnswerOk throws logic_error.
  EXPECT_THROW(ScriptedUser::AnswerOk(box), std::logic_error);
}

}  // namespace
}  // namespace platform
