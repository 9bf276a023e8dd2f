// Debugger output (Windows: OutputDebugString). Here it goes to standard error
// when the variable QUENMARK_DEBUG_OUTPUT is set to a non-empty value, else it is dropped.
#pragma once
#include <string>

namespace platform {

void DebugOutput(const std::string& text);
// Tests may capture what would reach the debugger.
using DebugOutputSink = void (*)(const std::string& text, void* context);
void SetDebugOutputSink(DebugOutputSink sink, void* context);

}  // namespace platform
