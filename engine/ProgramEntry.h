// The guard around the engine's start-up: whatever escapes it is logged and
// turned into the engine's code for an unexpected error.
#pragma once

namespace engine {

// The code an exception that ends the engine leaves with (a Windows code).
extern const int kUnexpectedErrorCode;

using StartUp = int (*)(int argc, char** argv);

// Runs startUp and returns its result; an exception is logged to the global
// log as "main() - Exception" and gives kUnexpectedErrorCode.
int RunGuarded(StartUp startUp, int argc, char** argv);

}  // namespace engine
