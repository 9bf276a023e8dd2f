// Rule evaluation against an installed-products store: product and component
// rules, groups, version ranges, the package's own product and the key error
// node.
#include <cctype>
#include <string>
#include <vector>

#include "CoexistenceTestSupport.h"
#include "coexistence/ComponentClients.h"
#include "coexistence/RuleAttributes.h"
#include "coexistence/RuleEvaluation.h"

namespace coexistence_test {
namespace {

using coexistence::attr;
using coexistence::RuleNode;

// Every element of the tree in document order as name=result ("-" without one).
std::string Results(const RuleNode& tree) {
  // Builds the text one element at a time, so an element's place in the string follows its place
  // in the tree.
  std::string text;
  // "descendant-or-self::*" takes the root element itself and then every element below it in
  // document order, so "<and><product/></and>" after evaluation reads "and=true product=true".
  for (const RuleNode& node : tree.SelectNodes("descendant-or-self::*")) {
    // The separator goes only between entries, so the string has no leading or trailing space and
    // a lone root reads "and=true".
    if (!text.empty()) text += " ";
    const std::string result = attr(node, "result");
    // A missing "result" and an empty one both print as "-", which sets apart an element the
    // evaluation left unmarked (an unknown element, or a client product added below a component)
    // from one it marked "false".
    text += node.Name() + "=" + (result.empty() ? "-" : result);
  }
  return text;
}

// Product A 5.0 and B 6.0 are installed, both clients of the component; C is not.
class RuleEvaluationTest : public CoexistenceTest {
 protected:
  // Fills the store before each test: two installed products sharing one component, and an open
  // package whose properties the rule texts can refer to.
  void SetUp() override {
    CoexistenceTest::SetUp();
    // A is installed at 5.0 and B at 6.0, while C is never installed, so "depend" on C fails and
    // "incompatible" with C holds.
    Install(kProductA, "Product A", "5.0", "/opt/a/");
    Install(kProductB, "Product B", "6.0", "/opt/b/");
    // Both installed products are clients of the component, each with a key path under its own
    // folder; GetComponentClients later copies these key paths into the product nodes it adds.
    AddClient(kComponent, kProductA, "/opt/a/shared.so");
    AddClient(kComponent, kProductB, "/opt/b/shared.so");
    // ProductVersion is 6.0, so a bound written "[ProductVersion]" formats to 6.0: a minver of it
    // leaves out A at 5.0 and keeps B at 6.0.
    OpenPackage({}, {{"ProductVersion", "6.0"}});
  }

