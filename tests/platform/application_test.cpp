/*
 * Exercises Application and Form on a VirtualEventLoop with a RecordedSound, so virtual time moves
 * only through callbacks scheduled on the loop. A test that calls Run or ShowModal schedules,
 * before the call, the action that will end it. The first plain form created becomes MainForm, and
 * closing it terminates the loop; ShowModal runs a nested loop until a button's modal result,
 * Escape or a close gives the form its result. Message boxes are MessageBoxForm instances reached
 * through ModalForm and observed with WatchForms, and an exception leaving a handler during Run is
 * shown as an error box.
 */
#include "platform/application.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/timer.h"
#include "platform/virtual/recorded_sound.h"
#include "platform/virtual/virtual_event_loop.h"
#include "tests/support/time_constants.h"

namespace platform {
namespace {

using testing_support::Second;

// Fields are built in declaration order and destroyed in reverse, so loop and sound exist before
// app is built on them and are still there when app is destroyed.
struct Program {
  VirtualEventLoop loop;
  RecordedSound sound;
  Application app{loop, sound};
};

// A dialog with OK (default) and Cancel (cancel) buttons.
struct Dialog : Form {
  // The default and cancel flags tie Enter and Escape to the two buttons, and each button's modal
  // result is what ShowModal returns when that button is pressed.
  explicit Dialog(Application& app, Form* owner = nullptr) : Form(app, owner, "Dialog") {
    ok.SetDefault(true);
    ok.SetModalResult(mrOk);
    cancel.SetCancel(true);
    cancel.SetModalResult(mrCancel);
  }
  Button ok{this, "OK"};
  Button cancel{this, "Cancel"};
};

TEST(Application, FirstFormIsTheMainFormAndClosingItEndsTheLoop) {
  Program p;
  Form main(p.app, nullptr, "Form1");
  Form other(p.app, &main, "Form2");
  // Form2 is created second and has an owner, so MainForm stays on the first form.
  EXPECT_EQ(p.app.MainForm(), &main);
  // Closing a form that is not the main form leaves the loop running.
  other.Close();
  EXPECT_FALSE(p.loop.Terminated());
  // The close is scheduled before Run is entered, so at one virtual second it ends the loop that
  // Run is driving.
  p.loop.ScheduleAfter(Second, [&] { main.Close(); });
  p.app.Run();
  EXPECT_TRUE(p.loop.Terminated());
}

TEST(Application, WatchersSeeFormsComeAndGo) {
  Program p;
  std::vector<std::string> events;
  // The first callback runs when a form is created and the second when it is destroyed; leaving
  // the inner block destroys Form1 and fires the second.
  p.app.WatchForms({[&](Form& f) { events.push_back("+" + f.Name()); },
                    [&](Form& f) { events.push_back("-" + f.Name()); }});
  {
    Form form(p.app, nullptr, "Form1");
    EXPECT_EQ(p.app.Forms(), std::vector<Form*>{&form});
  }
  EXPECT_TRUE(p.app.Forms().empty());
  // Destroying the main form also clears MainForm.
  EXPECT_EQ(p.app.MainForm(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"+Form1", "-Form1"}));
}

TEST(Form, OnShowRunsOnceAndShowingNotifies) {
  Program p;
  Form form(p.app, nullptr, "Form1");
  int shows = 0;
  int changes = 0;
  form.OnShow = [&] { ++shows; };
  form.Subscribe([&] { ++changes; });
  form.Show();
  form.Close();
  form.Show();
  EXPECT_EQ(shows, 1);
  // Show, Close and Show each change the showing state, giving three notifications, while OnShow
  // ran only for the first Show.
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(form.Showing());
}

TEST(Form, KeysPressTheirButtons) {
  struct Case {
    Form::Key key;
    bool cancelEnabled;
    std::string pressed;
  };
  // In the second row Cancel is disabled, so Escape does not press it and its OnClick never runs.
  const Case cases[] = {
      {Form::Key::Escape, true, "Cancel"},
      {Form::Key::Escape, false, ""},
      {Form::Key::Enter, true, "OK"},
  };
  for (const Case& c : cases) {
    Program p;
    Dialog dialog(p.app);
    std::string pressed;
    dialog.ok.OnClick = [&] { pressed = "OK"; };
    dialog.cancel.OnClick = [&] { pressed = "Cancel"; };
    dialog.cancel.SetEnabled(c.cancelEnabled);
    dialog.KeyPress(c.key);
    EXPECT_EQ(pressed, c.pressed);
  }
}

TEST(Form, ShowModalReturnsTheResultOfTheButtonOrCancelWhenClosed) {
  struct Case {
    const char* what;
    void (*act)(Dialog&);
    int expected;
  };
  const Case cases[] = {
      {"OK", [](Dialog& d) { d.ok.Click(); }, mrOk},
      {"Esc", [](Dialog& d) { d.KeyPress(Form::Key::Escape); }, mrCancel},
      {"close box", [](Dialog& d) { d.Close(); }, mrCancel},
  };
  for (const Case& c : cases) {
    Program p;
    Form main(p.app, nullptr, "Form1");
    Dialog dialog(p.app, &main);
    // ShowModal runs its own loop until the dialog closes, so the action scheduled here runs one
    // virtual second later from inside that loop.
    p.loop.ScheduleAfter(Second, [&] { c.act(dialog); });
    // Closing without a button, by Escape or by the close box, gives mrCancel.
    EXPECT_EQ(dialog.ShowModal(), c.expected) << c.what;
    EXPECT_FALSE(dialog.Showing());
    EXPECT_FALSE(dialog.Modal());
    EXPECT_EQ(p.app.ModalForm(), nullptr);
    EXPECT_FALSE(p.loop.Terminated()) << "a box is not the main form";
  }
}

TEST(Form, ModalBoxWithoutCancelButtonClosesOnEscape) {
  Program p;
  Form box(p.app, nullptr, "Box");
  p.loop.ScheduleAfter(Second, [&] { box.KeyPress(Form::Key::Escape); });
  EXPECT_EQ(box.ShowModal(), mrCancel);
}

TEST(Form, ModalLoopEndsWhenTheProgramEnds) {
  Program p;
  Form main(p.app, nullptr, "Form1");
  Dialog dialog(p.app, &main);
  p.loop.ScheduleAfter(Second, [&] { main.Close(); });
  // Closing the main form while the box is modal ends the nested loop as well, and the box reports
  // mrCancel.
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_TRUE(p.loop.Terminated());
}

TEST(Form, OtherWindowsTakeNoInputWhileABoxIsModal) {
  Program p;
  Form main(p.app, nullptr, "Form1");
  Button quit(&main, "Button1");
  int quits = 0;
  quit.OnClick = [&] { ++quits; };
  Dialog dialog(p.app, &main);
  p.loop.ScheduleAfter(Second, [&] { quit.Click(); });
  p.loop.ScheduleAfter(2 * Second, [&] { dialog.ok.Click(); });
  dialog.ShowModal();
  // The click at one second falls while the dialog is modal and is dropped; the same click after
  // ShowModal returns reaches the button.
  EXPECT_EQ(quits, 0);
  quit.Click();
  EXPECT_EQ(quits, 1);
}

TEST(Form, ARequestToCloseAsksOnCloseQueryFirst) {
  Program p;
  Form main(p.app, nullptr, "Form1");
  main.Show();
  bool allow = false;
  int asked = 0;
  main.OnCloseQuery = [&] {
    ++asked;
    return allow;
  };
  // OnCloseQuery returns false here, so the close is refused: the form stays shown and the loop
  // keeps running.
  main.RequestClose();
  EXPECT_TRUE(main.Showing());
  EXPECT_FALSE(p.loop.Terminated());
  allow = true;
  main.RequestClose();
  EXPECT_FALSE(main.Showing());
  EXPECT_TRUE(p.loop.Terminated());
  EXPECT_EQ(asked, 2);
}

TEST(Form, ShowingAVisibleFormModallyIsRefused) {
  Program p;
  Form form(p.app, nullptr, "Form1");
  form.Show();
  // A form that is already showing cannot enter a modal loop, so ShowModal throws.
  EXPECT_THROW(form.ShowModal(), Exception);
}

TEST(MessageBox, ShowsItsTextWithTheTitleAsDefaultCaption) {
  Program p;
  p.app.SetTitle("Orvell Tessary Flash Utility");
  Form main(p.app, nullptr, "Form1");
  struct Seen {
    std::string text, caption;
    MessageIcon icon;
    Form* owner;
  };
  std::vector<Seen> seen;
  p.app.WatchForms({[&](Form&) {
                      // The watcher fires when the box is created, before its modal loop starts,
                      // so the check is posted to run from inside that loop, where ModalForm is
                      // the box.
                      p.loop.Post([&] {
                        auto& box = dynamic_cast<MessageBoxForm&>(*p.app.ModalForm());
                        seen.push_back({box.Text(), box.Caption(), box.Icon(), box.Owner()});
                        box.OkButton().Click();
                      });
                    },
                    nullptr});
  // An empty caption falls back to the application title, and the box is owned by the main form.
  EXPECT_EQ(p.app.MessageBox("Incorrect flash utility for modem.", "", MessageIcon::Error), mrOk);
  EXPECT_EQ(p.app.MessageBox("x", "Other", MessageIcon::None), mrOk);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, "Incorrect flash utility for modem.");
  EXPECT_EQ(seen[0].caption, "Orvell Tessary Flash Utility");
  EXPECT_EQ(seen[0].icon, MessageIcon::Error);
  EXPECT_EQ(seen[0].owner, &main);
  EXPECT_EQ(seen[1].caption, "Other");
  // Each box is removed once it is answered, which leaves only the main form.
  EXPECT_EQ(p.app.Forms(), std::vector<Form*>{&main});
}

