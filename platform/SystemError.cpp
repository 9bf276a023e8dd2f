#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>
#include <map>

namespace platform {
namespace {

thread_local std::uint32_t t_lastError = 0;

}  // namespace

std::uint32_t LastError() { return t_lastError; }

void SetLastError(std::uint32_t code) { t_lastError = code; }

std::uint32_t WindowsErrorFromErrno(int error, bool creating) {
  switch (error) {
    case 0:
      return 0;
    case ENOENT:
      return creating ? kErrorPathNotFound : kErrorFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return kErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kErrorAccessDenied;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case EIO:
      return kErrorWriteFault;
    case ETXTBSY:
    case EBUSY:
      return kErrorSharingViolation;
    case EEXIST:
      return kErrorFileExists;
    case EINVAL:
      return kErrorInvalidParameter;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrorDiskFull;
    case ENAMETOOLONG:
      return kErrorFilenameExcedRange;
    case ENOTEMPTY:
      return kErrorDirNotEmpty;
    default:
      return kErrorAccessDenied;
  }
}

std::uint32_t SetLastErrorFromErrno(int error, bool creating) {
  const std::uint32_t code = WindowsErrorFromErrno(error, creating);
  SetLastError(code);
  return code;
}

bool SystemErrorText(std::uint32_t code, std::string* text) {
  static const std::map<std::uint32_t, const char*> kTexts = {
      {kErrorFileNotFound, "The system cannot find the file specified."},
      {kErrorPathNotFound, "The system cannot find the path specified."},
      {kErrorTooManyOpenFiles, "The system cannot open the file."},
      {kErrorAccessDenied, "Access is denied."},
      {kErrorNotEnoughMemory, "Not enough memory resources are available to process this command."},
      {kErrorWriteFault, "The system cannot write to the specified device."},
      {kErrorReadFault, "The system cannot read from the specified device."},
      {kErrorSharingViolation, "The process cannot access the file because it is being used by another process."},
      {kErrorFileExists, "The file exists."},
      {kErrorInvalidParameter, "The parameter is incorrect."},
      {kErrorDiskFull, "There is not enough space on the disk."},
      {kErrorInvalidName, "The filename, directory name, or volume label syntax is incorrect."},
      {kErrorDirNotEmpty, "The directory is not empty."},
      {kErrorAlreadyExists, "Cannot create a file when that file already exists."},
      {kErrorFilenameExcedRange, "The filename or extension is too long."},
      {kErrorDirectory, "The directory name is invalid."},
  };
  const auto found = kTexts.find(code);
  if (found == kTexts.end()) return false;
  *text = std::string(found->second) + "\r\n";
  return true;
}

std::string PathErrorText(const std::string& what, const std::string& path, int code) {
  return what + " " + path + ": " + std::strerror(code);
}

}  // namespace platform
