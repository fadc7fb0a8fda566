/*
 * Checks that QtView turns the application's forms into Qt windows and widgets: where each control
 * stands, its caption, colours and fonts, that model changes reach the widgets, that clicks and
 * keys come back to the model, how the main window can be ended, and how the search window, the
 * about box and message boxes behave. The fixture gets view, form1, app, loop, sound and ports
 * from MainWindowOnQt, and its helpers find a form's FormWindow and a control's widget through the
 * view. ShowModal and MessageBox pump the loop until the box closes, so those tests post their
 * checks and clicks beforehand and these run inside that nested loop.
 */
#include "platform/qt/qt_view.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/about_box.h"
#include "app/main_window.h"
#include "app/search_window.h"
#include "main_window_on_qt.h"
#include "platform/qt/gauge_widget.h"
#include "platform/qt/qt_serial_device.h"
#include "platform/virtual/recorded_sound.h"
#include "qt_app_fixture.h"

namespace platform {
namespace {

// A row of expected layout: the control and its position relative to its parent's widget.
struct Placement {
  const Control* control;
  int left, top, width, height;  // a size of 0 x 0: the control takes its caption's size
};

class QtViewTest : public QtAppTest, protected MainWindowOnQt {
 protected:
  FormWindow& Window(const Form& form) {
    // WindowOf gives null for a form that has no window, and the EXPECT records that as a failure.
    FormWindow* window = view.WindowOf(form);
    EXPECT_NE(window, nullptr);
    return *window;
  }
  template <typename W = QWidget>
  W& WidgetOf(const Control& control) {
    // The widget is looked up in the window of the form that owns the control, not in the main
    // window.
    QWidget* widget = Window(*const_cast<Control&>(control).OwningForm()).WidgetOf(control);
    EXPECT_NE(widget, nullptr) << control.Name();
    // The cast checks that the widget is of the Qt class the test asks for; a mismatch gives null
    // and a failure.
    auto* typed = dynamic_cast<W*>(widget);
    EXPECT_NE(typed, nullptr) << control.Name();
    return *typed;
  }
  QWidget& ParentWidgetOf(const Control& control) {
    const Control* parent = control.Parent();
    // A control placed directly on a form sits in the window's client area rather than in the
    // window itself; any other control sits in its parent control's widget.
    if (dynamic_cast<const Form*>(parent))
      return Window(*static_cast<const Form*>(parent)).ClientArea();
    return WidgetOf(*parent);
  }
  void ExpectPlacements(std::span<const Placement> table) {
    for (const Placement& expected : table) {
      SCOPED_TRACE(expected.control->Name());
      const QWidget& widget = WidgetOf(*expected.control);
      EXPECT_EQ(widget.parentWidget(), &ParentWidgetOf(*expected.control));
      EXPECT_EQ(widget.pos(), QPoint(expected.left, expected.top));
      const QSize size =
          expected.width == 0 ? widget.sizeHint() : QSize(expected.width, expected.height);
      EXPECT_EQ(widget.size(), size);
    }
  }
  static QColor TextColor(const QWidget& widget, QPalette::ColorGroup group = QPalette::Active) {
    // By default the text colour of the active group, the one a focused window draws with.
    return widget.palette().color(group, QPalette::WindowText);
  }
};

TEST_F(QtViewTest, MainWindowControlsStandWhereTheLayoutPutsThem) {
  // clang-format off
  const Placement table[] = {
      {&form1.Panel1, 8, 8, 475, 149},
      {&form1.Label5, 8, 16, 0, 0},
      {&form1.Label6, 72, 16, 0, 0},
      {&form1.Label7, 420, 20, 0, 0},
      {&form1.Label1, 8, 44, 0, 0},
      {&form1.Label2, 8, 68, 0, 0},
      {&form1.Label3, 8, 92, 0, 0},
      {&form1.Label4, 8, 116, 0, 0},
      {&form1.Edit1, 66, 40, 331, 21},
      {&form1.Edit2, 66, 64, 331, 21},
      {&form1.Edit3, 66, 88, 331, 21},
      {&form1.Edit4, 66, 112, 331, 21},
      {&form1.CheckBox1, 428, 40, 17, 17},
      {&form1.CheckBox2, 428, 64, 17, 17},
      {&form1.CheckBox3, 428, 88, 17, 17},
      {&form1.CheckBox4, 428, 116, 17, 17},
      {&form1.progressPanel, 8, 164, 475, 49},
      {&form1.Label9, 8, 18, 0, 0},
      {&form1.Gauge1, 90, 14, 371, 22},
      {&form1.logPanel, 8, 220, 475, 161},
      {&form1.Label10, 184, 14, 0, 0},
      {&form1.Memo1, 8, 44, 457, 105},
      {&form1.Button4, 119, 388, 75, 25},
      {&form1.Button2, 206, 388, 75, 25},
      {&form1.Button1, 293, 388, 75, 25},
      {&form1.MediaPlayer1, 28, 386, 29, 30},
  };
  // clang-format on
  ExpectPlacements(table);

  FormWindow& window = Window(form1);
  // The client area is 492 x 418 below the menu bar, and equal minimum and maximum sizes keep the
  // window from being resized.
  EXPECT_EQ(window.ClientArea().size(), QSize(492, 418));
  ASSERT_NE(window.MenuBar(), nullptr);
  EXPECT_EQ(window.ClientArea().y(),
            window.MenuBar()->height());                  // the client area lies below the menu
  EXPECT_EQ(window.minimumSize(), window.maximumSize());  // not resizable
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(window.windowTitle(), "Orvell Tessary Software Upgrade");
}

TEST_F(QtViewTest, MainWindowShowsTheCaptionsAndTheLook) {
  FormWindow& window = Window(form1);
  std::vector<QString> menu;
  for (QAction* action : window.MenuBar()->actions())
    menu.push_back(action->text());
  // '&' marks the letter that serves as the keyboard shortcut.
  EXPECT_EQ(menu, (std::vector<QString>{"E&xit", "&About"}));

  EXPECT_EQ(WidgetOf<QPushButton>(form1.Button4).text(), "&Start Over");
  EXPECT_EQ(WidgetOf<QPushButton>(form1.Button2).text(), "&FLASH!");
  EXPECT_EQ(WidgetOf<QPushButton>(form1.Button1).text(), "&Quit");
  EXPECT_FALSE(WidgetOf(form1.Button4).isEnabled());
  EXPECT_FALSE(WidgetOf(form1.Button2).isEnabled());
  EXPECT_TRUE(WidgetOf(form1.Button1).isEnabled());
  EXPECT_TRUE(WidgetOf(form1.Button2).font().bold());
  EXPECT_EQ(WidgetOf<QLabel>(form1.Label6).text(), "Modem Type Installed");
  EXPECT_EQ(WidgetOf<QLabel>(form1.Label10).text(), "System events:");

  const struct {
    const Control* control;
    QColor color;
  } colours[] = {
      {&form1.Label5, QColor(0, 0, 0x80)},  {&form1.Label1, QColor(0, 0, 0x80)},
      {&form1.Label6, QColor(0x80, 0, 0)},  {&form1.Label7, QColor(0x80, 0, 0x80)},
      {&form1.Label10, QColor(0, 0, 0xFF)},
  };
  for (const auto& c : colours)
    EXPECT_EQ(TextColor(WidgetOf(*c.control)), c.color) << c.control->Name();
  // The port texts stay maroon although the boxes are disabled.
  auto& edit = WidgetOf<QLineEdit>(form1.Edit1);
  EXPECT_FALSE(edit.isEnabled());
  EXPECT_EQ(edit.palette().color(QPalette::Disabled, QPalette::Text), QColor(0x80, 0, 0));

  const QFont labelFont = WidgetOf(form1.Label5).font();
  EXPECT_EQ(labelFont.pixelSize(), 11);
  // The family must be one installed on the system, so a name Qt replaced with a fallback font is
  // caught.
  EXPECT_TRUE(QFontDatabase::hasFamily(labelFont.family())) << labelFont.family().toStdString();
  const QFont heading = WidgetOf(form1.Label10).font();
  EXPECT_TRUE(heading.bold());
  EXPECT_EQ(heading.pixelSize(), 13);

  auto& memo = WidgetOf<QPlainTextEdit>(form1.Memo1);
  EXPECT_TRUE(memo.isReadOnly());
  EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(memo.textInteractionFlags() & Qt::TextSelectableByMouse);

  // isVisibleTo judges visibility relative to the window, so it holds whether or not the window
  // itself is shown.
  EXPECT_FALSE(WidgetOf(form1.Label9).isVisibleTo(&window));
  EXPECT_FALSE(WidgetOf(form1.Gauge1).isVisibleTo(&window));
  EXPECT_FALSE(WidgetOf(form1.MediaPlayer1).isVisibleTo(&window));
  EXPECT_TRUE(WidgetOf(form1.Memo1).isVisibleTo(&window));
}

TEST_F(QtViewTest, ModelChangesReachTheWidgets) {
  form1.Edit2.SetText("Tessary 336 (boot code: code missing)");
  form1.Memo1.Add("First line");
  form1.Memo1.Add("Second line");
  form1.Gauge1.SetVisible(true);
  form1.Gauge1.SetMaxValue(200);
  form1.Gauge1.SetProgress(50);
  form1.CheckBox4.SetEnabled(true);
  form1.CheckBox4.SetChecked(true);
  // The width is taken before the caption changes, so the longer caption must have resized the
  // label.
  const int shortWidth = WidgetOf(form1.Label6).width();
  form1.Label6.SetCaption("Tipi Di Modem Installato");

  EXPECT_EQ(WidgetOf<QLineEdit>(form1.Edit2).text(), "Tessary 336 (boot code: code missing)");
  EXPECT_EQ(WidgetOf<QPlainTextEdit>(form1.Memo1).toPlainText(), "First line\nSecond line");
  EXPECT_TRUE(WidgetOf(form1.Gauge1).isVisibleTo(&Window(form1)));
  // A progress of 50 with a maximum of 200 shows as 25 percent.
  EXPECT_EQ(WidgetOf<GaugeWidget>(form1.Gauge1).Percent(), 25);
  EXPECT_TRUE(WidgetOf<QCheckBox>(form1.CheckBox4).isChecked());
  EXPECT_TRUE(WidgetOf(form1.CheckBox4).isEnabled());
  EXPECT_EQ(WidgetOf<QLabel>(form1.Label6).text(), "Tipi Di Modem Installato");
  EXPECT_GT(WidgetOf(form1.Label6).width(), shortWidth);

  form1.Memo1.Clear();
  form1.Memo1.Add("After Start Over");
  // Clear empties the log, so only the line added afterwards remains.
  EXPECT_EQ(WidgetOf<QPlainTextEdit>(form1.Memo1).toPlainText(), "After Start Over");
}

// A widget keeps what it was last given of each property; a later change must still reach it.
TEST_F(QtViewTest, LaterChangesOfEveryPropertyReachTheWidget) {
  // A line is added first so the memo has been drawn once; each property set afterwards must still
  // reach the widget.
  form1.Memo1.Add("a line between two drawings");
  form1.Memo1.SetFont(Font{.pixelHeight = 13, .color = Color::Red});
  form1.Memo1.SetColor(Color::Aqua);
  form1.Memo1.SetBounds(10, 40, 400, 100);
  form1.Memo1.SetEnabled(false);
  form1.Memo1.SetWordWrap(true);
  form1.Memo1.SetVerticalScrollBar(false);
  form1.Memo1.SetReadOnly(false);
  form1.Memo1.SetHint("COM1 = /dev/ttyUSB0");
  const int smallLabelWidth = WidgetOf(form1.Label5).width();
  form1.Label5.SetFont(Font{.pixelHeight = 20});
  const auto& memo = WidgetOf<QPlainTextEdit>(form1.Memo1);
  EXPECT_EQ(memo.font().pixelSize(), 13);
  // The font's colour becomes the palette's Text role and SetColor sets the background, the Base
  // role.
  EXPECT_EQ(memo.palette().color(QPalette::Text), QColor(0xFF, 0, 0));
  EXPECT_EQ(memo.palette().color(QPalette::Base), QColor(0, 0xFF, 0xFF));
  EXPECT_EQ(memo.geometry(), QRect(10, 40, 400, 100));
  EXPECT_FALSE(memo.isEnabled());
  EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(memo.isReadOnly());
  EXPECT_EQ(memo.toolTip(), "COM1 = /dev/ttyUSB0");
  EXPECT_GT(WidgetOf(form1.Label5).width(), smallLabelWidth);  // a label's size follows its font
}

TEST_F(QtViewTest, ClickOnACheckBoxReachesItsHandler) {
  form1.CheckBox2.SetEnabled(true);
  form1.CheckBox3.SetEnabled(true);
  form1.CheckBox3.SetChecked(true);
  // mouseClick sends a press and release at the widget's centre, as a user's click would.
  QTest::mouseClick(&WidgetOf(form1.CheckBox2), Qt::LeftButton);
  EXPECT_TRUE(form1.CheckBox2.Checked());
  EXPECT_FALSE(form1.CheckBox3.Checked());  // the handler unticked the other box
  EXPECT_FALSE(WidgetOf<QCheckBox>(form1.CheckBox3).isChecked());

  // A disabled box in the model refuses the click, and the widget shows the refusal.
  form1.CheckBox2.SetEnabled(false);
  // Enabling only the widget lets the click reach the view, so the refusal must come from the
  // model's disabled state.
  WidgetOf(form1.CheckBox2).setEnabled(true);
  QTest::mouseClick(&WidgetOf(form1.CheckBox2), Qt::LeftButton);
  EXPECT_TRUE(form1.CheckBox2.Checked());
  EXPECT_TRUE(WidgetOf<QCheckBox>(form1.CheckBox2).isChecked());
}

// Each way out on a main window of its own, since each ends that program.
TEST_F(QtViewTest, QuitEscTheCloseBoxAndExitEndTheProgram) {
  // Each case builds its own loop, application, state, form and view, so ending one does not end
  // the fixture's loop or the next case.
  const struct {
    const char* name;
    std::function<void(FormWindow&, app::TForm1&)> act;
  } cases[] = {
      {"click on Quit",
       [](FormWindow& w, app::TForm1& f) {
         QTest::mouseClick(w.WidgetOf(f.Button1), Qt::LeftButton);
       }},
      {"Esc", [](FormWindow& w, app::TForm1&) { QTest::keyClick(&w, Qt::Key_Escape); }},
      {"Esc in the log",
       [](FormWindow& w, app::TForm1& f) { QTest::keyClick(w.WidgetOf(f.Memo1), Qt::Key_Escape); }},
      {"close box", [](FormWindow& w, app::TForm1&) { w.close(); }},
      {"menu Exit", [](FormWindow& w, app::TForm1&) { w.MenuBar()->actions().at(0)->trigger(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QtEventLoop caseLoop;
    Application caseApp(caseLoop, sound);
    app::ProgramState caseState;
    app::TForm1 caseForm(caseApp, caseState, ports, nullptr);
    QtView caseView(caseApp, caseLoop);
    caseForm.Show();
    FormWindow* window = caseView.WindowOf(caseForm);
    ASSERT_NE(window, nullptr);
    c.act(*window, caseForm);
    // Every way out must both terminate the case's loop and hide its window.
    EXPECT_TRUE(caseLoop.Terminated());
    EXPECT_FALSE(window->isVisible());
  }
}

TEST_F(QtViewTest, SearchWindowIsABorderlessRedBannerOnTop) {
  app::TForm2 form2(app, &form1);
  form2.Show();
  FormWindow& window = Window(form2);
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(window.isModal());
  EXPECT_EQ(window.MenuBar(), nullptr);
  EXPECT_EQ(window.ClientArea().size(), QSize(468, 44));
  // The panel starts one pixel left of the client area and is 470 wide over a client area 468
  // wide.
  ExpectPlacements(std::array{Placement{&form2.Panel1, -1, 0, 470, 43}});
  const QWidget& panel = WidgetOf(form2.Panel1);
  EXPECT_EQ(TextColor(panel), QColor(0xFF, 0, 0));
  EXPECT_TRUE(panel.font().bold());
  EXPECT_TRUE(panel.font().italic());
  EXPECT_EQ(panel.font().pixelSize(), 16);
}

TEST_F(QtViewTest, SearchWindowGoesWithItsForm) {
  auto form2 = std::make_unique<app::TForm2>(app, &form1);
  form2->Show();
  QPointer<FormWindow> window = &Window(*form2);
  form2.reset();
  // QPointer turns null when its widget is deleted, so destroying the form also destroyed its
  // window.
  EXPECT_TRUE(window.isNull());
  form1.Memo1.Add("the main window lives on");
  EXPECT_EQ(WidgetOf<QPlainTextEdit>(form1.Memo1).toPlainText(), "the main window lives on");
}

TEST_F(QtViewTest, AboutBoxIsModalAndItsOkButtonClosesIt) {
  app::TAboutBox about(app, &form1);
  bool sawModalWindow = false;
  // ShowModal pumps the loop until the box closes, so this posted callback runs inside it while
  // the box is up, checks it and then clicks OK to end it.
  loop.Post([&] {
    FormWindow& window = Window(about);
    sawModalWindow = window.isVisible() && window.windowModality() == Qt::ApplicationModal;
    EXPECT_EQ(window.ClientArea().size(), QSize(298, 213));
    EXPECT_EQ(window.windowTitle(), "About");
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    ExpectPlacements(std::array{
        Placement{&about.Panel1, 8, 8, 281, 161}, Placement{&about.programIcon, 12, 12, 55, 81},
        Placement{&about.ProductName, 74, 16, 0, 0}, Placement{&about.Version, 74, 40, 0, 0},
        Placement{&about.copyright, 21, 102, 0, 0}, Placement{&about.okButton, 111, 180, 75, 25}});
    EXPECT_FALSE(WidgetOf<QLabel>(about.programIcon).pixmap().isNull());
    QTest::mouseClick(&WidgetOf(about.okButton), Qt::LeftButton);
  });
  // The click on OK ends ShowModal with mrOk.
  EXPECT_EQ(about.ShowModal(), mrOk);
  EXPECT_TRUE(sawModalWindow);
  EXPECT_FALSE(Window(about).isVisible());
}

// Esc acknowledges the box as OK does; the window manager cannot close it some other way.
TEST_F(QtViewTest, AboutBoxHasADialogBorderAndOnlyItsOkButtonClosesIt) {
  app::TAboutBox about(app, &form1);
  bool stayedAfterCloseRequest = false;
  loop.Post([&] {
    FormWindow& window = Window(about);
    EXPECT_EQ(window.windowType(), Qt::Dialog);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    // close() acts as a close request from the window manager; the box must remain visible and
    // showing.
    window.close();
    stayedAfterCloseRequest = window.isVisible() && about.Showing();
    // Esc then ends ShowModal with mrOk, the result checked below.
    QTest::keyClick(&window, Qt::Key_Escape);
  });
  EXPECT_EQ(about.ShowModal(), mrOk);
  EXPECT_TRUE(stayedAfterCloseRequest);
}

TEST_F(QtViewTest, EnterPressesTheDefaultButtonOfAModalBox) {
  app::TAboutBox about(app, &form1);
  // Return goes to the window, not to any button, so the box's default button must take it.
  loop.Post([&] { QTest::keyClick(&Window(about), Qt::Key_Return); });
  EXPECT_EQ(about.ShowModal(), mrOk);
}

TEST_F(QtViewTest, MessageBoxShowsTheErrorIconAndTheWholeText) {
  const std::string text = "Incorrect flash utility for modem.";
  loop.Post([&] {
    MessageBoxForm* box = nullptr;
    for (Form* form : app.Forms())
      box = box ? box : dynamic_cast<MessageBoxForm*>(form);
    ASSERT_NE(box, nullptr);
    FormWindow& window = Window(*box);
    EXPECT_TRUE(window.isModal());
    EXPECT_NE(window.ClientArea().findChild<QLabel*>("MessageIcon"), nullptr);
    const auto& label = WidgetOf<QLabel>(*box->Children().at(0));  // the text, made first
    EXPECT_EQ(label.text().toStdString(), text);
    EXPECT_LE(label.geometry().right(), window.ClientArea().width());
    // The label lies inside the client area and is no narrower than its size hint, so the whole
    // text shows.
    EXPECT_GE(label.width(), label.sizeHint().width());
    QTest::mouseClick(&WidgetOf(box->OkButton()), Qt::LeftButton);
  });
  // MessageBox returns only once the box is closed, here by the posted click on OK.
  EXPECT_EQ(app.MessageBox(text, "", MessageIcon::Error), mrOk);
}

// A question whose safe answer is No: No has the focus, so that Space as well as Enter gives it.
TEST_F(QtViewTest, YesNoQuestionFocusesNo) {
  form1.Show();
  std::vector<int> answers;
  // The same question is asked twice: Space goes to the No button itself, Return to the window.
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
    loop.Post([&, key] {
      auto& box = dynamic_cast<MessageBoxForm&>(*app.ModalForm());
      QWidget& no = WidgetOf(box.ButtonFor(mrNo));
      EXPECT_EQ(Window(box).focusWidget(), &no);
      // static_cast gives both branches of the condition the type QWidget*.
      QTest::keyClick(key == Qt::Key_Space ? &no : static_cast<QWidget*>(&Window(box)), key);
    });
    answers.push_back(
        app.MessageBox("Close anyway?", "", MessageIcon::Warning, MessageButtons::YesNo));
  }
  // Both keys answer No, the button that holds the focus.
  EXPECT_EQ(answers, (std::vector<int>{mrNo, mrNo}));
}

// Saved where the test runs (or in TESSARY_ARTEFACTS) for a person to look at.
TEST_F(QtViewTest, ScreenshotOfTheMainWindow) {
  form1.Edit2.SetText("Tessary 336 Internal (V.90/K56flex)");
  form1.Edit4.SetText("Tessary modem in boot mode: code missing");
  form1.CheckBox2.SetEnabled(true);
  form1.CheckBox4.SetEnabled(true);
  form1.CheckBox4.SetChecked(true);
  form1.Label9.SetVisible(true);
  form1.Gauge1.SetVisible(true);
  form1.Gauge1.SetMaxValue(100);
  form1.Gauge1.SetProgress(40);
  for (const char* line : {"Orvell Tessary flash utility", "Searching COM1... No modem found.",
                           "Searching COM2... modem found."}) {
    form1.Memo1.Add(line);
  }
  const char* folder = std::getenv("TESSARY_ARTEFACTS");
  const std::filesystem::path path =
      std::filesystem::path(folder ? folder : ".") / "qt_view_main_window.png";
  FormWindow& window = Window(form1);
  const QImage shot = window.grab().toImage();
  // grab renders the window into an image, which must be saved where named.
  ASSERT_TRUE(shot.save(QString::fromStdString(path.string())));
  EXPECT_EQ(shot.size(), window.size());
  // The gauge's aqua bar is there in the picture.
  const QWidget& gauge = WidgetOf(form1.Gauge1);
  const QPoint inBar = gauge.mapTo(&window, QPoint(5, gauge.height() / 2));
  // The point lies 5 px into the gauge at half its height, mapped into window coordinates and
  // scaled by the device pixel ratio because the image can hold more pixels than the window has
  // logical points; at 40 percent of 371 px the bar ends near x = 148, so x = 5 lies inside it.
  EXPECT_EQ(shot.pixelColor(inBar * shot.devicePixelRatio()), QColor(0, 0xFF, 0xFF));
}

}  // namespace
}  // namespace platform
