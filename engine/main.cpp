// The engine program pranzel.
#include "engine/DrovanquistCore.h"
#include "engine/ProgramEntry.h"
#include "platform/Console.h"
#include "platform/Process.h"

int main(int argc, char** argv) {
  platform::KeepStandardStreamsOpen();
  platform::FailWritesPastTheFileSizeLimit();
  // Negative codes leave as their low 8 bits; a parent that started the engine
  // through the platform layer receives the full code.
  platform::ExitProcessWithCode(engine::RunGuarded(&DrovanquistCore::main, argc, argv));
}
