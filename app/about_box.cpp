#include "app/about_box.h"

#include "app/about_picture.h"

namespace app {

TAboutBox::TAboutBox(platform::Application& app, platform::Form* owner)
    : Form(app, owner, "AboutBox"),
      Panel1(this, "Panel1"),
      programIcon(&Panel1, "ProgramIcon"),
      ProductName(&Panel1, "ProductName"),
      Version(&Panel1, "Version"),
      copyright(&Panel1, "Copyright"),
      comments(&Panel1, "Comments"),
      okButton(this, "OKButton") {
  SetCaption("About");
  SetBorderStyle(platform::BorderStyle::Dialog);
  // No close box: only OK closes the box.
  SetBorderIcons(false, false);
  SetCentered(true);
  SetClientSize(298, 213);

  Panel1.SetBounds(8, 8, 281, 161);
  Panel1.SetBevels(platform::Bevel::Raised, platform::Bevel::Lowered);

  programIcon.SetBounds(12, 12, AboutPictureWidth, AboutPictureHeight);
  programIcon.SetStretch(true);
  programIcon.SetPicture(AboutPictureWidth, AboutPictureHeight, DrawAboutPicture());

  // Labels without a size take the size of their caption.
  ProductName.SetBounds(74, 16, 0, 0);
  ProductName.SetCaption("Tessary Flash Utility");
  Version.SetBounds(74, 40, 0, 0);
  Version.SetCaption("Version " TESSARY_VERSION);
  copyright.SetBounds(21, 102, 0, 0);
  copyright.SetCaption("Copyright \u00A9 2024-2025 Orvell. All rights reserved.");
  comments.SetBounds(7, 128, 267, 26);
  comments.SetWordWrap(true);
  comments.SetCaption("Made by the Orvell modem firmware department.");

  okButton.SetBounds(111, 180, 75, 25);
  okButton.SetCaption("OK");
  okButton.SetDefault(true);
  // As in a message box with a single OK button, Esc acknowledges the box as OK does.
  okButton.SetCancel(true);
  okButton.SetModalResult(platform::mrOk);
}

}  // namespace app
