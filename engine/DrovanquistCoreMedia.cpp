// The engine object's reading of the media configuration and the installed
// state of products and tools.
#include "engine/DrovanquistCore.h"
#include "engine/InstalledInfoTag.h"
#include "engine/MediaConfigReader.h"

int DrovanquistCore::readMediaconfigFile() {
  const auto lookup = [this](const CountedString& name, const CountedString& productCodes,
                             const CountedString& expectedVersion, CountedString& out) {
    return getInstalledInfoTag(name, productCodes, expectedVersion, out);
  };
  return MediaConfigReader::Read(kMediaConfigPath, lookup,
                                 {mediaConfigText, productList, mediaMessage, finishMessagePath});
}

int DrovanquistCore::getInstalledInfoTag(CountedString /*name*/, CountedString productCodes,
                                         CountedString expectedVersion, CountedString& out) {
  const auto check = [this](const CountedString& productCode, const CountedString& expected,
                            CountedString& installedVersion) {
    return installHandler.checkInstalledVersion(productCode, expected, installedVersion);
  };
  return InstalledInfoTag::Build(check, productCodes, expectedVersion, out);
}
