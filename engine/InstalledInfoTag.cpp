/*
 * Walks the comma-separated product codes through the given version check and stops at the first
 * code whose result is not 3. That code's trimmed installed version becomes an InstalledInfo
 * element appended to out.
 */
#include "engine/InstalledInfoTag.h"

#include "common/LogFile.h"
#include "common/TokenWalker.h"
#include "engine/UiMessageText.h"

namespace {

constexpr int kNotInstalled = 3;

}  // namespace

int InstalledInfoTag::Build(const VersionCheck& check, const CountedString& productCodes,
                            const CountedString& expectedVersion, CountedString& out) {
  try {
    int result = kNotInstalled;
    CountedString found;
    CountedString code;
    // A product may be installed under any of its codes; the first one found counts.
    TokenWalker codes(productCodes, ",");
    while (found.length == 0 && codes.Next(code)) {
      // With no check set, every code counts as not installed, so the walk ends with result 3 and
      // out emptied.
      result = check ? check(code, expectedVersion, found) : kNotInstalled;
      found = found.Trimmed();
      globalLog.WriteLine("\r\nDrovanquistCore::getInstalledInfoTag(): checkInstalledVersion result = " +
                              CountedString(result) + ":" + code + ":" + found,
                          true);
      if (result != kNotInstalled) break;
    }
    found = found.Trimmed();
    // A check that answers 0, 1 or 2 but leaves the version blank still empties out, and its
    // answer is returned.
    if (result != kNotInstalled && found.length > 0) {
      out += UiMessageText::InstalledInfoElement(found);
      globalLog.WriteLine("DrovanquistCore::getInstalledInfoTag() - \r\n" + out, true);
      return 1;
    }
    out = CountedString();
    return result;
  } catch (...) {
    globalLog.WriteLine("DrovanquistCore::getInstalledInfoTag() - Exception:\r\n" + out, true);
    return -1;
  }
}
