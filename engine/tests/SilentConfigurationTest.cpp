// The install list of the unattended run: the tools of the first product that
// suit the machine (ArchitectureFilterTest holds the filter's own cases) and
// the selection by a silent configuration file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/LogFile.h"
#include "engine/SilentConfiguration.h"
#include "tests/support/ScratchFolder.h"

namespace {

class SilentConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override { globalLog.Open((scratch / "engine.log").c_str(), 0, false); }
  std::string LogText() const { return testsupport::ReadFile(scratch / "engine.log"); }

  testsupport::ScratchFolder scratch;
  std::vector<InstallListEntry> list;
};

std::string Tool(const std::string& name, const std::string& architecture, const std::string& extra = "",
                 const std::string& type = "Install") {
  return "<Tool type=\"" + type + "\"><DisplayName>" + name + "</DisplayName><Installer>run " + name +
         "</Installer><Version>1.0</Version><InstallerProductCode>{" + name + "}</InstallerProductCode>" +
         "<Architecture>" + architecture + "</Architecture>" + extra + "</Tool>";
}

std::string Medium(const std::string& firstProductTools, const std::string& secondProductTools = "") {
  return "<M><MediaMessage>m</MediaMessage><Products><Product><CodeName>ONE</CodeName>" + firstProductTools +
         "</Product>\n<Product><CodeName>TWO</CodeName>" + secondProductTools + "</Product></Products></M>";
}

std::vector<std::string> Names(const std::vector<InstallListEntry>& list) {
  std::vector<std::string> names;
  for (const InstallListEntry& entry : list) names.push_back(entry.displayName.CStr());
  return names;
}

TEST_F(SilentConfigurationTest, TakesTheSuitableToolsOfTheFirstProductInOrder) {
  const std::string medium = Medium(Tool("A", "") + "<!-- c -->" + Tool("B", "ZR-32") + Tool("C", "ZR-32 ZR64X") +
                                        Tool("D", "ZR-64") + Tool("E", "zr-32 zr-64 zr64x"),
                                    Tool("Other", ""));
  std::vector<CountedString> leftOut;
  EXPECT_EQ(0, SilentConfiguration::ReadTools(medium.c_str(), "ZR64X", list, &leftOut));
  EXPECT_EQ((std::vector<std::string>{"A", "C", "E"}), Names(list));
  EXPECT_EQ((std::vector<CountedString>{"B", "D"}), leftOut);
  EXPECT_NE(std::string::npos, LogText().find("tool left out, not for ZR64X: D"));
  list.clear();
  EXPECT_EQ(0, SilentConfiguration::ReadTools(medium.c_str(), "ZR-32", list));
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "E"}), Names(list));
  EXPECT_NE(std::string::npos, LogText().find("CDialogHandler::ToolDisplay () ProductConfiguration:- CodeName"));
  EXPECT_NE(std::string::npos, LogText().find("CDialogHandler::ToolDisplay () Tool :- Architecture"));
}

TEST_F(SilentConfigurationTest, FillsAnEntryFromTheToolsValues) {
  const std::string medium =
      Medium("<Tool><DisplayName>T</DisplayName><Installer>setup.exe</Installer>"
             "<SilentInstaller>setup.exe /q</SilentInstaller><Version>2.0</Version><Version>2.1</Version>"
             "<InstallerProductCode>{A},{B}</InstallerProductCode><WaitObjectName>ev</WaitObjectName>"
             "<Description>ignored</Description></Tool>"
             "<Tool><DisplayName>Plain</DisplayName><Installer>plain.exe</Installer><SilentInstaller/></Tool>");
  ASSERT_EQ(0, SilentConfiguration::ReadTools(medium.c_str(), "ZR-32", list));
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(CountedString("setup.exe /q"), list[0].installer);  // SilentInstaller before Installer
  EXPECT_EQ(CountedString("2.1"), list[0].version);             // a later element replaces an earlier one
  EXPECT_EQ(CountedString("{A},{B}"), list[0].productCodes);
  EXPECT_EQ(CountedString("ev"), list[0].waitObject);
  EXPECT_FALSE(list[0].selected);
  EXPECT_EQ(CountedString("plain.exe"), list[1].installer);  // an empty SilentInstaller does not count
  EXPECT_EQ(CountedString(""), list[1].waitObject);
}

TEST_F(SilentConfigurationTest, LeavesSaveTypeToolsOut) {
  const std::string medium =
      Medium(Tool("Save1", "", "", "Save") + Tool("Save2", "", "", "save") + Tool("Save3", "", "", " SAVE\t") +
             Tool("Kept", "", "", "Saver") + Tool("Kept2", "", "", " ") + Tool("I", "") +
             // A ToolType decides over the type attribute, as on the tool screen.
             Tool("File1", "", "<ToolType> file\t</ToolType>", "Install") + Tool("File2", "", "<ToolType>File</ToolType>", "") +
             Tool("Kept3", "", "<ToolType>Install</ToolType>", "Save") + Tool("Save4", "", "<ToolType> </ToolType>", "Save"));
  std::vector<CountedString> leftOut;
  ASSERT_EQ(0, SilentConfiguration::ReadTools(medium.c_str(), "ZR-32", list, &leftOut));
  EXPECT_EQ((std::vector<std::string>{"Kept", "Kept2", "I", "Kept3"}), Names(list));
  EXPECT_EQ((std::vector<CountedString>{"Save1", "Save2", "Save3", "File1", "File2", "Save4"}), leftOut);
  EXPECT_NE(std::string::npos, LogText().find("save-type tool left out: Save1"));
}

