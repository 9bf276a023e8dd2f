#include "engine/MediaConfigReader.h"

#include <string>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "common/DomHelper.h"
#include "common/LogFile.h"
#include "common/TextBuilder.h"
#include "engine/UiMessageText.h"
#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"

using xercesc::DOMNode;

namespace {

// The element's value is its first child's: that child must be text (or a
// CDATA section), not an element or a comment, which read as empty.
bool HoldsText(const DOMNode* element) {
  const DOMNode* first = element == nullptr ? nullptr : element->getFirstChild();
  if (first == nullptr) return false;
  const auto kind = first->getNodeType();
  return kind == DOMNode::TEXT_NODE || kind == DOMNode::CDATA_SECTION_NODE;
}

// The children of a Product that go into the product list, with the result
// that reading each of them gives when it fails.
struct CopiedChild {
  const char* name;
  int failureCode;
};

const CopiedChild kCopiedChildren[] = {
    {"CodeName", -201},         {"Version", -202},     {"Platform", -203},    {"PackageBuildDate", -204},
    {"DisplayName", -205},      {"Description", -206}, {"DetailDescription", -207},
    {"Installer", -208},        {"InstallerProductCode", -209},               {"ReleaseNotes", -210},
    {"QuickStart", -211},       {"Readme", -212},      {"Image", -213},       {"ListNos", -214},
    {"Url", -215},              {"SupportUrl", -216},  {"SupportType", -217}, {"ExtraParam", -218},
    {"TechSupportUrl", -222},
};

// Children that later steps need to find the product and install it; a product
// without them is still listed, and the log says what is missing.
const char* const kNeededChildren[] = {"CodeName", "DisplayName", "Installer"};

const CopiedChild* FindCopiedChild(const CountedString& name) {
  for (const CopiedChild& child : kCopiedChildren)
    if (name == child.name) return &child;
  return nullptr;
}

CountedString Summary(const CountedString& version) {
  return UiMessageText::InstalledInfoElement(version);
}

// What one Product element contributes to the product list.
class ProductReader {
 public:
  ProductReader(DomHelper& dom, const MediaConfigReader::InstalledInfoLookup& lookup) : dom(dom), lookup(lookup) {}

  // 1 with block filled; otherwise the failing child's code.
  int Read(const DOMNode* product, CountedString& block) {
    for (const DOMNode* child = product->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
      // A processing instruction takes a name like an element's; only elements count.
      if (!DomHelper::IsElement(child)) continue;
      const CountedString name = DomHelper::NameOf(child);
      if (const CopiedChild* copied = FindCopiedChild(name)) {
        if (!Copy(child, name)) {
          LogLine("\r\nException while processing tag ", name);
          return copied->failureCode;
        }
      } else if (name == "Tool") {
        if (!ReadTool(child)) return MediaConfigReader::kToolFailed;
      }
    }
    ReportMissingChildren();
    block = "<Product>" + copyText.Text() + InstalledInfo() + "</Product>";
    return 1;
  }

 private:
  bool Copy(const DOMNode* child, const CountedString& name) {
    try {
      CountedString value(dom.FirstChildValue(child));
      // Its first character, whole: one byte of a longer UTF-8 character would
      // leave the product list unreadable for the wizard.
      if (name == "Platform")
        value = value.Slice(0, static_cast<int>(platform::Utf8CharacterLength(value.CStr(), 0)));
      copyText += UiMessageText::ListElement("\n", name, value);
      if (name == "Version") version = value;
      if (name == "InstallerProductCode") productCodes = value;
      if (name == "CodeName") codeName = value;
      seen.push_back(name.CStr());
      return true;
    } catch (...) {
      return false;
    }
  }