  // The rules with "A", "B", "C" and "K" standing for the codes.
  static std::string Rules(std::string xml) {
    // The letters are matched with their quotes, so only attribute values that are exactly "A",
    // "B", "C" or "K" change, never the letters inside element names such as "and" or words such
    // as "Product".
    const std::vector<std::pair<std::string, std::string>> codes = {
        {"\"A\"", "\"" + kProductA + "\""}, {"\"B\"", "\"" + kProductB + "\""},
        {"\"C\"", "\"" + kProductC + "\""}, {"\"K\"", "\"" + kComponent + "\""}};
    for (const auto& code : codes) {
      // Every occurrence is replaced; the next search starts one character past the start of the
      // last replacement, so a rule file with several "A" values gets all of them.
      for (std::size_t at = xml.find(code.first); at != std::string::npos; at = xml.find(code.first, at + 1)) {
        xml.replace(at, code.first.size(), code.second);
      }
    }
    return xml;
  }
};

// One evaluation case: "holds" is what Evaluate returns for the whole tree, and "results" is the
// Results() string read from the tree afterwards.
struct EvaluationCase {
  const char* label;
  const char* rules;
  bool holds;
  const char* results;
};

// Each case runs on a fresh tree against the same store: A 5.0 and B 6.0 installed and clients of
// K, C absent, ProductVersion 6.0.
TEST_F(RuleEvaluationTest, RulesHoldAsTheInstalledProductsSay) {
  const std::vector<EvaluationCase> cases = {
      {"depend on an installed product", "<and><product id=\"A\" relation=\"depend\"/></and>", true,
       "and=true product=true"},
      {"depend on a product not installed", "<and><product id=\"C\" relation=\"depend\"/></and>", false,
       "and=false product=false"},
      {"optional depend", "<and><product id=\"C\" relation=\"depend\" optional=\"true\"/></and>", true,
       "and=true product=true"},
      {"forced false", "<and><product id=\"A\" relation=\"depend\" forcefalse=\"true\"/></and>", false,
       "and=false product=false"},
      {"depend below the range", "<and><product id=\"A\" relation=\"depend\" minver=\"5.1\"/></and>", false,
       "and=false product=false"},
      {"depend at the inclusive upper bound", "<and><product id=\"A\" relation=\"depend\" maxver=\"5.0.0\"/></and>",
       true, "and=true product=true"},
      {"incompatible and installed", "<and><product id=\"A\" relation=\"incompatible\"/></and>", false,
       "and=false product=false"},
      {"incompatible but removable", "<and><product id=\"A\" relation=\"incompatible\" remove=\"ask\"/></and>", true,
       "and=true product=true"},
      // Any remove value allows removing, also one that neither list takes.
      {"incompatible with another remove value",
       "<and><product id=\"A\" relation=\"incompatible\" remove=\"yes\"/></and>", true, "and=true product=true"},
      {"incompatible outside the range", "<and><product id=\"A\" relation=\"incompatible\" maxver=\"4.9\"/></and>",
       true, "and=true product=true"},
      {"incompatible and absent", "<and><product id=\"C\" relation=\"incompatible\"/></and>", true,
       "and=true product=true"},
      // "optional" and "forcefalse" speak only to "depend" rules.
      {"optional does not excuse an incompatible product",
       "<and><product id=\"A\" relation=\"incompatible\" optional=\"true\"/></and>", false,
       "and=false product=false"},
      {"forcefalse does not touch an incompatible rule",
       "<and><product id=\"C\" relation=\"incompatible\" forcefalse=\"true\"/></and>", true,
       "and=true product=true"},
      {"range from a property", "<and><product id=\"B\" relation=\"incompatible\" minver=\"[ProductVersion]\"/></and>",
       false, "and=false product=false"},
      {"upgrade reaching evaluation is a strange relation", "<and><product id=\"A\" relation=\"upgrade\"/></and>",
       true, "and=true product=-"},
      {"component with two clients", "<and><component id=\"K\" relation=\"depend\"/></and>", true,
       "and=true component=true product=- product=-"},
      {"component clients out of range", "<and><component id=\"K\" relation=\"depend\" minver=\"7\"/></and>", false,
       "and=false component=false"},
      {"incompatible component", "<and><component id=\"K\" relation=\"incompatible\"/></and>", false,
       "and=false component=false product=- product=-"},
      {"incompatible component without clients in range",
       "<and><component id=\"K\" relation=\"incompatible\" maxver=\"4\"/></and>", true, "and=true component=true"},
      {"removable component", "<and><component id=\"K\" relation=\"incompatible\" remove=\"silent\"/></and>", true,
       "and=true component=true product=- product=-"},
      {"a component rule is never forced to fail",
       "<and><component id=\"K\" relation=\"depend\" forcefalse=\"true\"/></and>", true,
       "and=true component=true product=- product=-"},
      {"a client written in the rule file counts like a found one",
       "<and><component id=\"{0C0E0000-0000-4000-8000-0000000000FF}\" relation=\"depend\"><product id=\"C\"/>"
       "</component></and>",
       true, "and=true component=true product=-"},
      {"nested groups evaluate every child",
       "<and><or><product id=\"A\" relation=\"depend\"/><product id=\"C\" relation=\"depend\"/></or>"
       "<and><product id=\"B\" relation=\"incompatible\"/><unknown/></and></and>",
       false, "and=false or=true product=true product=false and=false product=false unknown=-"},
      {"empty groups", "<and><or/><and/></and>", false, "and=false or=false and=true"},
      {"rules in a namespace take no part", "<and><product xmlns=\"urn:x\" id=\"C\" relation=\"depend\"/></and>",
       true, "and=true product=-"},
      {"a client in a namespace is no client",
       "<and><component id=\"K\" relation=\"depend\" minver=\"7\"><product xmlns=\"urn:x\" id=\"C\"/></component>"
       "</and>",
       false, "and=false component=false product=-"},
      {"an incompatible client in a namespace blocks nothing",
       "<and xmlns:x=\"urn:x\"><component id=\"K\" relation=\"incompatible\" maxver=\"4\"><x:product id=\"A\"/>"
       "</component></and>",
       true, "and=true component=true product=-"},
      // "x:remove" is not the rule's remove: the product still blocks.
      {"a remove in a namespace allows nothing",
       "<and xmlns:x=\"urn:x\"><product id=\"A\" relation=\"incompatible\" x:remove=\"ask\"/></and>", false,
       "and=false product=false"},
  };
  for (const EvaluationCase& c : cases) {
    SCOPED_TRACE(c.label);
    RuleNode tree = ParseTree(Rules(c.rules));
    // Component rules are decided from the client products that GetComponentClients adds as
    // children, so it runs before Evaluate; the results show the children it added, two for K in
    // range and none when minver 7 leaves both clients out.
    for (RuleNode component : tree.SelectNodes("//component[@id]")) {
      coexistence::GetComponentClients(Session(), component);
    }
    // Evaluate returns the verdict of the root and also writes "result" attributes on the elements
    // it decides, which Results() then reads back.
    EXPECT_EQ(coexistence::Evaluate(Session(), tree), c.holds);
    // Added client products carry no result and print as "-": the component's own result is the
    // decision, and an unknown element or a namespaced rule stays unmarked too.
    EXPECT_EQ(Results(tree), c.results);
  }
}

// Each check adds its own name after the session's prefix, so a range check inside a product check
// logs under "CheckInstall: CheckProduct: CheckVersionRange: ".
TEST_F(RuleEvaluationTest, LinesCarryTheChainOfPrefixes) {
  // minver formats to 6.0 while A is at 5.0, so the depend rule fails and the whole tree is false.
  RuleNode tree = ParseTree(Rules("<and><product id=\"A\" relation=\"depend\" minver=\"[ProductVersion]\"/></and>"));
  EXPECT_FALSE(coexistence::Evaluate(Session("CheckInstall: "), tree));
  // The range line shows the bound already formatted, as 6.0, and the pieces are joined as logged,
  // with no separator between "6.0" and "maxver".
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {
      "CheckInstall: CheckProduct: Checking for product node: " + kProductA,
      "CheckInstall: CheckProduct: Relation: depend",
      "CheckInstall: CheckProduct: CheckVersionRange: version: 5.0  minver:6.0maxver: ",
      "CheckInstall: CheckProduct: So, product not detected... return false...",
  }));
  // A root the evaluation does not know counts as holding, and its name is logged under the
  // session's prefix.
  EXPECT_TRUE(coexistence::Evaluate(Session("X: "), ParseTree("<strange/>")));
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {"X: Strange node name: strange"}));
}

