/*
 * Builds a message box's window: after the base window has made the client area and its widgets, a
 * label with the style's standard icon goes into the top-left corner, and ClientWidth widens the
 * client area to fit every widget placed in it.
 */
#include "platform/qt/message_box_window.h"

#include <QLabel>
#include <QStyle>

#include <algorithm>

namespace platform {
namespace {

constexpr int MessageMargin = 16;
constexpr int MessageIconSize = 32;

}  // namespace

MessageBoxWindow::MessageBoxWindow(MessageBoxForm& box, QtEventLoop& loop, FormWindow* ownerWindow)
    : FormWindow(box, loop, ownerWindow) {
  AddIcon(box.Icon());
}

int MessageBoxWindow::ClientWidth() const {
  int width = FormWindow::ClientWidth();
  // Each direct child asks for its right edge plus the margin: a widget at x 16 to 47 has right()
  // 47, so it asks for 47 + 1 + 16 = 64. The largest such value, or the form's own width if that
  // is larger, wins.
  for (const QWidget* widget : ClientArea().findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    width = std::max(width, widget->geometry().right() + 1 + MessageMargin);
  return width;
}

void MessageBoxWindow::AddIcon(MessageIcon icon) {
  // Information keeps this starting pixmap, so its case only breaks; None returns before any label
  // is made, so no icon is shown.
  QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
  switch (icon) {
    case MessageIcon::None:
      return;
    case MessageIcon::Error:
      pixmap = QStyle::SP_MessageBoxCritical;
      break;
    case MessageIcon::Warning:
      pixmap = QStyle::SP_MessageBoxWarning;
      break;
    case MessageIcon::Information:
      break;
  }
  auto* label = new QLabel(&ClientArea());
  label->setObjectName("MessageIcon");
  label->setPixmap(style()->standardIcon(pixmap).pixmap(MessageIconSize, MessageIconSize));
  label->setGeometry(MessageMargin, MessageMargin, MessageIconSize, MessageIconSize);
}

}  // namespace platform
