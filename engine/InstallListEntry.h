// One candidate install of the unattended run: a tool of the first product of
// the media configuration that suits the machine.
#pragma once

#include "common/CountedString.h"

struct InstallListEntry {
  CountedString displayName;  // the tool's DisplayName
  CountedString installer;    // SilentInstaller, else Installer; the silent file may replace it
  CountedString productCodes; // InstallerProductCode (codes separated by ",")
  CountedString version;      // Version
  CountedString waitObject;   // WaitObjectName
  bool selected = false;      // named by the silent configuration file
};