struct RuleLinesCase {
  const char* rules;                // one rule, codes as in Rules()
  std::vector<std::string> lines;  // what the rule's check logs after "Checking for ...", in order
};

// Each way a product or component rule is decided logs its own lines, the
// texts a setup engineer searches the install log for; nothing else is
// written by the check itself (the version range logs under its own prefix).
TEST_F(RuleEvaluationTest, EachDecisionOfARuleLogsItsOwnLines) {
  // Each case is one rule; an optional depend stops before any version check, and a relation in
  // other letter case, "Depend", counts as strange, as does a missing relation.
  const std::vector<RuleLinesCase> cases = {
      {"<product id=\"C\" relation=\"depend\" optional=\"true\"/>",
       {"Relation: depend", "optional condition... return true"}},
      {"<product id=\"A\" relation=\"depend\" forcefalse=\"true\"/>",
       {"Relation: depend", "Detected 'forcefalse' attribute. result is 'false'"}},
      {"<product id=\"A\" relation=\"depend\"/>", {"Relation: depend", "Product detected... return true..."}},
      {"<product id=\"C\" relation=\"depend\"/>", {"Relation: depend", "So, product not detected... return false..."}},
      {"<product id=\"A\" relation=\"incompatible\" remove=\"ask\"/>",
       {"Relation: incompatible", "Allowed removing... return true..."}},
      {"<product id=\"A\" relation=\"incompatible\"/>",
       {"Relation: incompatible", "Just incompatible", "Found incompatible product... return false..."}},
      {"<product id=\"C\" relation=\"incompatible\"/>",
       {"Relation: incompatible", "Just incompatible", "No incompatible product in this node... return true..."}},
      {"<product id=\"A\" relation=\"Depend\"/>", {"Strange relation: Depend"}},
      {"<component id=\"K\" relation=\"depend\" optional=\"true\" minver=\"9\"/>",
       {"Relation: depend", "optional condition... return true"}},
      {"<component id=\"K\" relation=\"depend\"/>",
       {"Relation: depend", "Client products detected... return true..."}},
      {"<component id=\"K\" relation=\"depend\" minver=\"9\"/>",
       {"Relation: depend", "Client products NOT detected... return false..."}},
      {"<component id=\"K\" relation=\"incompatible\" remove=\"silent\"/>",
       {"Relation: incompatible", "Allowed removing... return true..."}},
      {"<component id=\"K\" relation=\"incompatible\"/>",
       {"Relation: incompatible", "Just incompatible", "Found incompatible product... return false..."}},
      {"<component id=\"K\" relation=\"incompatible\" minver=\"9\"/>",
       {"Relation: incompatible", "Just incompatible", "Incompatible product not detected... return true..."}},
      {"<component id=\"K\"/>", {"Strange relation: "}},
  };
  for (const RuleLinesCase& c : cases) {
    SCOPED_TRACE(c.rules);
    // The single rule is wrapped in an "and" so that Evaluate sees an ordinary group as the root.
    RuleNode tree = ParseTree(Rules(std::string("<and>") + c.rules + "</and>"));
    // "*" picks the first child element of the root, which is the one rule of the case.
    RuleNode rule = tree.SelectSingleNode("*");
    const std::string name = rule.Name();
    // Only component rules need their clients filled in first, as in the evaluation cases above.
    if (name == "component") coexistence::GetComponentClients(Session(), rule);
    // The log keeps growing across cases, so only lines written after this mark belong to this
    // case's evaluation.
    const std::size_t before = LogLines().size();
    coexistence::Evaluate(Session("P: "), tree);
    // The check's name follows the session prefix "P: ", so a product rule's lines read "P:
    // CheckProduct: ..." and a component rule's read "P: CheckComponent: ...".
    const std::string own = name == "product" ? "P: CheckProduct: " : "P: CheckComponent: ";
    // The first expected line names the rule by its substituted id, read back from the node, not
    // by the letter in the case.
    std::vector<std::string> expected = {own + "Checking for " + name + " node: " + attr(rule, "id")};
    for (const std::string& line : c.lines) expected.push_back(own + line);
    std::vector<std::string> logged;
    const std::vector<std::string> lines = LogLines();
    for (std::size_t i = before; i < lines.size(); ++i) {
      // Range-check lines are dropped because they log under their own prefix; every other line in
      // the window must match exactly, so the enclosing "and" group adds no lines of its own here.
      if (lines[i].find("CheckVersionRange: ") == std::string::npos) logged.push_back(lines[i]);
    }
    EXPECT_EQ(logged, expected);
  }
}

