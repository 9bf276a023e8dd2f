/*
 * Returns fixed version, build time, platform and builder texts; the builder name falls back when
 * QUENMARK_BUILDER is undefined.
 */
#include "engine/EngineVersion.h"

#ifndef QUENMARK_BUILDER
#define QUENMARK_BUILDER "unknown builder"
#endif

namespace engineversion {

const char* VersionText() { return "1.4.0 $Name:  $ Built: " __DATE__ " " __TIME__; }

const char* BuildTimeStamp() { return __DATE__ " " __TIME__; }

const char* BuildPlatform() { return "ZR-32"; }

const char* BuilderName() { return QUENMARK_BUILDER; }

}  // namespace engineversion
