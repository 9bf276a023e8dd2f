// The engine program pranzel.
#include "engine/DrovanquistCore.h"
#include "engine/ProgramEntry.h"
#include "platform/ExitStatus.h"

int main(int argc, char** argv) {
  return platform::ExitStatusOf(engine::RunGuarded(&DrovanquistCore::main, argc, argv));
}
