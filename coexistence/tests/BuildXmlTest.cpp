// Reading a package's rule streams into one rule tree.
#include <map>
#include <string>
#include <vector>

#include "CoexistenceTestSupport.h"
#include "coexistence/RuleAttributes.h"
#include "coexistence/RuleTree.h"

namespace coexistence_test {
namespace {

using coexistence::attr;
using coexistence::BuildXML;
using coexistence::RuleNode;

// Writes the byte order mark FF FE, then each character followed by a zero byte, so "<a" becomes
// FF FE 3C 00 61 00. The zero bytes mean the stream is read whole only when its length comes from
// the record.
std::string Utf16LittleEndian(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

class BuildXmlTest : public CoexistenceTest {};

TEST_F(BuildXmlTest, EveryReadableRuleStreamIsMergedUnderOneRoot) {
  // The mark is case-sensitive, so "coexistence.lower" and "Library" are skipped. Of the six names
  // that match, "Broken" (unclosed product) and "Empty" fail to parse, which leaves four children.
  OpenPackage({
      {"CoExistence.Start", "<or id=\"start\"/>"},
      {"MyCoExistenceRules", "<product id=\"middle\"/>"},
      {"RulesCoExistence", "<component id=\"end\"/>"},
      {"coexistence.lower", "<and id=\"other case\"/>"},
      {"Broken.CoExistence", "<and><product></and>"},
      {"Empty.CoExistence", ""},
      {"Wide.CoExistence", Utf16LittleEndian("<and id=\"wide\"><product id=\"x\"/></and>")},
      {"Library", "\x7f" "ELF"},
  });
  RuleNode root = BuildXML(Session());
  ASSERT_TRUE(root);
  EXPECT_EQ(root.Name(), "and");
  EXPECT_TRUE(root.Parent().IsNull());
  // COEXRootMessage is not set, so the default message is used.
  EXPECT_EQ(attr(root, "message"), "[ProductName] can't be installed.");

  // The children come in the order the query returned the names.
  std::vector<std::string> matched;
  // The test does not fix the row order, so it rebuilds the order from the log. A "Check name: "
  // line directly followed by "Matched..." names a match, and substr(12) drops the 12-character
  // prefix.
  const std::vector<std::string> lines = LogLines();
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind("Check name: ", 0) == 0 && lines[i + 1] == "Matched... Processing...") {
      matched.push_back(lines[i].substr(12));
    }
  }
  // Six matches: the four that load, plus Broken and Empty.
  ASSERT_EQ(matched.size(), 6u) << Log();
  const std::map<std::string, std::string> loadedIds = {{"CoExistence.Start", "start"},
                                                        {"MyCoExistenceRules", "middle"},
                                                        {"RulesCoExistence", "end"},
                                                        {"Wide.CoExistence", "wide"}};
  std::vector<std::string> expectedIds;
  // Keeps the matched names in query order and maps each loaded one to its id; the two failing
  // files add nothing.
  for (const std::string& name : matched) {
    if (loadedIds.count(name)) expectedIds.push_back(loadedIds.at(name));
  }
  std::vector<std::string> ids;
  for (const RuleNode& child : root.ChildElements()) ids.push_back(attr(child, "id"));
  EXPECT_EQ(ids, expectedIds);
  EXPECT_EQ(root.SelectNodes("and/product").size(), 1u);  // the UTF-16 file whole, past its zero bytes

