/*
 * Takes the modem on the selected port through flash programming: into its boot code, into HEX
 * programming, the image sent through the protocol component, then the verdict and a restart of
 * the modem code. EnterFlashMode opens the port and leaves it open when it succeeds, and the later
 * steps send on that port without opening it. EnterProgramming closes the port on any failure.
 * StartModemCode stores its outcome in ModemCodeVerdict and clears CodeDamaged when the modem
 * answers OK or Starting.
 */
#include "modem/modem_dialogue.h"
#include "platform/exceptions.h"

namespace modem {

bool ModemDialogue::EnterFlashMode() {
  const std::uint8_t p = SelectedPort();
  platform::ComPort& port = ctx_.ApdComPort1;
  port.SetComNumber(p);
  line_.Pause(500);
  try {
    port.SetOpen(true);
    if (ctx_.ports.CodeDamaged[p] == 1) {
      LogForPort(text::msgEnteringFlashMode, p);  // it waits in its boot code already
      return true;
    }
    line_.Pause(500);
    line_.SendCommand("ATGBOOT5\r");
    line_.Pause(100);
    line_.SendCommand("\r");
    // Only the second alternative, the boot prompt, counts; an ERROR answer or silence leads to
    // the no-flash branch.
    if (line_.WaitForReply("ERROR^Boot>", 100) == 2) {
      LogForPort(text::msgEnteringFlashMode, p);
      return true;
    }
    ctx_.log.Add(text::msgNoFlashCapability);
    port.SetOpen(false);
    return false;
  } catch (const platform::Exception&) {
    ctx_.log.Add(text::msgCannotOpenPort);
    return false;
  }
}

bool ModemDialogue::EnterProgramming() {
  const std::uint8_t p = SelectedPort();
  line_.Pause(500);
  line_.SendCommand("AT{A}\r");
  // Reply 2 means the modem waits for the image and 1 is ERROR; any other result also marks the
  // port's row as holding no modem.
  switch (line_.WaitForReply("ERROR^Prog HEX", 36)) {
    case 2:
      LogForPort(text::msgProgrammingFlashrom, p);
      return true;
    case 1:
      ctx_.log.Add(text::msgNoFlashCapability);
      break;
    default:
      ctx_.log.Add(text::msgNotRespondingAbort);
      RowEdit(p).SetText(ctx_.log.Text(text::msgNoModemFound));
      break;
  }
  ctx_.ApdComPort1.SetOpen(false);
  return false;
}

void ModemDialogue::StartHexTransfer() {
  if (ctx_.DebugMode) ctx_.state.EchoTriggerHandle = ctx_.ApdComPort1.AddDataTrigger("\r", false);
  ctx_.Gauge1.SetMaxValue(ctx_.pass.HexFileSize);
  line_.Pause(300);
  ctx_.ApdProtocol1.SetFileMask(ctx_.pass.HexFileName);
  ctx_.ApdProtocol1.StartTransmit();
}

bool ModemDialogue::AwaitProgrammingVerdict(std::uint16_t delayMs) {
  // Silence counts as success: the modem's answer to ATGM decides.
  const bool refused = line_.WaitForReply("Program was successful^No RX data timeout", 36) == 2;
  // The modem code is started even after a refusal, so ModemCodeVerdict is set either way; the
  // result is true only when the image was taken and StartModemCode succeeded.
  ctx_.log.Add(refused ? text::msgProgrammingFailed : text::msgCheckingIntegrity);
  line_.Pause(delayMs);
  const bool started = StartModemCode();
  return started && !refused;
}

bool ModemDialogue::StartModemCode() {
  line_.Pause(1000);
  line_.SendCommand("ATGM\r");
  // Only "Starting" (2) returns true; OK (1) means the modem answered in command mode, and
  // "Corrupt" (3) sets ModemCodeVerdict to 1, as success does, yet returns false.
  switch (line_.WaitForReply("OK^Starting^Corrupt", 72)) {
    case 0:
      ctx_.log.Add(text::msgNotResponding);
      ctx_.state.ModemCodeVerdict = 0;
      break;
    case 1:
      ctx_.log.Add(text::msgCommandMode);
      ctx_.state.ModemCodeVerdict = 0;
      LeftBootCode();
      break;
    case 2:
      line_.Pause(800);
      ctx_.log.Add(text::msgStartingModemCode);
      ctx_.state.ModemCodeVerdict = 1;
      LeftBootCode();
      return true;
    case 3:
      ctx_.log.Add(text::msgCodeCorrupt);
      ctx_.state.ModemCodeVerdict = 1;
      break;
  }
  return false;
}

// A modem found with damaged code runs its code again: the next pass must switch it into its
// boot code instead of taking it to wait there still.
void ModemDialogue::LeftBootCode() {
  ctx_.ports.CodeDamaged[SelectedPort()] = 0;
}

void ModemDialogue::RewriteNvramTemplates() {
  line_.Pause(200);
  try {
    ctx_.ApdComPort1.SetOpen(true);
    line_.Pause(500);
    line_.SendCommand("AT&F1S0=0&W&F2S0=0&W1YZ\r");
    line_.Pause(500);
  } catch (const platform::Exception&) {
    ctx_.log.Add(text::msgCannotOpenPort);
  }
}

}  // namespace modem
