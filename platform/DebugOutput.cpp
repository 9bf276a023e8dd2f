#include "DebugOutput.h"

#include <cstdio>
#include <cstdlib>

#include "Console.h"

namespace platform {
namespace {
DebugOutputSink g_sink = nullptr;
void* g_context = nullptr;
}  // namespace

void DebugOutput(const std::string& text) {
  if (g_sink != nullptr) {
    g_sink(text, g_context);
    return;
  }
  if (DebugOutputOnConsole()) ConsoleWriteTo(stderr, text);
}

// Asked for every log line, so it reads the variable without making a copy.
bool DebugOutputOnConsole() {
  const char* setting = std::getenv("QUENMARK_DEBUG_OUTPUT");
  return setting != nullptr && *setting != '\0';
}

bool DebugOutputListened() { return g_sink != nullptr || DebugOutputOnConsole(); }

void SetDebugOutputSink(DebugOutputSink sink, void* context) {
  g_sink = sink;
  g_context = context;
}

}  // namespace platform
