// The last error of a failed file call, as a Windows error code, and the
// system's message text for such a code (the stand-ins for GetLastError and
// FormatMessage with the system as source). The platform's file services set
// the code when they fail; it is kept per thread, as the system keeps it.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>

namespace platform {

// Windows error codes of file calls.
enum : std::uint32_t {
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorTooManyOpenFiles = 4,
  kErrorAccessDenied = 5,
  kErrorNotEnoughMemory = 8,
  kErrorWriteFault = 29,
  kErrorReadFault = 30,
  kErrorSharingViolation = 32,
  kErrorFileExists = 80,
  kErrorInvalidParameter = 87,
  kErrorDiskFull = 112,
  kErrorInvalidName = 123,
  kErrorDirNotEmpty = 145,
  kErrorAlreadyExists = 183,
  kErrorFilenameExcedRange = 206,
  kErrorDirectory = 267,
};

// The code of the last failed platform file call of this thread (0 when none
// failed since the code was last set).
std::uint32_t LastError();
void SetLastError(std::uint32_t code);

// The Windows code for a POSIX errno value. creating: the call was making a
// new entry, so a missing entry means a missing folder (3), not a missing file (2).
std::uint32_t WindowsErrorFromErrno(int error, bool creating = false);
// Sets the last error from errno (as WindowsErrorFromErrno) and returns it.
std::uint32_t SetLastErrorFromErrno(int error, bool creating = false);

// The system's text for a file-call code, with its trailing "\r\n" as the
// system writes it; false when the system has no text for the code.
bool SystemErrorText(std::uint32_t code, std::string* text);

// The one form of the layer's error texts for a failed operation on a path:
// "<what> <path>: <the system's text for code>", such as
// "cannot open x: No such file or directory".
std::string PathErrorText(const std::string& what, const std::string& path, int code = errno);

}  // namespace platform
