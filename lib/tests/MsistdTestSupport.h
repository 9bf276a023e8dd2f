// Support for the wrapper's tests, in either text width: a private machine and
// a package session from the runtime's test support, the debugger output
// captured, and texts turned between the build's width and UTF-8.
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "lib/msistd.h"
#include "platform/DebugOutput.h"
#include "platform/installer/tests/InstallerTestSupport.h"

namespace msistd_test {

// A text of the build's width from UTF-8, and back.
inline msistd::string T(const std::string& utf8) { return msistd::FromUtf8(utf8); }
inline std::string U(const msistd::string& text) { return msistd::ToUtf8(text); }

// The file part of a report line of msistd_w and msistd_a, up to the line number.
inline const std::string kFileCall = ", file:.\\sources\\stdInstallLib.cpp, line:";

class MsistdTest : public installer_test::InstallerTest {
 protected:
  void SetUp() override {
    // The base points TEMP into its own folder and removes that folder at the
    // end; the variable is put back so the next test in this process starts clean.
    const char* temp = std::getenv("TEMP");
    hadTemp_ = temp != nullptr;
    if (hadTemp_) savedTemp_ = temp;
    InstallerTest::SetUp();
    msistd::SetInstallHandle(0);
    platform::SetDebugOutputSink(
        [](const std::string& text, void* context) { static_cast<MsistdTest*>(context)->debug_.push_back(text); },
        this);
  }

  void TearDown() override {
    platform::SetDebugOutputSink(nullptr, nullptr);
    msistd::SetInstallHandle(0);
    if (session_ != 0) {
      EXPECT_EQ(MsiCloseHandle(session_), ERROR_SUCCESS);
    }
    InstallerTest::TearDown();
    if (hadTemp_) {
      setenv("TEMP", savedTemp_.c_str(), 1);
    } else {
      unsetenv("TEMP");
    }
  }

  // A session on a package whose Property table holds properties (plus
  // ProductCode); the fixture closes it at the end.
  // With binaries, its Binary table holds them (name and bytes).
  MSIHANDLE OpenSession(const std::vector<std::pair<std::string, std::string>>& properties = {},
                        const std::map<std::string, std::string>& binaries = {}) {
    installer_test::PackageBuilder builder(Folder());
    auto all = properties;
    all.emplace_back("ProductCode", "{3C1D2E4F-0008-4A5B-8C9D-0E1F2A3B4C5D}");
    builder.AddProperties(all);
    for (const auto& [name, bytes] : binaries) builder.AddBinary(name, bytes);
    const std::string package = builder.Build("session.msi");
    EXPECT_EQ(MsiOpenPackageA(package.c_str(), &session_), ERROR_SUCCESS);
    return session_;
  }

  std::string InstallLogText() const { return InstallLog(session_); }

  // Everything the debugger received, in one text, and piece by piece.
  std::string DebugText() const {
    std::string all;
    for (const std::string& piece : debug_) all += piece;
    return all;
  }
  const std::vector<std::string>& DebugPieces() const { return debug_; }
  void ClearDebug() { debug_.clear(); }

  static bool IsOpen(MSIHANDLE handle) { return MsiRecordGetFieldCount(handle) != UINT(-1); }

  MSIHANDLE session_ = 0;

 private:
  std::vector<std::string> debug_;
  bool hadTemp_ = false;
  std::string savedTemp_;
};

}  // namespace msistd_test
