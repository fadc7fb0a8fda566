// Texts are whole in the three windows, in every language a package can choose: each caption
// lies within its control, the control's text within what its parents show unhidden (no bevel
// and no sibling over it), and every log line within reach of the memo's scroll bar. Measured
// with the fonts the view really uses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "app/about_box.h"
#include "app/search_window.h"
#include "main_window_on_qt.h"
#include "platform/qt/bevel_panel.h"
#include "qt_app_fixture.h"
#include "text/message_catalogue.h"

namespace platform {
namespace {

constexpr std::uint8_t Languages[] = {1, 2, 3, 4, 5};

std::string Describe(const QRect& rect) {
  std::ostringstream out;
  out << rect.width() << "x" << rect.height() << " at " << rect.left() << "," << rect.top();
  return out.str();
}

// Where a widget draws its text, and the room it has for it, in the widget's own coordinates.
struct TextPlace {
  QString text;
  QRect drawn;
  QRect room;
};

QRect Centred(QSize size, const QRect& within) {
  QRect rect(QPoint(), size);
  rect.moveCenter(within.center());
  return rect;
}

std::optional<TextPlace> PlaceOfText(const QWidget& widget) {
  const QFontMetrics metrics = widget.fontMetrics();
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    if (label->text().isEmpty()) return std::nullopt;  // a picture
    const QRect room = label->contentsRect();
    const int flags = Qt::AlignLeft | Qt::AlignTop | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return TextPlace{label->text(), metrics.boundingRect(room, flags, label->text()), room};
  }
  if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return TextPlace{button->text(),
                     Centred(metrics.size(Qt::TextShowMnemonic, button->text()), room), room};
  }
  if (const auto* panel = dynamic_cast<const BevelPanel*>(&widget)) {
    if (panel->Caption().isEmpty()) return std::nullopt;
    return TextPlace{panel->Caption(), Centred(metrics.size(0, panel->Caption()), panel->rect()),
                     panel->Inside()};
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
    if (edit->text().isEmpty()) return std::nullopt;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    // Inside the frame and the text margins, the line edit keeps 2 pixels left and right.
    const QRect room = edit->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                           .marginsRemoved(edit->textMargins())
                           .adjusted(2, 0, -2, 0);
    const QSize size(metrics.horizontalAdvance(edit->text()), metrics.height());
    const QRect drawn(QPoint(room.left(), room.center().y() - size.height() / 2), size);
    return TextPlace{edit->text(), drawn, room};
  }
  return std::nullopt;
}

// What a widget shows of its children unhidden.
QRect ShownArea(const QWidget& widget) {
  const auto* panel = dynamic_cast<const BevelPanel*>(&widget);
  return panel ? panel->Inside() : widget.rect();
}

// The widget's text fits its room, and on the way up to the client area no parent cuts it off
// and no shown sibling lies over it.
void ExpectTextWhole(const QWidget& widget, const QWidget& clientArea) {
  const std::optional<TextPlace> place = PlaceOfText(widget);
  if (!place) return;
  SCOPED_TRACE(place->text.toStdString());
  EXPECT_TRUE(place->room.contains(place->drawn))
      << "text " << Describe(place->drawn) << ", room " << Describe(place->room);
  QRect drawn = place->drawn;
  for (const QWidget* child = &widget; child != &clientArea; child = child->parentWidget()) {
    const QWidget& parent = *child->parentWidget();
    drawn.translate(child->pos());
    EXPECT_TRUE(ShownArea(parent).contains(drawn))
        << "text " << Describe(drawn) << " in " << Describe(ShownArea(parent)) << " of "
        << parent.metaObject()->className();
    for (const QWidget* sibling : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (sibling == child || !sibling->isVisibleTo(&parent)) continue;
      EXPECT_FALSE(sibling->geometry().intersects(drawn))
          << "text " << Describe(drawn) << " under " << sibling->metaObject()->className() << " at "
          << Describe(sibling->geometry());
    }
  }
}

class TextFitTest : public QtAppTest, protected MainWindowOnQt {
 protected:
  TextFitTest() {
    // As while flashing: the progress line is shown.
    form1.Label9.SetVisible(true);
    form1.Gauge1.SetVisible(true);
  }

  void ExpectTextsWhole(const Form& form) {
    const FormWindow* window = view.WindowOf(form);
    ASSERT_NE(window, nullptr);
    ExpectTextsWhole(*window, form);
  }

  template <typename W = QWidget>
  W& WidgetOf(const Control& control) {
    auto* widget = dynamic_cast<W*>(
        view.WindowOf(*const_cast<Control&>(control).OwningForm())->WidgetOf(control));
    EXPECT_NE(widget, nullptr) << control.Name();
    return *widget;
  }

 private:
  void ExpectTextsWhole(const FormWindow& window, const Control& parent) {
    for (const Control* control : parent.Children()) {
      SCOPED_TRACE(control->Name());
      ExpectTextWhole(*window.WidgetOf(*control), window.ClientArea());
      ExpectTextsWhole(window, *control);
    }
  }
};

TEST_F(TextFitTest, CaptionsOfTheThreeWindows) {
  // Label6 follows the package's language: Italian has a caption of its own.
  for (const char* caption : {"Modem Type Installed", "Tipi Di Modem Installato"}) {
    form1.Label6.SetCaption(caption);
    ExpectTextsWhole(form1);
  }
  app::TForm2 form2(app, &form1);
  form2.Show();
  ExpectTextsWhole(form2);
  app::TAboutBox about(app, &form1);
  about.Show();
  ExpectTextsWhole(about);
}

TEST_F(TextFitTest, PortRowsInEveryLanguage) {
  const std::string product = "Tessary 336 Internal (V.90/K56flex)";
  for (const std::uint8_t language : Languages) {
    SCOPED_TRACE("language " + std::to_string(language));
    form1.Edit1.SetText(text::MessageText(text::msgNoModemFound, language));
    form1.Edit2.SetText(product + text::MessageText(text::msgModemFound, language));
    form1.Edit3.SetText(text::MessageText(text::msgModemIsNotA, language) + product + ".");
    ExpectTextsWhole(form1);
  }
}

// The log does not wrap: a line wider than the memo must be within reach of its scroll bar.
TEST_F(TextFitTest, EveryLogLineInEveryLanguageCanBeScrolledIntoView) {
  const auto& memo = WidgetOf<QPlainTextEdit>(form1.Memo1);
  const QScrollBar& bar = *memo.horizontalScrollBar();
  for (const std::uint8_t language : Languages) {
    SCOPED_TRACE("language " + std::to_string(language));
    form1.Memo1.Clear();
    int widest = 0;
    for (int id = 0; id < text::MessageCount; ++id) {
      const std::string line = text::MessageText(static_cast<text::MessageId>(id), language);
      form1.Memo1.Add(line);
      widest = std::max(widest, memo.fontMetrics().horizontalAdvance(QString::fromStdString(line)));
    }
    QApplication::processEvents();
    EXPECT_GE(bar.maximum() + memo.viewport()->width(), widest);
    EXPECT_TRUE(bar.maximum() == 0 || bar.isVisibleTo(&memo)) << "the bar has no way to show";
  }
}

}  // namespace
}  // namespace platform
