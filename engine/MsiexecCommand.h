// MsiexecCommand: the rewrite of an installer command that starts the
// installer service's program. Such a command names its package relative to
// the media root, the folder above the engine's folder (msiexec /qn /i
// ..\products\x.msi); the rewrite makes that path absolute and quotes it, so
// that the program, started from anywhere, finds the package.
#pragma once

#include "common/CountedString.h"

class MsiexecCommand {
 public:
  // True when the first seven characters are "msiexec", letter case not regarded.
  static bool IsMsiexec(const CountedString& command);

  // The media root: the media directory with its ".." resolved (the media
  // directory E:\setup\bin\..\ gives E:\setup); when the media directory is
  // ".." alone (the engine was started without a directory part), the folder
  // above the running program's folder. programPath is the running program's
  // full path.
  static CountedString MediaRoot(const CountedString& mediaDirectory, const CountedString& programPath);

  // "Msiexec" and the command's arguments; the package after "/i" or
  // "/package" (letter case not regarded) is made absolute and quoted: a
  // leading ".." stands for the media root, another relative path is taken
  // from the current directory. Every other argument stays as it was (quoted
  // only when it needs it), switches after the package included.
  static CountedString Rewrite(const CountedString& command, const CountedString& mediaRoot);
};
