#include "platform/UniqueTempFile.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/ExclusiveCreate.h"
#include "platform/FileSystem.h"
#include "platform/SystemError.h"

namespace platform {
namespace {

constexpr unsigned kNameCount = 0x10000;  // four hexadecimal digits

// The next number of this process. It starts at a random place so that
// processes working in one folder rarely try the same names first.
unsigned NextNumber() {
  static std::atomic<unsigned> counter{std::random_device{}()};
  return counter.fetch_add(1) % kNameCount;
}

// The first three characters of a UTF-8 text, never a part of one.
std::string FirstThreeCharacters(const std::string& text) {
  std::size_t end = 0;
  for (int characters = 0; characters < 3 && end < text.size(); ++characters) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) ++end;
  }
  return text.substr(0, end);
}

std::string NameFor(const std::string& folder, const std::string& prefix, unsigned number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04X", number);
  return JoinPath(folder, FirstThreeCharacters(prefix) + digits + ".tmp");
}

}  // namespace

bool CreateUniqueTempFile(const std::string& folder, const std::string& prefix, std::string* name) {
  const std::string native = NativePath(folder);
  if (!IsDirectory(native)) {
    SetLastError(PathExists(native) ? kErrorDirectory : kErrorPathNotFound);
    return false;
  }
  std::string candidate;
  const int fd = CreateUnderFreeName([&](unsigned) { return NameFor(native, prefix, NextNumber()); }, kNameCount,
                                     0600, &candidate);
  if (fd >= 0) {
    ::close(fd);
    *name = candidate;
    return true;
  }
  if (errno != EEXIST) {
    SetLastErrorFromErrno(errno, true);
    return false;
  }
  SetLastError(kErrorFileExists);
  return false;
}

}  // namespace platform
