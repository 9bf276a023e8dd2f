/*
 * Builds the tool list text for the user interface: one <Product> block for the selected product,
 * or one for every product on a resumed run. Build walks the first Product and its following
 * siblings. For a product whose CodeName matches, a ListBuilder turns that CodeName and the
 * children after it into a block; each Tool goes through ToolEntry, which also asks the caller's
 * lookup for the tool's installed state. A failure inside a block is thrown as ElementFailure with
 * its code, and Build keeps the complete blocks built before it.
 */
#include "engine/ToolList.h"

#include <xercesc/dom/DOM.hpp>

#include "common/DomHelper.h"
#include "common/LogFile.h"
#include "common/TextBuilder.h"
#include "engine/UiMessageText.h"

using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// The product's elements that the tool list carries, with the result that an
// error while reading each gives.
struct ListedChild {
  const char* name;
  int failureCode;
};

// Each listed child has its own result code, from -31 for CodeName to -36 for SupportType.
const ListedChild kListedChildren[] = {{"CodeName", -31},    {"Version", -32}, {"PackageBuildDate", -33},
                                       {"DisplayName", -34}, {"Url", -35},     {"SupportType", -36}};

const ListedChild* FindListedChild(const CountedString& name) {
  for (const ListedChild& child : kListedChildren)
    if (name == child.name) return &child;
  return nullptr;
}

struct ElementFailure {
  CountedString name;
  int code;
  // Chooses the wording of Build's log line: true for a listed product child, false for a Tool.
  bool tableElement;
};

class ListBuilder {
 public:
  // Holds references only, so dom, lookup and hasTools must outlive the builder, as they do in
  // Build.
  ListBuilder(DomHelper& dom, const MediaConfigReader::InstalledInfoLookup& lookup, bool& hasTools)
      : dom(dom), lookup(lookup), hasTools(hasTools) {}

  // The product's block, from its CodeName child on.
  CountedString ProductBlock(const DOMNode* codeNameChild) {
    TextBuilder part;
    // The walk starts at the CodeName child, so product children before it are left out. Children
    // that are neither listed nor Tool are dropped.
    for (const DOMNode* child = codeNameChild; child != nullptr; child = child->getNextSibling()) {
      if (!DomHelper::IsElement(child)) continue;
      const CountedString name = DomHelper::NameOf(child);
      if (const ListedChild* listed = FindListedChild(name)) {
        try {
          part += UiMessageText::ListElement("\r\n", name, dom.FirstChildValue(child));
        } catch (...) {
          throw ElementFailure{name, listed->failureCode, true};
        }
      } else if (name == "Tool") {
        part += ToolEntry(child);
      }
    }
    return "<Product>" + part.Text() + "</Product>";
  }

 private:
  CountedString ToolEntry(const DOMNode* tool) {
    try {
      // Set before anything is read, so hasTools is true once any Tool was reached, even when
      // reading it then fails.
      hasTools = true;
      const CountedString type =
          CountedString(dom.ToString(static_cast<const DOMElement*>(tool)->getAttribute(u"type"))).Trimmed();
      TextBuilder body;
      CountedString codes, version;
      for (const DOMNode* child = tool->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (!DomHelper::IsElement(child)) continue;
        const CountedString name = DomHelper::NameOf(child);
        const CountedString value(dom.FirstChildValue(child));
        // Every element child of the Tool is echoed, not only the listed ones. The last
        // InstallerProductCode and the last Version are kept for the lookup.
        body += UiMessageText::ListElement("\r\n", name, value);
        if (name == "InstallerProductCode") codes = value;
        if (name == "Version") version = value;
      }
      CountedString installed;
      // The lookup's result is only logged; installed goes into the entry as the lookup leaves it.
      const int result = lookup(CountedString(), codes, version, installed);
      LogLine("\r\nDrovanquistCore::productHasTools() - getInstalledInfoTag ", CountedString(result), ":", installed);
      return UiMessageText::ToolListEntry(type, body.Text(), installed);
    } catch (...) {
      throw ElementFailure{"Tool", ToolList::kToolFailed, false};
    }
  }

  DomHelper& dom;
  const MediaConfigReader::InstalledInfoLookup& lookup;
  bool& hasTools;
};

}  // namespace

int ToolList::Build(const CountedString& mediaConfigText, const CountedString& selectedCodeName, bool allProducts,
                    const MediaConfigReader::InstalledInfoLookup& lookup, CountedString& toolList, bool& hasTools) {
  toolList = CountedString();
  hasTools = false;
  // walkCode tells the catch-all what was going on: kProductsFailed between products and
  // kProductChildrenFailed inside one. A failing CodeName read at the match therefore gives
  // kProductChildrenFailed.
  int walkCode = kProductsFailed;
  // The blocks built before a failure stay in the list.
  TextBuilder blocks;
  const auto keepBlocks = [&toolList, &blocks] { toolList = blocks.Text(); };
  try {
    DomHelper dom;
    DomDocument doc = dom.ParseText(mediaConfigText.CStr());
    ListBuilder builder(dom, lookup, hasTools);
    for (const DOMNode* product = DomHelper::FirstElement(doc.get(), "Product"); product != nullptr;
         product = product->getNextSibling()) {
      walkCode = kProductsFailed;
      if (!DomHelper::IsElement(product) || DomHelper::NameOf(product) != "Product") continue;
      walkCode = kProductChildrenFailed;
      for (const DOMNode* child = product->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (!DomHelper::IsElement(child) || DomHelper::NameOf(child) != "CodeName") continue;
        const CountedString codeName(dom.FirstChildValue(child));
        LogLine("\r\nDrovanquistCore::productHasTools() value: ", codeName);
        // A resumed run does not know the interrupted run's selection: every product is listed.
        if (codeName != selectedCodeName && allProducts == false) continue;
        // The block is appended only when ProductBlock returns, so a product that fails partway
        // adds nothing. The break lists a product once; a later CodeName of the same product is
        // checked only while the earlier ones do not match.
        blocks += builder.ProductBlock(child);
        LogLine("\r\n", blocks);
        break;
      }
    }
    keepBlocks();
    LogLine("\r\n", toolList);
    return kBuilt;
  } catch (const ElementFailure& failure) {
    keepBlocks();
    LogLine((failure.tableElement ? "\r\nException while processing tag "
                              : "\r\nDrovanquistCore::productHasTools() - Exception while processing tag "),
        failure.name);
    return failure.code;
  } catch (const DomParseError&) {
    keepBlocks();
    LogLine("\r\nDrovanquistCore::productHasTools() - Exception while reading the media configuration");
    return kOtherFailure;
  } catch (...) {
    keepBlocks();
    LogLine("\r\nDrovanquistCore::productHasTools() - Exception while processing tag Product");
    return walkCode;
  }
}
