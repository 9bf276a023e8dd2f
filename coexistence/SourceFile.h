// The library's own source as the Windows builds name it in error reports.
#pragma once

namespace coexistence {

constexpr const char* kSourceFileText = ".\\sources\\tandrel.cpp";

}  // namespace coexistence
