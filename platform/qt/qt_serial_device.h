#pragma once

#include <QSerialPort>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/event_loop.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/serial_device.h"

namespace platform {

// What the kernel still holds of a tty's output, by descriptor; it drains onto the wire by
// itself, and tells nobody when it has.
using KernelOutputQueue = std::function<std::size_t(int fd)>;
std::size_t TtyOutputQueue(int fd);  // TIOCOUTQ; a pseudo-terminal always reports 0

// A serial line on a tty through Qt SerialPort: 115200 8N1 with RTS/CTS, DTR and RTS raised.
class QtSerialDevice final : public SerialDevice {
 public:
  // Throws SerialOpenError when the device cannot be opened, platform::Exception when it refuses
  // the settings.
  QtSerialDevice(QtEventLoop& loop, const std::string& path,
                 KernelOutputQueue kernelQueue = TtyOutputQueue);
  ~QtSerialDevice() override;

  void SetEvents(Events events) override { events_ = std::move(events); }
  std::size_t Read(std::span<std::uint8_t> buffer) override;
  std::size_t Write(std::span<const std::uint8_t> bytes) override;
  std::size_t PendingOutput() const override;
  void DiscardOutput() override;
  void HoldInput(bool hold) override;
  bool Failed() const override { return failed_; }

  // Most bytes Write keeps queued, in Qt and in the kernel, before it refuses more: what the
  // line holds now.
  static constexpr std::size_t OutputLimit = 4096;
  // How often the kernel's queue is looked at while it holds bytes.
  static constexpr std::uint32_t DrainPollMs = 10;

 private:
  std::size_t KernelQueued() const;
  void WatchKernelQueue();
  void KernelQueueTick();
  void StopWatching();
  void OnError(QSerialPort::SerialPortError error);
  void RaiseLater(std::function<void()> Events::*event, bool& posted);

  QtEventLoop& loop_;
  KernelOutputQueue kernelQueue_;
  QSerialPort port_;
  Events events_;
  std::optional<EventLoop::TimerId> drainTimer_;
  std::size_t kernelQueued_ = 0;  // as last seen by the drain timer
  bool failed_ = false;
  bool readyReadPosted_ = false;
  bool bytesWrittenPosted_ = false;
  bool failedPosted_ = false;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

// Opens COM1..COM4 at the device paths it was given; an empty path is a COM without a device.
class QtSerialPortFactory final : public SerialPortFactory {
 public:
  QtSerialPortFactory(QtEventLoop& loop, std::array<std::string, 4> devicePaths)
      : loop_(loop), devicePaths_(std::move(devicePaths)) {}
  std::unique_ptr<SerialDevice> Open(std::uint8_t comNumber) override;

 private:
  QtEventLoop& loop_;
  std::array<std::string, 4> devicePaths_;
};

}  // namespace platform
