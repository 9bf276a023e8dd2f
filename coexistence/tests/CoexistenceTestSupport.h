// Support for the coexistence tests: a machine of the test's own with
// installed products and component clients, a package with rule streams in
// its Binary table, a session on it, and the session's properties and log.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "coexistence/RuleDocument.h"
#include "coexistence/RuleNode.h"
#include "lib/msistd.h"
#include "platform/installer/InstalledStore.h"
#include "platform/installer/tests/InstallerTestSupport.h"

namespace coexistence_test {

// Product and component codes of the fixtures.
inline const std::string kPackageCode = "{0C0E0000-0000-4000-8000-000000000001}";
inline const std::string kProductA = "{0C0E0000-0000-4000-8000-00000000000A}";
inline const std::string kProductB = "{0C0E0000-0000-4000-8000-00000000000B}";
inline const std::string kProductC = "{0C0E0000-0000-4000-8000-00000000000C}";
inline const std::string kProductD = "{0C0E0000-0000-4000-8000-00000000000D}";
inline const std::string kComponent = "{0C0E0000-0000-4000-8000-0000000000C1}";

// The product code numbered n (0 to 99) of a series of fixture products.
inline std::string NumberedCode(int series, int n) {
  char text[64];
  std::snprintf(text, sizeof text, "{0C0E0000-0000-4000-8000-000000000%d%02d}", series, n);
  return text;
}

// A code with its letters in lower case: the same product to the installer.
inline std::string LowerCaseCode(std::string code) {
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return code;
}

// A product rule of a rule file: relation and code, then any further
// attributes as written (each with its leading blank).
inline std::string ProductRule(const std::string& relation, const std::string& code, const std::string& extra = "") {
  return "<product relation=\"" + relation + "\" id=\"" + code + "\"" + extra + "/>";
}

using Properties = std::vector<std::pair<std::string, std::string>>;
using Streams = std::vector<std::pair<std::string, std::string>>;

class CoexistenceTest : public installer_test::InstallerTest {
 protected:
  void TearDown() override {
    Reset();
    InstallerTest::TearDown();
  }

  // Closes the session and removes the fixtures' products, for the next case of a table.
  void Reset() {
    msistd::SetInstallHandle(0);
    if (session_ != 0) {
      EXPECT_EQ(MsiCloseHandle(session_), 0u);
    }
    session_ = 0;
    for (const std::string& code : {kProductA, kProductB, kProductC, kProductD}) {
      installer::InstalledStore().RemoveProduct(code);
    }
  }

  // Registers a product as installed.
  void Install(const std::string& code, const std::string& name, const std::string& version,
               const std::string& location = "") {
    installer::ProductProperties properties;
    properties[installer::kProductName] = name;
    properties[installer::kVersionString] = version;
    if (!location.empty()) properties[installer::kInstallLocation] = location;
    ASSERT_EQ(installer::InstalledStore().RegisterProduct(code, properties), installer::StoreResult::Ok);
  }

  // Registers an installed product as a client of a component.
  void AddClient(const std::string& component, const std::string& product, const std::string& keyPath) {
    ASSERT_EQ(installer::InstalledStore().RegisterComponentClient(component, product, keyPath),
              installer::StoreResult::Ok);
  }

  // Builds a package with these Binary streams (rows in name order) and
  // properties (ProductCode, ProductName and ProductVersion unless given).
  std::string BuildPackage(const Streams& streams, Properties properties = {},
                           const std::string& fileName = "package.msi") {
    installer_test::PackageBuilder builder(Folder());
    auto has = [&](const std::string& name) {
      for (const auto& property : properties) {
        if (property.first == name) return true;
      }
      return false;
    };
    if (!has("ProductCode")) properties.emplace_back("ProductCode", kPackageCode);
    if (!has("ProductName")) properties.emplace_back("ProductName", "Quenmark Suite");
    if (!has("ProductVersion")) properties.emplace_back("ProductVersion", "6.0");
    builder.AddProperties(properties);
    for (const auto& stream : streams) builder.AddBinary(stream.first, stream.second);
    return builder.Build(fileName);
  }

  // The builder of a product package whose custom actions run from this
  // library (Binary "tandrel"), with the rule file "Product.CoExistence" unless
  // rules is "". Its Property table holds the product's code, name and
  // version, then extra; the caller adds the tables of its actions.
  installer_test::PackageBuilder TandrelPackage(const std::string& code, const std::string& name,
                                                const std::string& version, const std::string& rules,
                                                const Properties& extra = {}) const {
    installer_test::PackageBuilder builder(Folder());
    Properties properties = {{"ProductCode", code}, {"ProductName", name}, {"ProductVersion", version}};
    properties.insert(properties.end(), extra.begin(), extra.end());
    builder.AddProperties(properties);
    builder.AddBinary("tandrel", installer_test::ReadFile(TANDREL_LIBRARY));
    if (!rules.empty()) builder.AddBinary("Product.CoExistence", rules);
    return builder;
  }

  // A session on a new package; closed by the fixture.
  MSIHANDLE OpenPackage(const Streams& streams, const Properties& properties = {}) {
    const std::string package = BuildPackage(streams, properties);
    EXPECT_EQ(MsiOpenPackageA(package.c_str(), &session_), 0u);
    msistd::SetInstallHandle(session_);  // failed installer calls are reported into its log
    return session_;
  }

  msistd::CSession Session(const std::string& prefix = "") const {
    msistd::CSession session(session_);
    session.SetLogPrefix(prefix);
    return session;
  }

  std::string Property(const std::string& name) const {
    return msistd::CSession(session_).Property(name).Value();
  }
  void SetProperty(const std::string& name, const std::string& value) const {
    msistd::CSession(session_).Property(name).Value(value);
  }

  // Whether the machine of the test has the product installed.
  static bool IsInstalled(const std::string& code) {
    installer::InstalledProduct product;
    return installer::InstalledStore().FindProduct(code, &product) == installer::StoreResult::Ok;
  }

  std::string Log() const { return InstallLog(session_); }
  // The log's lines in order.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::string log = Log();
    std::size_t start = 0;
    for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(log.substr(start, end - start));
    }
    if (start < log.size()) lines.push_back(log.substr(start));
    return lines;
  }

  MSIHANDLE session_ = 0;
};

// A rule tree parsed from text; the handle keeps the document alive.
inline coexistence::RuleNode ParseTree(const std::string& xml) {
  std::string problem;
  auto document = coexistence::RuleDocument::Parse(xml.data(), xml.size(), &problem);
  EXPECT_TRUE(document) << problem;
  return document ? document->DocumentElement() : coexistence::RuleNode();
}

// Whether the lines hold these lines in this order (others may come between).
inline ::testing::AssertionResult HasLinesInOrder(const std::vector<std::string>& lines,
                                                  const std::vector<std::string>& expected) {
  std::size_t next = 0;
  for (const std::string& line : lines) {
    if (next < expected.size() && line == expected[next]) ++next;
  }
  if (next == expected.size()) return ::testing::AssertionSuccess();
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return ::testing::AssertionFailure() << "missing line \"" << expected[next] << "\" (in order) in:\n" << all;
}

}  // namespace coexistence_test