// A question whose safe answer is No: Enter and Esc give it, only a click gives Yes; each box
// is told to the application's watcher first.
TEST(MessageBox, YesNoQuestionDefaultsToNo) {
  Program p;
  Form main(p.app, nullptr, "Form1");
  std::vector<std::string> told;
  p.app.OnMessageBox = [&](const std::string& text) { told.push_back(text); };
  const auto ask = [&](std::function<void(MessageBoxForm&)> answer) {
    // Posted before MessageBox enters its modal loop, so the answer runs inside that loop, where
    // ModalForm is the box.
    p.loop.Post([&] { answer(dynamic_cast<MessageBoxForm&>(*p.app.ModalForm())); });
    return p.app.MessageBox("Close anyway?", "", MessageIcon::Warning, MessageButtons::YesNo);
  };
  EXPECT_EQ(ask([](MessageBoxForm& box) { box.KeyPress(Form::Key::Enter); }), mrNo);
  EXPECT_EQ(ask([](MessageBoxForm& box) { box.KeyPress(Form::Key::Escape); }), mrNo);
  EXPECT_EQ(ask([](MessageBoxForm& box) { box.ButtonFor(mrYes).Click(); }), mrYes);
  EXPECT_EQ(ask([](MessageBoxForm& box) {
              // A Yes/No box has no OK button, so asking for one throws out_of_range.
              EXPECT_THROW(box.OkButton(), std::out_of_range);
              box.Close();
            }),
            mrCancel);
  // OnMessageBox was called once for each of the four boxes, whatever the answer.
  EXPECT_EQ(told, std::vector<std::string>(4, "Close anyway?"));
}

