// The engine's build constants, printed by the version and build-version options.
#pragma once

namespace engineversion {

// "1.4.0 $Name:  $ Built: " followed by the build's date and time.
const char* VersionText();
// The build's date and time in the compiler's form, e.g. "Jul 30 2007 21:18:25".
const char* BuildTimeStamp();
const char* BuildPlatform();
const char* BuilderName();

}  // namespace engineversion