struct RangeCase {
  const char* version;
  const char* minver;
  const char* maxver;
  bool inRange;
};

// Bounds are inclusive and parts compare as numbers: 6.10 is above 6.9, and 6.0 equals 6.0.0. An
// empty version is in range even for [9, 1], "2.0b" counts as within [2.0, 2.0], an empty bound is
// open, and a bound in brackets is formatted first, 6.0 for ProductVersion.
TEST_F(RuleEvaluationTest, VersionRangesAreInclusiveAndCompareAsNumbers) {
  const std::vector<RangeCase> cases = {
      {"5.1", "5.1", "5.1", true},   {"5.1", "5.2", "", false},      {"5.1", "5.0", "", true},
      {"5.1", "", "5.0.9", false},   {"", "9", "1", true},           {"6.10", "6.9", "", true},
      {"6.0", "", "6.0.0", true},    {"2.0b", "2.0", "2.0", true},   {"6.0", "[ProductVersion]", "", true},
      {"5.9", "[ProductVersion]", "", false}, {"7", "", "", true},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " in [" + c.minver + ", " + c.maxver + "]");
    // The argument order is the version, the session used to format bounds, then minver and
    // maxver.
    EXPECT_EQ(coexistence::CheckVersionRange(c.version, Session(), c.minver, c.maxver), c.inRange);
  }
  // CheckNodeVersion reads version, minver and maxver from the node's attributes: 5.5 is above the
  // maxver 5.4, so the node is out of range.
  RuleNode node = ParseTree("<product version=\"5.5\" minver=\"5\" maxver=\"5.4\"/>");
  EXPECT_FALSE(coexistence::CheckNodeVersion(Session(), node));
  // With no version attribute the version is empty, which is in range even against a minver of 9.
  EXPECT_TRUE(coexistence::CheckNodeVersion(Session(), ParseTree("<product minver=\"9\"/>")));
}

