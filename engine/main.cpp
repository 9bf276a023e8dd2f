// The engine program pranzel.
#include "common/ChannelPortal.h"
#include "engine/DrovanquistCore.h"
#include "engine/ProgramEntry.h"
#include "platform/Console.h"
#include "platform/Process.h"

namespace {
// Before the static objects are made: the channel's portal writes its log as
// it is made. That log, below the working folder, is the wizard's: the
// engine's first lines are added to it, never moving it aside.
[[gnu::constructor(101)]] void PrepareTheStartLogFromTheStart() {
  platform::FailWritesPastTheFileSizeLimit();
  ChannelPortal::AddStartLinesToEarlierLog();
}
}  // namespace

int main(int argc, char** argv) {
  platform::KeepStandardStreamsOpen();
  // Negative codes leave as their low 8 bits; a parent that started the engine
  // through the platform layer receives the full code.
  platform::ExitProcessWithCode(engine::RunGuarded(&DrovanquistCore::main, argc, argv));
}
