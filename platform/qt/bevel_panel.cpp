/*
 * Paints a widget as a panel with an outer and an inner bevel, each one pixel wide or absent,
 * drawn from the edge inward, plus an optional caption. Inside gives the rect left over after both
 * bevels, matching where the bevels are drawn.
 */
#include "platform/qt/bevel_panel.h"

#include <qdrawutil.h>
#include <QPainter>

namespace platform {
namespace {

constexpr int BevelWidth = 1;

int WidthOf(Bevel bevel) {
  return bevel == Bevel::None ? 0 : BevelWidth;
}

// Draws one bevel on rect and returns the rect inside it.
QRect DrawBevel(QPainter& painter, const QRect& rect, Bevel bevel, const QPalette& palette) {
  if (bevel == Bevel::None) return rect;
  // Lowered draws the shade sunken; any other bevel other than None draws it raised.
  qDrawShadeRect(&painter, rect, palette, bevel == Bevel::Lowered, BevelWidth);
  return rect.adjusted(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth);
}

}  // namespace

void BevelPanel::SetBevels(Bevel inner, Bevel outer) {
  inner_ = inner;
  outer_ = outer;
  update();
}

void BevelPanel::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

QRect BevelPanel::Inside() const {
  const int width = WidthOf(inner_) + WidthOf(outer_);
  // Example: with both bevels present, a 100x40 panel has an inside of 96x36 starting at 2,2.
  return rect().adjusted(width, width, -width, -width);
}

void BevelPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect insideOuter = DrawBevel(painter, rect(), outer_, palette());
  DrawBevel(painter, insideOuter, inner_, palette());
  if (caption_.isEmpty()) return;
  painter.setPen(palette().color(QPalette::WindowText));
  // The caption is centred on the whole rect, not on Inside().
  painter.drawText(rect(), Qt::AlignCenter, caption_);
}

}  // namespace platform
