// The installer product codes of the sample medium's packages (built by
// media/CMakeLists.txt and named in media/mediaconfig.xml), for the tests that
// install from a copy of the medium and look into the installed-products store.
#pragma once

namespace testsupport {

inline constexpr char kStudioCode[] = "{6F1C2E0A-1B2C-4D3E-8F40-5A6B7C8D9E01}";
inline constexpr char kAnalyzerCode[] = "{6F1C2E0A-1B2C-4D3E-8F40-5A6B7C8D9E02}";
inline constexpr char kProfilerCode[] = "{6F1C2E0A-1B2C-4D3E-8F40-5A6B7C8D9E03}";
inline constexpr char kAgentCode[] = "{6F1C2E0A-1B2C-4D3E-8F40-5A6B7C8D9E04}";
inline constexpr char kDesignerCode[] = "{6F1C2E0A-1B2C-4D3E-8F40-5A6B7C8D9E05}";

}  // namespace testsupport
