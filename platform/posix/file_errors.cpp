/*
 * Turns errno values from failed file calls into Windows-style error codes and throws them as
 * EInOutError with a readable message. WindowsCodeFor picks the code, sometimes by the operation
 * or by whether the path's folder exists. Errors without a counterpart become 1000 plus the errno
 * and also carry the system's own wording.
 */
#include "platform/file_errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/exceptions.h"

namespace platform {
namespace {

constexpr int ErrorReadFault = 30;
// Errors without a Windows counterpart keep their errno, lifted clear of the Windows codes.
constexpr int UnmappedErrorBase = 1000;

std::string MessageFor(int windowsCode) {
  switch (windowsCode) {
    case ErrorFileNotFound:
      return "File not found";
    case ErrorPathNotFound:
      return "Path not found";
    case ErrorTooManyOpenFiles:
      return "Too many open files";
    case ErrorAccessDenied:
      return "File access denied";
    case ErrorReadFault:
      return "Read fault";
    case ErrorReadBeyondEnd:
      return "Read beyond end of file";
    case ErrorDiskWrite:
      return "Disk write error";
    case ErrorInvalidName:
      return "Invalid file name";
    case ErrorNegativeSeek:
      return "Seek before start of file";
    default:
      return "I/O error " + std::to_string(windowsCode);
  }
}

// ENOENT means "file not found" only when the folder that should hold the file is there.
bool FolderOfPathExists(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // For "a/b.txt" the folder is "a", for "/x" it is "/", and for a bare "x" it is ".".
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int WindowsCodeFor(int errnoValue, FileOperation operation, const std::string& path) {
  switch (errnoValue) {
    case ENOENT:
      // For "missing/x" this gives path not found when "missing" is absent, and file not found
      // when the folder exists.
      return FolderOfPathExists(path) ? ErrorFileNotFound : ErrorPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return ErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return ErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:
    case ETXTBSY:
    case EEXIST:
    case EBADF:
      return ErrorAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ErrorDiskWrite;
    case EINVAL:
      // From lseek, EINVAL means the offset led before the start of the file; any other EINVAL
      // falls through to the unmapped code.
      if (operation == FileOperation::Seek) return ErrorNegativeSeek;
      break;
    case EIO:
      // EIO counts as a read fault while reading and as a write error for every other operation.
      return operation == FileOperation::Read ? ErrorReadFault : ErrorDiskWrite;
    default:
      break;
  }
  // An errno of 95 that is not listed above would become 1095.
  return UnmappedErrorBase + errnoValue;
}

}  // namespace

void RaiseFileError(int errnoValue, FileOperation operation, const std::string& path) {
  const int code = WindowsCodeFor(errnoValue, operation, path);
  // Unmapped codes get the fallback "I/O error N" text, so the system's wording of the errno is
  // added to say what went wrong.
  if (code >= UnmappedErrorBase) {
    throw EInOutError(
        code, MessageFor(code) + " (" + std::generic_category().message(errnoValue) + ")", path);
  }
  RaiseFileError(code, path);
}

void RaiseFileError(int windowsCode, const std::string& path) {
  throw EInOutError(windowsCode, MessageFor(windowsCode), path);
}

void RequireValidPathName(const std::string& path) {
  // The C calls would silently cut the name at a NUL, so the name is refused as invalid before any
  // call.
  if (path.find('\0') != std::string::npos) RaiseFileError(ErrorInvalidName, path);
}

}  // namespace platform