TEST_F(RuleEvaluationTest, ProductInfoFillsOnlyWhatTheRuleLeftEmpty) {
  // Six rules: A and B installed, B with a name of its own; C not installed; the component; an id
  // without braces; and A again with its own key path.
  RuleNode tree = ParseTree(Rules("<and><product id=\"A\"/><product id=\"B\" name=\"Own name\"/>"
                                  "<product id=\"C\"/><component id=\"K\"/>"
                                  "<product id=\"6F1C2E0A-1B2C-4D3E-8F40-5A6B7C8D9E01\"/>"
                                  "<product id=\"A\" keypath=\"/own/\"/></and>"));
  std::vector<RuleNode> nodes = tree.SelectNodes("*");
  // For an installed product the call fills in the location as keypath, the product name and the
  // version.
  EXPECT_TRUE(coexistence::GetProductInfo(Session(), nodes[0]));
  EXPECT_EQ(attr(nodes[0], "keypath"), "/opt/a/");
  EXPECT_EQ(attr(nodes[0], "name"), "Product A");
  EXPECT_EQ(attr(nodes[0], "version"), "5.0");
  EXPECT_TRUE(coexistence::GetProductInfo(Session(), nodes[1]));
  // A name written in the rule file is kept rather than replaced by the installed name.
  EXPECT_EQ(attr(nodes[1], "name"), "Own name");
  EXPECT_TRUE(coexistence::GetProductInfo(Session(), nodes[2]));
  // A product that is not installed still returns true, and the node is left exactly as it was
  // read.
  EXPECT_EQ(nodes[2].Xml(), "<product id=\"" + kProductC + "\"/>");  // nothing installed, nothing written
  // A component node is refused, and so is a null node on the next line; each logs its own reason.
  EXPECT_FALSE(coexistence::GetProductInfo(Session(), nodes[3]));
  EXPECT_FALSE(coexistence::GetProductInfo(Session(), RuleNode()));
  // A rule file's id without braces names no product: the author reads why in the log.
  EXPECT_TRUE(coexistence::GetProductInfo(Session(), nodes[4]));
  EXPECT_EQ(nodes[4].Xml(), "<product id=\"6F1C2E0A-1B2C-4D3E-8F40-5A6B7C8D9E01\"/>");
  // A key path that the rule file gives stays, also where the product has a location.
  EXPECT_TRUE(coexistence::GetProductInfo(Session(), nodes[5]));
  // The rule's own key path is kept, yet the name is still filled in from the store.
  EXPECT_EQ(attr(nodes[5], "keypath"), "/own/");
  EXPECT_EQ(attr(nodes[5], "name"), "Product A");
  // The lines follow in order: the id is logged first, then the reason it is skipped.
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {"GetProductInfo: Get info for node: 6F1C2E0A-1B2C-4D3E-8F40-5A6B7C8D9E01",
                                           "GetProductInfo: Not a product code: 6F1C2E0A-1B2C-4D3E-8F40-5A6B7C8D9E01"}));
  // For A the location, name and version are logged in that order; the component and the null node
  // each log the id line, then their reason for refusal.
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {"GetProductInfo: Get info for node: " + kProductA,
                                           "GetProductInfo: Keypath: /opt/a/", "GetProductInfo: Name: Product A",
                                           "GetProductInfo: Version: 5.0",
                                           "GetProductInfo: Get info for node: " + kComponent,
                                           "GetProductInfo: This node is not product",
                                           "GetProductInfo: No entry node"}));
}

