#pragma once

#include <string>

namespace platform {

// The Windows error codes the program's file errors carry.
inline constexpr int ErrorFileNotFound = 2;
inline constexpr int ErrorPathNotFound = 3;
inline constexpr int ErrorTooManyOpenFiles = 4;
inline constexpr int ErrorAccessDenied = 5;
inline constexpr int ErrorReadBeyondEnd = 100;
inline constexpr int ErrorDiskWrite = 101;
inline constexpr int ErrorNegativeSeek = 131;
inline constexpr int ErrorInvalidName = 123;

// What was being done when errno was set; it decides how an ambiguous errno reads.
enum class FileOperation { Open, Read, Write, Seek, Close, Inquire };

// Raises EInOutError with the Windows code and message for errnoValue, about path.
[[noreturn]] void RaiseFileError(int errnoValue, FileOperation operation, const std::string& path);
// Raises EInOutError with a Windows code directly, about path when given.
[[noreturn]] void RaiseFileError(int windowsCode, const std::string& path = {});

// A name the system would silently cut (an embedded NUL) names some other file: raises 123.
void RequireValidPathName(const std::string& path);

}  // namespace platform
