// The C library's locale for the length of one test, the previous one back
// after it. A program with a graphical interface runs in the user's locale
// (Qt takes it from the environment at start), so the code it runs must give
// the same results under a locale other than "C".
#pragma once

#include <clocale>
#include <string>

namespace testsupport {

// The locales the tests run the wizard's code under; scripts/install-deps.sh
// makes them on the machine. Turkish: "I" and "i" are not each other's case.
// A single-byte locale maps bytes above 0x7f, which are parts of UTF-8 text.
inline const char* const kTurkishLocale = "tr_TR.UTF-8";
inline const char* const kSingleByteLocale = "de_DE.ISO-8859-1";

class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
    set_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  // False when the machine has no such locale; the previous one then holds.
  bool IsSet() const { return set_; }

 private:
  std::string saved_;
  bool set_ = false;
};

}  // namespace testsupport