TEST(MessageBox, IsNeverTheMainFormEvenWhenFirst) {
  Program p;
  // No form exists yet, so the posted close goes to the message box itself.
  p.loop.Post([&] { p.app.ModalForm()->Close(); });
  EXPECT_EQ(p.app.MessageBox("early", "", MessageIcon::None), mrCancel);
  // Closing that box leaves the loop running, so it was never taken as the main form; the first
  // plain form still is.
  EXPECT_FALSE(p.loop.Terminated());
  Form main(p.app, nullptr, "Form1");
  EXPECT_EQ(p.app.MainForm(), &main);
}

TEST(Application, ExceptionLeavingAHandlerShowsAnErrorBoxAndTheLoopGoesOn) {
  Program p;
  p.app.SetTitle("Title");
  Form main(p.app, nullptr, "Form1");
  std::vector<std::string> boxes;
  p.app.WatchForms({[&](Form&) {
                      p.loop.Post([&] {
                        auto& box = dynamic_cast<MessageBoxForm&>(*p.app.ModalForm());
                        boxes.push_back(box.Caption() + ": " + box.Text());
                        box.KeyPress(Form::Key::Enter);
                      });
                    },
                    nullptr});
  int ticks = 0;
  Timer timer(p.loop, 200);
  // Each tick raises a different exception; Run catches each one, shows a box and keeps ticking
  // until the sixth tick closes the main form.
  timer.OnTimer = [&] {
    ++ticks;
    if (ticks == 1) throw ERangeError();
    if (ticks == 2) throw std::runtime_error("plain");
    if (ticks == 3) throw EAbort();
    // A file error names its file, once.
    if (ticks == 4) throw EInOutError(5, "File access denied", "/c/~1~w~1~z.$$$");
    if (ticks == 5) throw EInOutError(5, "/c/x is read-only", "/c/x");
    if (ticks == 6) main.Close();
  };
  p.app.Run();
  EXPECT_EQ(ticks, 6);
  // EAbort shows no box, so there are four entries for five throws. A range error gets its
  // standard text and a plain exception its message; a file error appends its file name unless the
  // message already holds it, as in the fifth tick.
  EXPECT_EQ(boxes, (std::vector<std::string>{"Title: Range check error", "Title: plain",
                                             "Title: File access denied: /c/~1~w~1~z.$$$",
                                             "Title: /c/x is read-only"}));
}

}  // namespace
}  // namespace platform
