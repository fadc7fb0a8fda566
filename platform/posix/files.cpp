/*
 * Wraps a POSIX descriptor as a File that owns it, closing it on destruction or move-assignment
 * and raising EInOutError with Windows-style codes on failure. Opening refuses a symbolic link in
 * the last component and anything that is not a regular file. Creating output first inspects what
 * already holds the name, removes only a link or a writable regular file, then creates a new file
 * with O_EXCL. Reads and writes loop until the whole span is done or end of file is reached,
 * retrying after EINTR.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/exceptions.h"
#include "platform/file_errors.h"

namespace platform {
namespace {

// Marks a File with no descriptor; every close first checks fd_ >= 0.
constexpr int NoFile = -1;

}  // namespace

File File::OpenInput(const std::string& path) {
  return OpenRegular(path, O_RDONLY);
}

File File::OpenForUpdate(const std::string& path) {
  return OpenRegular(path, O_RDWR);
}

File File::OpenRegular(const std::string& path, int accessFlags) {
  RequireValidPathName(path);
  // Non-blocking so that a FIFO planted under the name cannot hang the open.
  const int fd = ::open(path.c_str(), accessFlags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) RaiseFileError(errno, FileOperation::Open, path);
  // Wrapping the descriptor first lets the destructor close it if a check below throws.
  File file(fd, path);
  struct stat info {};
  if (::fstat(fd, &info) != 0) RaiseFileError(errno, FileOperation::Open, path);
  // A directory, device or FIFO that did open is reported as access denied, and its descriptor is
  // closed when file goes out of scope.
  if (!S_ISREG(info.st_mode)) RaiseFileError(ErrorAccessDenied, path);
  return file;
}

std::optional<File> File::TryOpenInput(const std::string& path) {
  try {
    return OpenInput(path);
  } catch (const EInOutError&) {
    return std::nullopt;
  }
}

File File::CreateOutput(const std::string& path) {
  switch (InspectExistingOutput(path)) {
    case ExistingOutput::None:
      break;
    case ExistingOutput::Replaceable:
      // Removing first and then creating with O_EXCL gives a fresh file instead of truncating the
      // old one in place; for a link, only the link goes.
      if (::unlink(path.c_str()) != 0) RaiseFileError(errno, FileOperation::Open, path);
      break;
    // Removing a device or a FIFO would harm others; a read-only file Windows keeps.
    case ExistingOutput::NotAFile:
    case ExistingOutput::ReadOnly:
      RaiseFileError(ErrorAccessDenied, path);
  }
  // O_EXCL makes the call fail if something has taken the name since the inspection; 0666 is still
  // trimmed by the process umask.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) RaiseFileError(errno, FileOperation::Open, path);
  return File(fd, path);
}

ExistingOutput InspectExistingOutput(const std::string& path) {
  RequireValidPathName(path);
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return ExistingOutput::None;
    RaiseFileError(errno, FileOperation::Open, path);
  }
  if (S_ISLNK(info.st_mode)) return ExistingOutput::Replaceable;
  if (!S_ISREG(info.st_mode)) return ExistingOutput::NotAFile;
  // Read-only means the owner write bit is clear, whoever the current user is.
  return (info.st_mode & S_IWUSR) == 0 ? ExistingOutput::ReadOnly : ExistingOutput::Replaceable;
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, NoFile)), path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // The descriptor already held is closed first; the other File is left at NoFile, so its
    // destructor does nothing.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, NoFile);
    path_ = std::move(other.path_);
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t File::Read(std::span<std::uint8_t> buffer) {
  std::size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t got = ::read(fd_, buffer.data() + total, buffer.size() - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseFileError(errno, FileOperation::Read, path_);
    }
    // End of file: the total returned falls short of the span's size.
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

void File::Write(std::span<const std::uint8_t> bytes) {
  std::size_t total = 0;
  while (total < bytes.size()) {
    const ssize_t put = ::write(fd_, bytes.data() + total, bytes.size() - total);
    if (put < 0) {
      if (errno == EINTR) continue;
      RaiseFileError(errno, FileOperation::Write, path_);
    }
    total += static_cast<std::size_t>(put);
  }
}

std::int64_t File::Seek(std::int64_t offset, SeekOrigin origin) {
  // Any origin other than Begin or End counts as relative to the current position.
  const int whence = origin == SeekOrigin::Begin ? SEEK_SET
                     : origin == SeekOrigin::End ? SEEK_END
                                                 : SEEK_CUR;
  const off_t position = ::lseek(fd_, offset, whence);
  // A seek before the start fails with EINVAL, which the Seek operation maps to the negative-seek
  // code.
  if (position < 0) RaiseFileError(errno, FileOperation::Seek, path_);
  return position;
}

std::int64_t File::Position() const {
  const off_t position = ::lseek(fd_, 0, SEEK_CUR);
  if (position < 0) RaiseFileError(errno, FileOperation::Seek, path_);
  return position;
}

std::int64_t File::Size() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) RaiseFileError(errno, FileOperation::Inquire, path_);
  return info.st_size;
}

std::optional<std::uint32_t> File::LastWriteDosDateTime() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) RaiseFileError(errno, FileOperation::Inquire, path_);
  // Only whole seconds are passed on; outside 1980 to 2107 the result is nullopt.
  return UnixTimeToDosDateTime(info.st_mtim.tv_sec);
}

bool File::SetLastWriteDosDateTime(std::uint32_t dosDateTime) {
  const std::optional<std::time_t> time = DosDateTimeToUnixTime(dosDateTime);
  if (!time) return false;
  // UTIME_OMIT leaves the access time alone; only the modification time changes, with zero
  // nanoseconds.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {*time, 0}};
  return ::futimens(fd_, times) == 0;
}

void File::Close() {
  if (fd_ < 0) return;
  // fd_ is reset before close can fail, so a second Close or the destructor never closes this
  // number again.
  const int result = ::close(std::exchange(fd_, NoFile));
  // Linux releases the descriptor even when close fails; only a lost write is worth raising.
  if (result != 0 && errno != EINTR) RaiseFileError(errno, FileOperation::Close, path_);
}

}  // namespace platform