// Processing instructions take the names of elements; only elements are tools
// and values, so none of them becomes a phantom install or empties a value.
TEST_F(SilentConfigurationTest, InstructionsAreNeitherToolsNorValues) {
  const std::string medium =
      Medium(Tool("A", "") + "<?Tool phantom?>" +
             Tool("B", "ZR-32", "<?DisplayName x?><?Installer y?><?Architecture ZR-64?><?Version 9?>"));
  ASSERT_EQ(0, SilentConfiguration::ReadTools(medium.c_str(), "ZR-32", list));
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), Names(list));
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(CountedString("run B"), list[1].installer);
  EXPECT_EQ(CountedString("1.0"), list[1].version);
}

TEST_F(SilentConfigurationTest, AMediaConfigurationItCannotUseGivesMinusOne) {
  for (const char* text : {"<M><Product>", "<M><Tool><DisplayName>x</DisplayName></Tool></M>", ""}) {
    list.clear();
    EXPECT_EQ(SilentConfiguration::kMediaConfigurationFailed, SilentConfiguration::ReadTools(text, "ZR-32", list))
        << text;
    EXPECT_TRUE(list.empty());
  }
  EXPECT_NE(std::string::npos, LogText().find("CDialogHandler::ToolDisplay () -   Exception"));
}

class SelectionTest : public SilentConfigurationTest {
 protected:
  void SetUp() override {
    SilentConfigurationTest::SetUp();
    ASSERT_EQ(0, SilentConfiguration::ReadTools(Medium(Tool("A", "") + Tool("B", "") + Tool("A", "")).c_str(),
                                                "ZR-32", list));
  }
  int Apply(const std::string& silent) { return SilentConfiguration::ApplySelection(silent.c_str(), list, &problem); }
  CountedString problem;
};

TEST_F(SelectionTest, EveryToolAtAnyDepthSelectsTheFirstEntryOfItsName) {
  ASSERT_EQ(0, Apply("<Cfg><Tools><Group><Tool><DisplayName>A</DisplayName><Installer>other A</Installer>"
                     "<Ignored>x</Ignored></Tool></Group></Tools><Tool><DisplayName>b</DisplayName></Tool></Cfg>"));
  EXPECT_TRUE(list[0].selected);
  EXPECT_EQ(CountedString("other A"), list[0].installer);
  EXPECT_FALSE(list[1].selected);  // "b" is not "B": letter case counts
  EXPECT_FALSE(list[2].selected);  // the second "A" cannot be selected
  EXPECT_EQ(CountedString("run A"), list[2].installer);
}

TEST_F(SelectionTest, AToolWithoutItsOwnCommandKeepsTheMediaConfigurations) {
  ASSERT_EQ(0, Apply("<c><Tool><DisplayName>B</DisplayName></Tool><Tool><DisplayName>A</DisplayName>"
                     "<Installer>  </Installer></Tool></c>"));
  EXPECT_TRUE(list[1].selected);
  EXPECT_EQ(CountedString("run B"), list[1].installer);
  EXPECT_TRUE(list[0].selected);
  EXPECT_EQ(CountedString("run A"), list[0].installer);
}

TEST_F(SelectionTest, InstructionsInsideAToolAreNoValues) {
  ASSERT_EQ(0, Apply("<c><Tool><DisplayName>B</DisplayName><?DisplayName A?><Installer>mine</Installer>"
                     "<?Installer x?></Tool></c>"));
  EXPECT_FALSE(list[0].selected);
  EXPECT_TRUE(list[1].selected);
  EXPECT_EQ(CountedString("mine"), list[1].installer);
}

TEST_F(SelectionTest, UnknownAndEmptyNamesSelectNothing) {
  std::vector<CountedString> unmatched;
  ASSERT_EQ(0, SilentConfiguration::ApplySelection(
                   "<c><Tool><DisplayName>Z</DisplayName><Installer>z</Installer></Tool>"
                   "<Tool><DisplayName></DisplayName><Installer>y</Installer></Tool><Tool/>"
                   "<Tool><DisplayName>A</DisplayName></Tool><Tool><DisplayName>a</DisplayName></Tool></c>",
                   list, &problem, &unmatched));
  EXPECT_TRUE(list[0].selected);
  EXPECT_FALSE(list[1].selected);
  EXPECT_FALSE(list[2].selected);
  // Only names that match no entry are reported, an empty one never.
  EXPECT_EQ((std::vector<CountedString>{"Z", "a"}), unmatched);
}

TEST_F(SelectionTest, ATextThatIsNotWellFormedIsReportedAndSelectsNothing) {
  std::string deep = "<c><Tool><DisplayName>A</DisplayName></Tool>";
  for (int i = 0; i < 100000; ++i) deep += "<d>";
  for (int i = 0; i < 100000; ++i) deep += "</d>";
  const std::string texts[] = {
      "<c><Tool><DisplayName>A</DisplayName></Tool>",
      // Entity declarations and deep nesting are refused like malformed text.
      "<!DOCTYPE c [<!ENTITY a \"A\">]><c><Tool><DisplayName>&a;</DisplayName></Tool></c>",
      deep + "</c>",
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(SilentConfiguration::kSilentFileNotWellFormed, Apply(text)) << text.substr(0, 60);
    EXPECT_GT(problem.length, 0);
    for (const InstallListEntry& entry : list) EXPECT_FALSE(entry.selected);
  }
  EXPECT_NE(std::string::npos, LogText().find("silent config file is not well-formed"));
}

TEST(SilentConfigurationBlankTest, OnlyWhiteSpaceIsBlank) {
  EXPECT_TRUE(SilentConfiguration::IsBlank(""));
  EXPECT_TRUE(SilentConfiguration::IsBlank(" \r\n\t"));
  EXPECT_FALSE(SilentConfiguration::IsBlank(" <a/>"));
}

}  // namespace