// C at 6.1 becomes a third client, so the minver 5.5 of the rule below keeps B and C and leaves
// out A at 5.0.
TEST_F(RuleEvaluationTest, ComponentClientsBecomeProductChildrenInRange) {
  Install(kProductC, "Product C", "6.1");
  AddClient(kComponent, kProductC, "/opt/c/shared.so");
  // label and depends are meant to be copied to each client, but minver and message are not; the
  // check on the next lines shows which ones arrive.
  RuleNode tree = ParseTree(Rules("<and><component id=\"K\" relation=\"incompatible\" remove=\"silent\" minver=\"5.5\" "
                                  "label=\"L\" depends=\"D\" message=\"not copied\"/><product id=\"A\"/></and>"));
  RuleNode component = tree.SelectSingleNode("component");
  // A prefixed session carries through into the lines GetComponentClients writes.
  ASSERT_TRUE(coexistence::GetComponentClients(Session("CheckInstall: "), component));
  // Each added child takes relation, remove, label and depends from the component, in that order,
  // after its own id, name, keypath and version.
  const std::string child = "relation=\"incompatible\" remove=\"silent\" label=\"L\" depends=\"D\"/>";
  // Only the clients within [5.5, open] are added: B at 6.0 and C at 6.1.
  EXPECT_EQ(component.SelectNodes("product").size(), 2u);
  // Children follow the order in which the clients were found, B before C; the keypath is the
  // component's key path for that client, not the product's location.
  EXPECT_EQ(component.SelectNodes("product")[0].Xml(), "<product id=\"" + kProductB +
                                                           "\" name=\"Product B\" keypath=\"/opt/b/shared.so\" "
                                                           "version=\"6.0\" " + child);
  EXPECT_EQ(attr(component.SelectNodes("product")[1], "id"), kProductC);
  EXPECT_EQ(attr(component, "keypath"), "/opt/c/shared.so");  // the last matching client's
  // A's lines stop at "Version mismatch", so its name is never logged, while B's lines go on to
  // its name.
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {
      "CheckInstall: GetComponentClients: Get clients for node: " + kComponent,
      "CheckInstall: GetComponentClients: ok, it has clients... let's check for every client...",
      "CheckInstall: GetComponentClients: Product code: " + kProductA,
      "CheckInstall: GetComponentClients: Component key path: /opt/a/shared.so",
      "CheckInstall: GetComponentClients: Product version: 5.0",
      "CheckInstall: GetComponentClients: Version mismatch",
      "CheckInstall: GetComponentClients: Product code: " + kProductB,
      "CheckInstall: GetComponentClients: Product name: Product B",
  }));
  // The end of the enumeration is reported once, with the end-of-list code.
  std::size_t reports = 0;
  for (const std::string& line : LogLines()) {
    // Every line holding this text is counted, so any other internal failure during the walk would
    // also break the count or the code check.
    if (line.find("Internal call:") != std::string::npos) {
      ++reports;
      EXPECT_NE(line.find("error code: 259"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(reports, 1u);

  // A product node is not expanded; an unknown component has no clients.
  EXPECT_FALSE(coexistence::GetComponentClients(Session(), tree.SelectSingleNode("product")));
  // The id is braced but no product uses it as a component, so the call succeeds and adds no
  // children.
  RuleNode unknown = ParseTree("<component id=\"{0C0E0000-0000-4000-8000-0000000000FF}\" relation=\"depend\"/>");
  EXPECT_TRUE(coexistence::GetComponentClients(Session(), unknown));
  EXPECT_TRUE(unknown.SelectNodes("product").empty());
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {"GetComponentClients: This node is not component",
                                           "GetComponentClients: No clients found"}));
  // A null node is refused as well.
  EXPECT_FALSE(coexistence::GetComponentClients(Session(), RuleNode()));
}

TEST_F(RuleEvaluationTest, FilterProductTakesOutThePackagesOwnProduct) {
  // A appears three times: as a top-level rule, inside an "or" with a result already set, and as a
  // client written under the component; B appears once.
  const std::string rules = "<and><product id=\"A\" relation=\"depend\"/><or><product id=\"A\" result=\"true\"/>"
                            "<product id=\"B\"/></or><component id=\"K\"><product id=\"A\"/></component></and>";
  // With the flag false, every product with A's code is removed, also the one inside the
  // component, so only B remains.
  RuleNode removed = coexistence::FilterProduct(ParseTree(Rules(rules)), kProductA, false);
  EXPECT_EQ(removed.SelectNodes("//product").size(), 1u);
  EXPECT_EQ(attr(removed.SelectSingleNode("//product"), "id"), kProductB);

  // With the flag true, the product that already has a result is kept and marked "forcefalse", and
  // the other two A products are still removed, leaving it and B.
  RuleNode marked = coexistence::FilterProduct(ParseTree(Rules(rules)), kProductA, true);
  EXPECT_EQ(marked.SelectNodes("//product").size(), 2u);  // only the one with a result is kept
  EXPECT_EQ(attr(marked.SelectSingleNode("//or/product"), "forcefalse"), "true");

  // The same code in other letter case names the same product.
  std::string lower = kProductA;
  // The code is lowered byte by byte; the cast to unsigned char keeps std::tolower defined for any
  // byte value.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Each spelling of the code, passed in turn, must remove both spellings written in the tree.
  for (const std::string& code : {lower, kProductA}) {
    const std::string mixed = "<and><product id=\"" + lower + "\"/><product id=\"" + kProductA +
                              "\"/><product id=\"" + kProductB + "\"/></and>";
    RuleNode tree = coexistence::FilterProduct(ParseTree(Rules(mixed)), code, false);
    ASSERT_EQ(tree.SelectNodes("//product").size(), 1u) << code;
    EXPECT_EQ(attr(tree.SelectSingleNode("//product"), "id"), kProductB);
  }

  // A code that is not a braced GUID names nothing, quotes and all.
  for (const std::string& code : {std::string("\"] | //*[\""), std::string(""), kProductA + " "}) {
    RuleNode tree = ParseTree(Rules(rules));
    coexistence::FilterProduct(tree, code, false);
    EXPECT_EQ(tree.SelectNodes("//product").size(), 4u) << code;
  }
}

// What the rule files and the installer say is logged as it stands: a text in
// brackets never shows a property's value. The message of the key error node
// is the package's own text, written to be formatted, and shows formatted.
TEST_F(RuleEvaluationTest, RuleTextsAndInstalledDataAreLoggedAsTheyStand) {
  // MINV formats to "[HIDE]" and HIDE to the hidden value, so any text formatted twice would put
  // that value into the log.
  SetProperty("HIDE", "hidden value");
  SetProperty("MINV", "[HIDE]");
  // C's name, version and location contain brackets, so logging them formatted would expose the
  // value.
  Install(kProductC, "Suite [HIDE]", "7.[HIDE]", "/opt/[HIDE]/");
  // Versions are formatted texts: the range check formats D's version once,
  // and the log shows that result, not a second formatting of it.
  Install(kProductD, "Tool {[HIDE]}", "[MINV]");
  AddClient(kComponent, kProductD, "/opt/[HIDE]/shared.so");
  // Brackets sit in a relation, in ids, in range bounds and in a component id; each of these is
  // logged as written.
  RuleNode tree = ParseTree(Rules("<and><product id=\"C\" relation=\"[HIDE]\"/>"
                                  "<product id=\"[HIDE]\" relation=\"depend\" optional=\"true\"/>"
                                  "<product id=\"A\" relation=\"incompatible\" minver=\"[MINV]\" maxver=\"[MINV]\"/>"
                                  "<component id=\"K\" relation=\"depend\"/>"
                                  "<component id=\"[HIDE]\" relation=\"depend\" optional=\"true\"/></and>"));
  for (const RuleNode& product : tree.SelectNodes("product")) coexistence::GetProductInfo(Session(), product);
  for (const RuleNode& component : tree.SelectNodes("component")) {
    coexistence::GetComponentClients(Session(), component);
  }
  // The tree holds: C's relation is strange, the bracketed ids are optional, A falls outside its
  // range and D is a client of K.
  EXPECT_TRUE(coexistence::Evaluate(Session(), tree));
  // The key error node comes from a tree of its own, whose failed product carries a message in the
  // package's text.
  RuleNode key = coexistence::FindKeyErrorNode(
      ParseTree("<and message=\"root\"><product id=\"[HIDE]\" result=\"false\" message=\"[ProductName] needs it\"/>"
                "</and>"),
      Session());
  ASSERT_TRUE(key);

  const std::vector<std::string> lines = LogLines();
  // Installed data is logged raw, and an id in brackets is refused as a product code without being
  // formatted.
  EXPECT_TRUE(HasLinesInOrder(lines, {"GetProductInfo: Get info for node: " + kProductC,
                                      "GetProductInfo: Keypath: /opt/[HIDE]/", "GetProductInfo: Name: Suite [HIDE]",
                                      "GetProductInfo: Version: 7.[HIDE]",
                                      "GetProductInfo: Get info for node: [HIDE]",
                                      "GetProductInfo: Not a product code: [HIDE]"}));
  // D's version is logged as "[MINV]", and the range line shows the single formatting of it,
  // "[HIDE]", not a second one.
  EXPECT_TRUE(HasLinesInOrder(lines, {"GetComponentClients: Product code: " + kProductD,
                                      "GetComponentClients: Component key path: /opt/[HIDE]/shared.so",
                                      "GetComponentClients: Product version: [MINV]",
                                      "GetComponentClients: CheckVersionRange: version: [HIDE]  minver:maxver: ",
                                      "GetComponentClients: Product name: Tool {[HIDE]}",
                                      "GetComponentClients: Get clients for node: [HIDE]"}));
  EXPECT_TRUE(HasLinesInOrder(lines, {"CheckProduct: Strange relation: [HIDE]",
                                      "CheckProduct: Checking for product node: [HIDE]",
                                      "CheckProduct: CheckVersionRange: version: 5.0  minver:[HIDE]maxver: [HIDE]",
                                      "CheckComponent: Checking for component node: [HIDE]"}));
  // The id stays raw, while the message appears with ProductName formatted in.
  EXPECT_TRUE(HasLinesInOrder(lines, {"FindKeyErrorNode: Processing node: product:[HIDE]",
                                      "FindKeyErrorNode: Result error node: product:[HIDE]:Quenmark Suite needs it"}));
  // The whole log is searched, so no line may carry the formatted value of HIDE.
  EXPECT_EQ(Log().find("hidden value"), std::string::npos) << Log();
}

// One key error case: a rule tree with results already set, and the node FindKeyErrorNode is
// expected to return.
struct KeyErrorCase {
  const char* label;
  const char* tree;
  const char* key;  // name:id:message of the node returned; "" for none
};

TEST_F(RuleEvaluationTest, TheKeyErrorNodeIsTheShallowestGroupOfFailures) {
  // A group with two or more failures is the key node if it has a message, or else the nearest
  // ancestor with one; a single failure beats its group; a failed rule without a message takes its
  // ancestor's; among equals at one level the first in document order wins.
  const std::vector<KeyErrorCase> cases = {
      {"a group of two failures with a message",
       "<and message=\"root\"><or message=\"M\"><product id=\"1\" result=\"false\"/>"
       "<product id=\"2\" result=\"false\"/></or></and>",
       "or::M"},
      {"a group of two failures without a message",
       "<and message=\"root\"><or><product id=\"1\" result=\"false\"/><product id=\"2\" result=\"false\"/></or></and>",
       "and::root"},
      {"two failed rules under the root",
       "<and message=\"root\"><product id=\"1\" result=\"false\" message=\"P1\"/>"
       "<product id=\"2\" result=\"false\"/></and>",
       "and::root"},
      {"a single failure is preferred to its group",
       "<and message=\"root\"><or message=\"M\"><product id=\"1\" result=\"false\" message=\"P\"/></or></and>",
       "product:1:P"},
      {"a failed rule takes its ancestor's message",
       "<and message=\"root\"><or message=\"M\"><component id=\"9\" result=\"false\"/></or></and>", "or::M"},
      {"of two at one level the first in document order",
       "<and message=\"root\"><set><product id=\"1\" result=\"false\" message=\"P1\"/></set>"
       "<set><product id=\"2\" result=\"false\" message=\"P2\"/></set></and>",
       "product:1:P1"},
      {"nothing failed", "<and message=\"root\"/>", ""},
  };
  for (const KeyErrorCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The results are read as written in each tree; no evaluation runs here.
    RuleNode key = coexistence::FindKeyErrorNode(ParseTree(c.tree), Session());
    // A null key node prints as "", and the name, id and message otherwise, so "or::M" means an
    // "or" with no id and the message M.
    const std::string found = key ? key.Name() + ":" + attr(key, "id") + ":" + attr(key, "message") : "";
    EXPECT_EQ(found, c.key);
  }
  // The first case's lines.
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {"FindKeyErrorNode: Detecting key error node",
                                           "FindKeyErrorNode: Trying to detect key group node (and || or)",
                                           "FindKeyErrorNode: Processing node: and:",
                                           "FindKeyErrorNode: Empty and/or node",
                                           "FindKeyErrorNode: Processing node: or:",
                                           "FindKeyErrorNode: Potential key error node",
                                           "FindKeyErrorNode: Processing node: product:1",
                                           "FindKeyErrorNode: Too big level",
                                           "FindKeyErrorNode: Result error node: or::M"}));
  // The second case's walk up from a group without a message.
  EXPECT_TRUE(HasLinesInOrder(LogLines(), {"FindKeyErrorNode: Potential key error node",
                                           "FindKeyErrorNode: Skipping node: or:",
                                           "FindKeyErrorNode: Result error node: and::root"}));
}

}  // namespace
}  // namespace coexistence_test
