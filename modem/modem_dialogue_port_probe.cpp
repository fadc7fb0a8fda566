/*
 * Finds out what sits on one COM port and records it in the port flags, the port's row and check
 * box, and the modem count. An OK answer marks a device. A boot prompt first makes the probe
 * restart the modem code and record damaged or missing code. Only a device that then answers ATI3
 * with the product name or a boot prompt counts as a found modem.
 */
#include "modem/modem_dialogue.h"
#include "platform/checked.h"
#include "platform/exceptions.h"
#include "text/cp1252.h"

namespace modem {

void ModemDialogue::ProbePort(std::uint8_t portNumber) {
  const std::uint8_t n = platform::RangeChecked<std::uint8_t>(portNumber, 1, 4);
  platform::ComPort& port = ctx_.ApdComPort1;
  platform::Edit& row = RowEdit(n);
  const std::string& productName = ctx_.settings.ProductName;
  port.SetComNumber(n);
  line_.Pause(300);
  try {
    port.SetOpen(true);
    line_.SendCommand("AT\r");
    switch (line_.WaitForReply("OK^Boot>", 36)) {
      case 0:
        LogForPort(text::msgNoDevice, n);
        row.SetText(ctx_.log.Text(text::msgNoModemFound));
        ctx_.ports.DevicePresent[n] = 0;
        break;
      case 1:
        LogForPort(text::msgDevicePresent, n);
        ctx_.ports.DevicePresent[n] = 1;
        break;
      case 2:
        LogForPort(text::msgInFlashMode, n);
        line_.Pause(100);
        line_.SendCommand("ATGM\r");
        // Corrupt (2) and Missing (3) still count as a device; CodeDamaged later lets
        // EnterFlashMode skip ATGBOOT5 for this port.
        switch (line_.WaitForReply("Starting Modem Code^Corrupt^Missing", 72)) {
          case 1:
            ctx_.ports.DevicePresent[n] = 1;
            line_.Pause(800);  // while the modem code starts
            break;
          case 2:
            ctx_.ports.DevicePresent[n] = 1;
            ctx_.ports.CodeDamaged[n] = 1;
            ctx_.log.Add(text::msgCodeCorruptOnPort);
            break;
          case 3:
            ctx_.ports.DevicePresent[n] = 1;
            ctx_.ports.CodeDamaged[n] = 1;
            ctx_.log.Add(text::msgCodeMissingOnPort);
            break;
        }
        break;
    }
    line_.Pause(100);
    if (ctx_.ports.DevicePresent[n] == 1) {
      line_.SendCommand("ATI3\r");
      // A boot prompt here also counts as the product, so a modem still in its boot code is listed
      // as found.
      if (line_.WaitForReply(productName + "^Boot>", 36) == 0) {
        row.SetText(ctx_.log.Text(text::msgModemIsNotA) + text::ToUtf8(productName) + ".");
        ctx_.ports.DevicePresent[n] = 0;
      } else {
        row.SetText(text::ToUtf8(productName) + ctx_.log.Text(text::msgModemFound));
        ctx_.state.ModemCount = platform::CheckedAdd<std::uint8_t>(ctx_.state.ModemCount, 1);
        ctx_.checkBoxes.at(n)->SetChecked(true);
        ctx_.ports.ModemFound[n] = 1;
      }
    }
  } catch (const platform::Exception&) {
    row.SetText(ctx_.log.Text(text::msgNoModemFound));
  }
  port.SetOpen(false);
}

}  // namespace modem
