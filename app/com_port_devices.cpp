/*
 * Wraps another serial port factory and keeps state for each of COM1..COM4. The constructor stores
 * each COM's description and whether the map gives it a device. Open records or clears the last
 * failure for that COM and then calls OnOpened. Seal makes every later Open throw EAbort. Hint and
 * Failure read the state that Open keeps.
 */
#include "app/com_port_devices.h"

#include "platform/exceptions.h"
#include "platform/serial_open_error.h"

namespace app {

ComPortDevices::ComPortDevices(platform::SerialPortFactory& ports, const platform::ComMap& map,
                               RunRecord* record)
    : ports_(ports), record_(record) {
  for (std::size_t i = 0; i < platform::ComCount; ++i) {
    coms_[i].description = platform::DescribeAssignment(i + 1, map[i]);
    coms_[i].hasDevice = map[i].source != platform::ComSource::None;
  }
}

std::unique_ptr<platform::SerialDevice> ComPortDevices::Open(std::uint8_t comNumber) {
  if (sealed_) throw platform::EAbort();
  // Numbers outside 1..ComCount have no slot, so they pass straight through with no record and no
  // OnOpened call.
  if (comNumber < 1 || comNumber > platform::ComCount) return ports_.Open(comNumber);
  try {
    std::unique_ptr<platform::SerialDevice> device = ports_.Open(comNumber);
    // A good open clears an earlier failure, so Hint stops showing it.
    coms_[comNumber - 1].failure.reset();
    if (OnOpened) OnOpened(comNumber);
    return device;
  } catch (const platform::SerialOpenError& error) {
    Failed(comNumber, error.Problem());
    throw;
  } catch (const platform::Exception& error) {
    Failed(comNumber, {.systemError = error.Message()});
    throw;
  }
}

void ComPortDevices::Failed(std::uint8_t comNumber, const platform::SerialOpenProblem& problem) {
  Com& com = coms_[comNumber - 1];
  com.failure.reset();
  // A failure is kept only for a COM that has a device. A COM with no device ends up with no
  // failure, yet OnOpened still runs.
  if (com.hasDevice) {
    com.failure = problem;
    if (record_)
      record_->Diagnostic("COM" + std::to_string(comNumber) + ": " + problem.Explanation());
  }
  if (OnOpened) OnOpened(comNumber);
}

std::string ComPortDevices::Hint(std::uint8_t comNumber) const {
  // A comNumber of 0 wraps to a huge index, so at() throws std::out_of_range.
  const Com& com = coms_.at(comNumber - 1);
  return com.failure ? com.description + "\n" + com.failure->Explanation() : com.description;
}

const std::optional<platform::SerialOpenProblem>& ComPortDevices::Failure(
    std::uint8_t comNumber) const {
  return coms_.at(comNumber - 1).failure;
}

}  // namespace app
