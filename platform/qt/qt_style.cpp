#include "platform/qt/qt_style.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace platform {

std::optional<QColor> ToQColor(Color color) {
  switch (color) {
    case Color::Default:
      return std::nullopt;
    case Color::Black:
      return QColor(0x00, 0x00, 0x00);
    case Color::Navy:
      return QColor(0x00, 0x00, 0x80);
    case Color::Maroon:
      return QColor(0x80, 0x00, 0x00);
    case Color::Purple:
      return QColor(0x80, 0x00, 0x80);
    case Color::Blue:
      return QColor(0x00, 0x00, 0xFF);
    case Color::Red:
      return QColor(0xFF, 0x00, 0x00);
    case Color::Aqua:
      return QColor(0x00, 0xFF, 0xFF);
    case Color::ButtonFace:
      return QGuiApplication::palette().color(QPalette::Button);
    case Color::Window:
      return QGuiApplication::palette().color(QPalette::Base);
  }
  return std::nullopt;
}

namespace {

// The windows were laid out for the widths of Windows' sans-serif dialog font. These faces have
// those widths (the Arial and Helvetica metrics); the system's default sans is mostly wider, and
// texts laid out for the narrow faces would be cut off in it.
constexpr const char* NarrowSansFamilies[] = {"Liberation Sans", "Arimo", "Nimbus Sans", "Arial",
                                              "Helvetica"};

// The family itself where the system has it, else the first narrow sans it has, else the sans
// font the system matches, by its real name.
QString FamilyFor(const QString& family, const QFont& sans) {
  if (QFontDatabase::hasFamily(family)) return family;
  for (const char* narrow : NarrowSansFamilies) {
    if (QFontDatabase::hasFamily(narrow)) return narrow;
  }
  return QFontInfo(sans).family();
}

}  // namespace

QFont ToQFont(const Font& font) {
  QFont result;
  result.setStyleHint(QFont::SansSerif);
  result.setFamily(FamilyFor(QString::fromStdString(font.name), result));
  result.setPixelSize(font.pixelHeight);
  result.setBold(font.bold);
  result.setItalic(font.italic);
  return result;
}

void ApplyFont(QWidget& widget, const Font& font, bool greyWhenDisabled) {
  widget.setFont(ToQFont(font));
  const std::optional<QColor> color = ToQColor(font.color);
  if (!color) return;
  QPalette palette = widget.palette();
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    if (group == QPalette::Disabled && greyWhenDisabled) continue;
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      palette.setColor(group, role, *color);
    }
  }
  widget.setPalette(palette);
}

void ApplyBackground(QWidget& widget, Color color) {
  const std::optional<QColor> background = ToQColor(color);
  widget.setAutoFillBackground(background.has_value());
  if (!background) return;
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, *background);
  palette.setColor(QPalette::Base, *background);
  widget.setPalette(palette);
}

}  // namespace platform
