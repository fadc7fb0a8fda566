/*
 * Builds the main window: the constructor creates every control under its panel, then LayOut
 * places and styles them, and ConnectHandlers binds their events to TForm1's handler methods.
 * Members are initialised in the order the class declares them, which lets later members use
 * earlier ones: log writes into Memo1, and ApdProtocol1 drives ApdComPort1. The four rows of the
 * port table are reached through PortEdit and PortCheckBox, which only accept the numbers 1 to 4.
 */
#include "app/main_window.h"

namespace app {
namespace {

using platform::Color;
using platform::Font;

// Only the colour is given; the other fields of the font keep their defaults.
Font ColouredFont(Color color) {
  return Font{.color = color};
}

}  // namespace

// Timer1 ticks every 200 ms on the application's loop. The event log takes its language from the
// package settings.
TForm1::TForm1(platform::Application& app, ProgramState& state,
               platform::SerialPortFactory& serialPorts, std::ostream* logMirror)
    : Form(app, nullptr, "Form1"),
      File1("File1", "E&xit"),
      About1("About1", "&About"),
      Panel1(this, "Panel1"),
      Label5(&Panel1, "Label5"),
      Label6(&Panel1, "Label6"),
      Label7(&Panel1, "Label7"),
      Label1(&Panel1, "Label1"),
      Label2(&Panel1, "Label2"),
      Label3(&Panel1, "Label3"),
      Label4(&Panel1, "Label4"),
      Edit1(&Panel1, "Edit1"),
      Edit2(&Panel1, "Edit2"),
      Edit3(&Panel1, "Edit3"),
      Edit4(&Panel1, "Edit4"),
      CheckBox1(&Panel1, "CheckBox1"),
      CheckBox2(&Panel1, "CheckBox2"),
      CheckBox3(&Panel1, "CheckBox3"),
      CheckBox4(&Panel1, "CheckBox4"),
      progressPanel(this, ""),
      Label9(&progressPanel, "Label9"),
      Gauge1(&progressPanel, "Gauge1"),
      noticeLabel(&progressPanel, "NoticeLabel"),
      logPanel(this, ""),
      Label10(&logPanel, "Label10"),
      Memo1(&logPanel, "Memo1"),
      Button4(this, "Button4"),
      Button2(this, "Button2"),
      Button1(this, "Button1"),
      MediaPlayer1(this, "MediaPlayer1", app.Sound()),
      Timer1(app.Loop(), 200, true),
      ApdComPort1(app.Loop(), serialPorts),
      ApdProtocol1(app.Loop(), ApdComPort1),
      log(Memo1, logMirror, state.package.settings.LanguageIndex),
      state_(state) {
  // Layout comes before the handlers, so setting up the controls triggers none of the handlers.
  LayOut();
  ConnectHandlers();
}

void TForm1::LayOut() {
  SetCaption("Orvell Tessary Software Upgrade");
  SetClientSize(492, 418);
  SetBorderStyle(platform::BorderStyle::Single);
  SetBorderIcons(true, true);
  SetCentered(true);
  MainMenu1.Add(File1);
  MainMenu1.Add(About1);
  SetMenu(&MainMenu1);

  // Labels without a size take the size of their caption.
  Panel1.SetBounds(8, 8, 475, 149);
  Label5.SetBounds(8, 16, 0, 0);
  Label5.SetCaption("Port");
  Label5.SetFont(ColouredFont(Color::Navy));
  Label6.SetBounds(72, 16, 0, 0);
  Label6.SetCaption("Modem Type Installed");
  Label6.SetFont(ColouredFont(Color::Maroon));
  Label7.SetBounds(420, 20, 0, 0);
  Label7.SetCaption("Flash");
  Label7.SetFont(ColouredFont(Color::Purple));

  // Row n of the table is COM n; with the 24-pixel step, COM1's label sits at 44 and COM4's at
  // 116.
  platform::Label* const portLabels[] = {&Label1, &Label2, &Label3, &Label4};
  constexpr int rowTops[] = {44, 68, 92, 116};
  constexpr int editTops[] = {40, 64, 88, 112};
  constexpr int checkBoxTops[] = {40, 64, 88, 116};
  // n runs only from 1 to 4, the range where PortEdit and PortCheckBox do not throw ERangeError.
  for (std::uint8_t n = 1; n <= 4; ++n) {
    platform::Label& label = *portLabels[n - 1];
    label.SetBounds(8, rowTops[n - 1], 0, 0);
    label.SetCaption("COM" + std::to_string(n));
    label.SetFont(ColouredFont(Color::Navy));
    platform::Edit& edit = PortEdit(n);
    edit.SetBounds(66, editTops[n - 1], 331, 21);
    // The edits only display what was found, so the user cannot type into them.
    edit.SetEnabled(false);
    edit.SetFont(ColouredFont(Color::Maroon));
    platform::CheckBox& checkBox = PortCheckBox(n);
    checkBox.SetBounds(428, checkBoxTops[n - 1], 17, 17);
    // The check boxes start disabled and stay that way until something enables them.
    checkBox.SetEnabled(false);
  }

  progressPanel.SetBounds(8, 164, 475, 49);
  Label9.SetBounds(8, 18, 0, 0);
  Label9.SetCaption("Flash Progress:");
  // The label and the gauge start hidden and share the panel with noticeLabel.
  Label9.SetVisible(false);
  Gauge1.SetBounds(90, 14, 371, 22);
  Gauge1.SetVisible(false);
  Gauge1.SetForeColor(Color::Aqua);
  Gauge1.SetColor(Color::ButtonFace);
  // The notice covers almost the whole 475x49 panel, the space where the gauge otherwise appears.
  noticeLabel.SetBounds(8, 6, 459, 37);
  noticeLabel.SetWordWrap(true);
  noticeLabel.SetFont(ColouredFont(Color::Red));
  noticeLabel.SetVisible(false);

  logPanel.SetBounds(8, 220, 475, 161);
  Label10.SetBounds(184, 14, 0, 0);
  Label10.SetCaption("System events:");
  Label10.SetFont(Font{.pixelHeight = 13, .bold = true, .color = Color::Blue});
  Memo1.SetBounds(8, 44, 457, 105);
  Memo1.SetReadOnly(true);
  Memo1.SetVerticalScrollBar(true);
  Memo1.SetWordWrap(false);

  Button4.SetBounds(119, 388, 75, 25);
  Button4.SetCaption("&Start Over");
  // Start Over and FLASH! start disabled; Quit is the only button enabled from the start.
  Button4.SetEnabled(false);
  Button2.SetBounds(206, 388, 75, 25);
  Button2.SetCaption("&FLASH!");
  Button2.SetEnabled(false);
  Button2.SetFont(Font{.bold = true, .color = Color::Black});
  Button1.SetBounds(293, 388, 75, 25);
  Button1.SetCaption("&Quit");
  // As the cancel button, Quit is the button that Escape presses.
  Button1.SetCancel(true);

  MediaPlayer1.SetBounds(28, 386, 29, 30);
  MediaPlayer1.SetVisible(false);

  ApdComPort1.SetComNumber(1);
  ApdProtocol1.SetFileMask("*.*");
}

void TForm1::ConnectHandlers() {
  OnShow = [this] { FormShow(); };
  File1.OnClick = [this] { File1Click(); };
  About1.OnClick = [this] { About1Click(); };
  for (std::uint8_t n = 1; n <= 4; ++n) {
    // n is captured by value, so each box passes its own port number instead of the loop's final
    // value.
    PortCheckBox(n).OnClick = [this, n] { CheckBoxClick(n); };
  }
  Button1.OnClick = [this] { Button1Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  Button4.OnClick = [this] { Button4Click(); };
  ApdComPort1.OnTriggerAvail = [this](std::size_t count) { ApdComPort1TriggerAvail(count); };
  ApdComPort1.OnTriggerData = [this](std::uint16_t handle) { ApdComPort1TriggerData(handle); };
  ApdProtocol1.OnProtocolFinish = [this](std::int32_t code) { ApdProtocol1ProtocolFinish(code); };
  ApdProtocol1.OnProtocolError = [this](std::int32_t code) { ApdProtocol1ProtocolError(code); };
  ApdProtocol1.OnProtocolStatus = [this](std::int32_t options) {
    ApdProtocol1ProtocolStatus(options);
  };
}

}  // namespace app
