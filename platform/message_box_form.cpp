/*
 * Builds a message box from rough font metrics. It measures the text in character cells and sizes
 * the client area so the text, an optional icon and a centred row of buttons fit. It then creates
 * either OK or Yes and No buttons, each carrying its modal result. ButtonFor finds a button by the
 * result it returns.
 */
#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/application.h"

namespace platform {
namespace {

// Rough metrics of the dialog font, enough for a view that takes the layout as it is.
constexpr int CharWidth = 6;
constexpr int LineHeight = 13;
constexpr int Margin = 16;
constexpr int IconSpace = 44;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonGap = 8;

struct ButtonSpec {
  const char* name;
  const char* caption;
  int result;
};

struct TextExtent {
  int columns = 0;
  int lines = 1;
};

// Counts bytes that are not UTF-8 continuation bytes (top bits 10), so each character takes one
// column. Lines are the newlines plus one, so empty text is 0 columns by 1 line.
TextExtent Measure(std::string_view text) {
  TextExtent extent;
  int column = 0;
  for (const char c : text) {
    if (c == '\n') {
      ++extent.lines;
      column = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // one per UTF-8 character
      extent.columns = std::max(extent.columns, ++column);
    }
  }
  return extent;
}

}  // namespace

MessageBoxForm::MessageBoxForm(Application& app, Form* owner, const std::string& text,
                               const std::string& caption, MessageIcon icon, MessageButtons buttons)
    : Form(app, owner, "MessageBox"), icon_(icon), textLabel_(this, "Text") {
  const std::vector<ButtonSpec> specs =
      buttons == MessageButtons::YesNo
          ? std::vector<ButtonSpec>{{"YesButton", "&Yes", mrYes}, {"NoButton", "&No", mrNo}}
          : std::vector<ButtonSpec>{{"OKButton", "OK", mrOk}};
  // One button gives 75; two give 2*83-8 = 158.
  const int buttonsWidth = static_cast<int>(specs.size()) * (ButtonWidth + ButtonGap) - ButtonGap;
  SetCaption(caption);
  SetBorderStyle(BorderStyle::Dialog);
  SetBorderIcons(true, false);
  SetCentered(true);

  const TextExtent extent = Measure(text);
  const int textLeft = Margin + (icon == MessageIcon::None ? 0 : IconSpace);
  const int textWidth = extent.columns * CharWidth;
  const int textHeight = extent.lines * LineHeight;
  // For "Hello\nWorld!" with an icon and OK, the text measures 6 columns by 2 lines, so textLeft =
  // 60 and textWidth = 36. The width is max(112, 107) = 112 and the height is 16+32+16+25+16 =
  // 105.
  const int width = std::max(textLeft + textWidth + Margin, buttonsWidth + 2 * Margin);
  const int height = Margin + std::max(textHeight, 32) + Margin + ButtonHeight + Margin;
  SetClientSize(width, height);

  textLabel_.SetCaption(text);
  textLabel_.SetBounds(textLeft, Margin, textWidth, textHeight);

  // The last button is the safe answer: OK, or No.
  int left = (width - buttonsWidth) / 2;
  for (const ButtonSpec& spec : specs) {
    Button& button = *buttons_.emplace_back(std::make_unique<Button>(this, spec.name));
    button.SetCaption(spec.caption);
    button.SetModalResult(spec.result);
    // The last button is both default and cancel, so Enter and the cancel keys pick the same
    // answer.
    button.SetDefault(&spec == &specs.back());
    button.SetCancel(&spec == &specs.back());
    button.SetBounds(left, height - Margin - ButtonHeight, ButtonWidth, ButtonHeight);
    left += ButtonWidth + ButtonGap;
  }
}

Button& MessageBoxForm::ButtonFor(int modalResult) {
  for (const auto& button : buttons_) {
    if (button->ModalResult() == modalResult) return *button;
  }
  // Asking for a result the box has no button for, such as mrYes on an OK box, throws.
  throw std::out_of_range("the box has no button for result " + std::to_string(modalResult));
}

}  // namespace platform
