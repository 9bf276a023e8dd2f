// Debugger output (Windows: OutputDebugString). Here it goes to standard error
// when the variable QUENMARK_DEBUG_OUTPUT is set to a non-empty value, else it is dropped.
#pragma once
#include <string>

namespace platform {

void DebugOutput(const std::string& text);
// True when debugger output goes anywhere (a sink or the variable), so a caller
// can skip preparing a text that would be dropped.
bool DebugOutputListened();
// True when the debug setting (QUENMARK_DEBUG_OUTPUT) is on, so that debugger
// output without a sink goes to standard error.
bool DebugOutputOnConsole();
// Tests may capture what would reach the debugger.
using DebugOutputSink = void (*)(const std::string& text, void* context);
void SetDebugOutputSink(DebugOutputSink sink, void* context);

}  // namespace platform