  bool ReadTool(const DOMNode* tool) {
    CountedString current("Tool");
    try {
      ++toolCount;
      CountedString toolCodeName, toolVersion, toolCodes;
      for (const DOMNode* child = tool->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        const CountedString name = DomHelper::NameOf(child);
        if (DomHelper::IsTextOrComment(child)) continue;
        current = name;
        LogLine("\r\nDrovanquistCore::readMediaconfigFile()-T: ", current);
        if (!DomHelper::IsElement(child)) continue;
        if (current == "CodeName") toolCodeName = dom.FirstChildValue(child);
        if (current == "Version") toolVersion = dom.FirstChildValue(child);
        if (current == "InstallerProductCode") toolCodes = dom.FirstChildValue(child);
      }
      current = "Tool";
      CountedString toolInfo;
      lookup(toolCodeName, toolCodes, toolVersion, toolInfo);
      LogLine("\r\nDrovanquistCore::readMediaconfigFile()-T: InstalledInfo = ", toolInfo);
      if (toolInfo.length > 0) ++installedToolCount;
      return true;
    } catch (...) {
      LogLine("\r\nDrovanquistCore::readMediaconfigFile() - Exception while processing tag ", current, ":", "-220");
      return false;
    }
  }

  // The product's own installed version, else the summary of its tools.
  CountedString InstalledInfo() {
    CountedString info;
    lookup(codeName, productCodes, version, info);
    LogLine("\r\nDrovanquistCore::readMediaconfigFile() - InstalledInfo = ", info);
    info = info.Trimmed();
    if (info.length > 0 || toolCount == 0) return info;
    if (installedToolCount == 0) return Summary("(none)");
    if (installedToolCount < toolCount) return Summary(version + " (partial)");
    return Summary(version);
  }

  void ReportMissingChildren() {
    for (const char* needed : kNeededChildren) {
      bool present = false;
      for (const std::string& name : seen) present = present || name == needed;
      if (!present)
        LogLine("\r\nDrovanquistCore::readMediaconfigFile() - Product ", (codeName.length > 0 ? codeName : "(unnamed)"),
            " has no ", needed);
    }
  }

  DomHelper& dom;
  const MediaConfigReader::InstalledInfoLookup& lookup;
  TextBuilder copyText;
  CountedString version, productCodes, codeName;
  std::vector<std::string> seen;
  int toolCount = 0;
  int installedToolCount = 0;
};

}  // namespace

int MediaConfigReader::Read(const CountedString& path, const InstalledInfoLookup& lookup, const Target& target) {
  // Read to the end of whatever is there, however long the file is.
  std::string content;
  if (!platform::ReadWholeFile(path.CStr(), &content)) {
    LogLine("\r\nDrovanquistCore::readMediaconfigFile: Failed to open mediaconfig file : ", path);
    return kCannotOpen;
  }
  target.mediaConfigText = content.c_str();  // up to the first zero byte
  target.productList = CountedString();
  TextBuilder productList;
  const auto logNotReadable = [&path] {
    LogLine("\r\nDrovanquistCore::readMediaconfigFile() - Exception while reading mediaconfig file and converting to "
            "DOM object: ",
            path);
  };
  try {
    DomHelper dom;
    DomDocument doc = dom.ParseText(target.mediaConfigText.CStr());
    LogLine("\r\nDrovanquistCore.readMediaconfigFile(): \n", target.mediaConfigText);

    const CountedString finishText(dom.FirstChildValue(DomHelper::FirstElement(doc.get(), "CustomFinishDialogText")));
    if (finishText.length > 0) target.finishMessagePath = finishText;

    const DOMNode* message = DomHelper::FirstElement(doc.get(), "MediaMessage");
    if (!HoldsText(message)) {
      LogLine("\r\nDrovanquistCore::readMediaconfigFile() - No MediaMessage element holding text in ", path);
      logNotReadable();
      return kNotReadable;
    }
    target.mediaMessage = dom.FirstChildValue(message);

    for (const DOMNode* node = DomHelper::FirstElement(doc.get(), "Product"); node != nullptr;
         node = node->getNextSibling()) {
      const CountedString name = DomHelper::NameOf(node);
      if (!DomHelper::IsElement(node) || name != "Product") {
        LogLine("\ndomHelper.ToString(&(productNode.getNodeName())) != \"Product\" it is == ", name, " so continue...");
        continue;
      }
      ProductReader product(dom, lookup);
      CountedString block;
      const int result = product.Read(node, block);
      if (result != 1) {
        target.productList = productList.Text();
        return result;
      }
      productList += block;
    }
    target.productList = productList.Text();
    return kRead;
  } catch (const DomParseError& e) {
    LogLine("\r\nDrovanquistCore::readMediaconfigFile() - ", CountedString(e.what()));
  } catch (...) {
  }
  target.productList = productList.Text();
  logNotReadable();
  return kNotReadable;
}
