#include "coexistence/RuleTree.h"

#include <memory>
#include <vector>

#include "coexistence/ByteOrderMark.h"
#include "coexistence/RuleAttributes.h"
#include "coexistence/RuleDocument.h"
#include "coexistence/SourceFile.h"
#include "platform/TextEncoding.h"

namespace coexistence {
namespace {

constexpr const char* kNameQuery = "SELECT Name FROM Binary";
constexpr const char* kDataQuery = "SELECT Data FROM Binary WHERE Name=?";
constexpr const char* kRuleFileMark = "CoExistence";
constexpr const char* kDefaultRootMessage = "[ProductName] can't be installed.";

// Frees a mapped stream when the reading of one rule file ends.
struct MappedStream {
  explicit MappedStream(char* bytes) : bytes(bytes) {}
  ~MappedStream() { msistd::FreeStream(bytes); }
  MappedStream(const MappedStream&) = delete;
  MappedStream& operator=(const MappedStream&) = delete;
  char* bytes;
};

// The names of the Binary rows that hold rule files, in row order.
std::vector<std::string> RuleFileNames(const msistd::CSession& session, msistd::CView& view) {
  msistd::CheckError(view.Execute(), "BuildXML", "view.Execute()", kSourceFileText, 90, nullptr);
  std::vector<std::string> names;
  for (msistd::CRecord row = view.Fetch(); row.MsiHandle() != 0; row = view.Fetch()) {
    const std::string name = row[1].Value();
    session.Log("Check name: " + msistd::AsItStands(name));
    if (name.find(kRuleFileMark) != std::string::npos) {
      session.Log("Matched... Processing...");
      names.push_back(name);
    } else {
      session.Log("Doesn't match");
    }
  }
  return names;
}

// The stream's text for the log: text with a UTF-16 byte order mark is
// turned into UTF-8, anything else is shown as it is. It is logged as it
// stands, as are the names and the tree: the install log formats what it is
// given, and a rule file's "[ProductVersion]" or a product's name with
// brackets must show as written, never as a property's value.
std::string LoggedText(const char* bytes, std::size_t length) {
  const ByteOrder order = Utf16ByteOrderMark(bytes, length);
  if (order != ByteOrder::None) {
    const bool little = order == ByteOrder::LittleEndian;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    std::u16string wide;
    for (std::size_t i = 2; i + 1 < length; i += 2) {
      wide.push_back(static_cast<char16_t>(little ? (b[i] | (b[i + 1] << 8)) : ((b[i] << 8) | b[i + 1])));
    }
    return platform::Utf16ToUtf8(wide);
  }
  return std::string(bytes, length);
}

// Reads one rule file and appends its document element to root; false when
// it cannot be read or parsed (logged).
bool LoadRuleFile(const msistd::CSession& session, msistd::CDatabase& database, const std::string& name,
                  RuleNode& root) {
  session.Log("query: SELECT Data FROM Binary WHERE Name='" + msistd::AsItStands(name) + "'");
  msistd::CView view = database.OpenView(kDataQuery);
  if (view.MsiHandle() == 0) {
    session.Log("Can't execute query... Skip...");
    return false;
  }
  msistd::CRecord parameters(1);
  parameters[1].Value(name);
  if (msistd::CheckError(view.Execute(parameters), "BuildXML", "view.Execute()", kSourceFileText, 131, nullptr) != 0) {
    session.Log("Can't execute query... Skip...");
    return false;
  }
  msistd::CRecord row = view.Fetch();
  const DWORD size = row.MsiHandle() == 0 ? 0 : MsiRecordDataSize(row.MsiHandle(), 1);
  MappedStream stream(row.MsiHandle() == 0 ? nullptr : row[1].MapStream());
  const std::size_t length = stream.bytes == nullptr ? 0 : size;
  session.Log("Load data:");
  session.Log(msistd::AsItStands(LoggedText(stream.bytes, length)));
  std::string problem;
  std::shared_ptr<RuleDocument> file = RuleDocument::Parse(stream.bytes, length, &problem);
  if (!file) {
    session.Log("Can't load XML... Skip...");
    session.Log("Reason: " + msistd::AsItStands(problem));
    return false;
  }
  root.AppendChild(file->DocumentElement());
  return true;
}

}  // namespace

RuleNode BuildXML(const msistd::CSession& session) {
  session.Log("Building XML");
  session.Log(std::string("Query: ") + kNameQuery);
  msistd::CDatabase database = session.GetActiveDatabase();
  msistd::CView view = database.OpenView(kNameQuery);
  if (view.MsiHandle() == 0) {
    session.Log("Can't execute query");
    return RuleNode();
  }
  const std::vector<std::string> names = RuleFileNames(session, view);
  if (names.empty()) {
    session.Log("No items matched...");
    return RuleNode();
  }

  std::shared_ptr<RuleDocument> document = RuleDocument::Create();
  RuleNode root = document->CreateElement("and");
  document->SetDocumentElement(root);
  const std::string rootMessage = session.Property("COEXRootMessage").Value();
  setattr(rootMessage.empty() ? kDefaultRootMessage : rootMessage, root, "message");

  int loaded = 0;
  for (const std::string& name : names) {
    if (LoadRuleFile(session, database, name, root)) ++loaded;
  }
  if (loaded == 0) {
    session.Log("No one XML loaded...");
    return RuleNode();
  }
  session.Log("Result XML:\n" + msistd::AsItStands(document->Xml()));
  return root;
}

}  // namespace coexistence
