#include "DebugOutput.h"

#include <cstdio>

#include "Environment.h"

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
  if (GetEnvOr("QUENMARK_DEBUG_OUTPUT").empty()) return;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

bool DebugOutputListened() { return g_sink != nullptr || !GetEnvOr("QUENMARK_DEBUG_OUTPUT").empty(); }

void SetDebugOutputSink(DebugOutputSink sink, void* context) {
  g_sink = sink;
  g_context = context;
}

}  // namespace platform
