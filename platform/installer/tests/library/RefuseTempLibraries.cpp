// An audit library (LD_AUDIT) for the tests: the dynamic loader asks it before
// it opens any library, and it refuses every library file named "msica-*",
// as a temporary folder on a file system mounted "noexec" refuses to map it
// to run. A test that starts a host with it needs no such mount.
#include <link.h>

#include <cstdint>
#include <cstring>

extern "C" {

__attribute__((visibility("default"))) unsigned int la_version(unsigned int) { return LAV_CURRENT; }

__attribute__((visibility("default"))) char* la_objsearch(const char* name, std::uintptr_t*, unsigned int flag) {
  if (flag == LA_SER_ORIG && std::strstr(name, "/msica-") != nullptr) return nullptr;
  return const_cast<char*>(name);
}

}  // extern "C"
