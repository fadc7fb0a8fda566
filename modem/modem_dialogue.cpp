/*
 * Helpers shared by the dialogue files: port numbers are range-checked to 1..4 before they pick a
 * port row, and port log lines end with the number.
 */
#include "modem/modem_dialogue.h"

#include "platform/checked.h"

namespace modem {

std::uint8_t ModemDialogue::SelectedPort() const {
  return platform::RangeChecked<std::uint8_t>(ctx_.SelectedPort, 1, 4);
}

platform::Edit& ModemDialogue::RowEdit(std::uint8_t portNumber) const {
  return *ctx_.edits.at(platform::RangeChecked<std::uint8_t>(portNumber, 1, 4));
}

void ModemDialogue::LogForPort(text::MessageId id, std::uint8_t portNumber) {
  ctx_.log.Add(id, std::to_string(portNumber) + ".");
}

}  // namespace modem