  EXPECT_TRUE(HasLinesInOrder(lines, {"Building XML", "Query: SELECT Name FROM Binary"}));
  EXPECT_TRUE(HasLinesInOrder(lines, {"Check name: coexistence.lower", "Doesn't match"}));
  EXPECT_TRUE(HasLinesInOrder(lines, {"Check name: Library", "Doesn't match"}));
  EXPECT_TRUE(HasLinesInOrder(lines, {"query: SELECT Data FROM Binary WHERE Name='CoExistence.Start'", "Load data:",
                                      "<or id=\"start\"/>"}));
  // The logged text of the UTF-16 stream shows up as plain UTF-8.
  EXPECT_TRUE(HasLinesInOrder(lines, {"query: SELECT Data FROM Binary WHERE Name='Wide.CoExistence'", "Load data:",
                                      "<and id=\"wide\"><product id=\"x\"/></and>"}));
  // The broken stream's text is still logged, and the failure comes after it.
  EXPECT_TRUE(HasLinesInOrder(lines, {"query: SELECT Data FROM Binary WHERE Name='Broken.CoExistence'", "Load data:",
                                      "<and><product></and>", "Can't load XML... Skip..."}));
  EXPECT_TRUE(HasLinesInOrder(lines, {"query: SELECT Data FROM Binary WHERE Name='Empty.CoExistence'", "Load data:",
                                      "Can't load XML... Skip..."}));
  // The tree is logged as it stands: the root's message as the tree holds it.
  EXPECT_TRUE(HasLinesInOrder(lines, {"Result XML:", "<and message=\"[ProductName] can't be installed.\">"
                                                     "<or id=\"start\"/><product id=\"middle\"/><component id=\"end\"/>"
                                                     "<and id=\"wide\"><product id=\"x\"/></and></and>"}));
}

TEST_F(BuildXmlTest, WithoutRuleStreamsThereIsNoTree) {
  // "Coexistence" differs from the mark in case, so no row matches and no stream is read.
  OpenPackage({{"Library", "x"}, {"Coexistence", "<and/>"}});
  EXPECT_TRUE(BuildXML(Session("CheckInstall: ")).IsNull());
  std::vector<std::string> lines;  // its own lines, without the report of the fetch that ends the rows
  for (const std::string& line : LogLines()) {
    if (line.rfind("CheckInstall: ", 0) == 0) lines.push_back(line);
  }
  // An exact sequence: after "No items matched..." nothing more is logged with this prefix.
  EXPECT_EQ(lines, (std::vector<std::string>{"CheckInstall: Building XML",
                                             "CheckInstall: Query: SELECT Name FROM Binary",
                                             "CheckInstall: Check name: Coexistence", "CheckInstall: Doesn't match",
                                             "CheckInstall: Check name: Library", "CheckInstall: Doesn't match",
                                             "CheckInstall: No items matched..."}));
}

TEST_F(BuildXmlTest, WhenNoStreamLoadsThereIsNoTree) {
  // The test expects both streams to be rejected, including the one with a DOCTYPE.
  OpenPackage({{"Broken.CoExistence", "<and>"}, {"Doctype.CoExistence", "<!DOCTYPE and><and/>"}});
  EXPECT_TRUE(BuildXML(Session()).IsNull());
  const std::vector<std::string> lines = LogLines();
  EXPECT_TRUE(HasLinesInOrder(lines, {"Can't load XML... Skip...", "Can't load XML... Skip...", "No one XML loaded..."}));
  // Nothing is logged after the failure, so there is no "Result XML:" line.
  EXPECT_EQ(lines.back(), "No one XML loaded...");
}

TEST_F(BuildXmlTest, TheRootMessageIsThePropertyAsItStands) {
  // The brackets in the property stay unformatted in the root's message.
  OpenPackage({{"Rules.CoExistence", "<and/>"}}, {{"COEXRootMessage", "[ProductName] needs [OTHER]."}});
  RuleNode root = BuildXML(Session());
  ASSERT_TRUE(root);
  EXPECT_EQ(attr(root, "message"), "[ProductName] needs [OTHER].");
}

// The name is a value of the query, never part of its text, so a quote in a
// stream's name neither breaks the query nor changes what it reads.
TEST_F(BuildXmlTest, AQuoteInAStreamNameIsReadAsAName) {
  // "It" does not contain the mark, so the single expected child must be the quoted one.
  OpenPackage({{"It's.CoExistence", "<or id=\"quoted\"/>"}, {"It", "<and id=\"other\"/>"}});
  RuleNode root = BuildXML(Session());
  ASSERT_TRUE(root);
  ASSERT_EQ(root.ChildElements().size(), 1u);
  EXPECT_EQ(attr(root.ChildElements()[0], "id"), "quoted");
}

// The names of the streams, the rule files' text, the parser's reasons and the
// tree are logged as they stand: the install log formats what it is given, and
// brackets in them must never show a property's value.
TEST_F(BuildXmlTest, StreamsAndTheTreeAreLoggedAsTheyStand) {
  const std::string rules = "<and id=\"[HIDE]\" message=\"[ProductName] needs {[HIDE]}\"/>";
  // The test expects this file to fail to load, with a "Reason: " line that names "[HIDE]"; HIDE
  // is set to "hidden value".
  OpenPackage({{"Broken.CoExistence", "<and xmlns:h=\"[HIDE]\"/>"},
               {"Rules[HIDE].CoExistence", rules}},
              {{"HIDE", "hidden value"}});
  ASSERT_TRUE(BuildXML(Session()));
  const std::vector<std::string> lines = LogLines();
  EXPECT_TRUE(HasLinesInOrder(lines, {"Check name: Broken.CoExistence", "Matched... Processing...",
                                      "Check name: Rules[HIDE].CoExistence", "Matched... Processing..."}));
  EXPECT_TRUE(HasLinesInOrder(lines, {"query: SELECT Data FROM Binary WHERE Name='Broken.CoExistence'", "Load data:",
                                      "<and xmlns:h=\"[HIDE]\"/>",
                                      "Can't load XML... Skip..."}));
  EXPECT_TRUE(HasLinesInOrder(lines, {"query: SELECT Data FROM Binary WHERE Name='Rules[HIDE].CoExistence'",
                                      "Load data:", rules, "Result XML:",
                                      "<and message=\"[ProductName] can't be installed.\">" + rules + "</and>"}));
  // Looks for a reason line that contains the literal "[HIDE]".
  bool reasonNamesTheUri = false;
  for (const std::string& line : lines) {
    if (line.rfind("Reason: ", 0) == 0 && line.find("[HIDE]") != std::string::npos) reasonNamesTheUri = true;
  }
  EXPECT_TRUE(reasonNamesTheUri) << Log();
  // The property's value appears nowhere in the log, so no line was formatted.
  EXPECT_EQ(Log().find("hidden value"), std::string::npos) << Log();
}

TEST_F(BuildXmlTest, APackageWithoutBinaryTableHasNoTree) {
  // An empty package has no Binary table, so OpenView fails and the result is null.
  OpenPackage({});
  EXPECT_TRUE(BuildXML(Session()).IsNull());
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {"Building XML", "Query: SELECT Name FROM Binary", "Can't execute query"}));
}

}  // namespace
}  // namespace coexistence_test
