#include "ProductVersion.h"

#include <cstdlib>

namespace installer {

ProductVersion ProductVersion::Parse(const std::string& text) {
  ProductVersion version;
  unsigned long* fields[] = {&version.major, &version.minor, &version.build};
  const char* cursor = text.c_str();
  for (unsigned long* field : fields) {
    char* end = nullptr;
    *field = std::strtoul(cursor, &end, 10);
    if (end == cursor) *field = 0;
    if (*end != '.') break;
    cursor = end + 1;
  }
  return version;
}

unsigned long ProductVersion::Packed() const {
  return ((major & 0xFFul) << 24) | ((minor & 0xFFul) << 16) | (build & 0xFFFFul);
}

}  // namespace installer
