/*
 * Parses the media configuration text afresh on each lookup and walks the first Product element
 * and its siblings until one matches. FindProduct matches a product by its CodeName child or by a
 * caller's predicate on the fully read product. FindTool scans the Tool children of the named
 * product, or of every product, for a matching CodeName. Each search returns kFound, kUnknown, or
 * kNotReadable when anything throws.
 */
#include "engine/MediaCatalog.h"

#include <xercesc/dom/DOM.hpp>

#include "common/DomHelper.h"
#include "common/LogFile.h"

using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// The value of the first child element of that name; empty when there is none.
CountedString ChildValue(DomHelper& dom, const DOMNode* parent, const char* name) {
  // Only the first element of that name counts, so a doubled CodeName is compared by its first
  // value while ReadProduct and ReadTool keep the last.
  for (const DOMNode* child = parent->getFirstChild(); child != nullptr; child = child->getNextSibling())
    if (DomHelper::IsElement(child) && DomHelper::NameOf(child) == name) return CountedString(dom.FirstChildValue(child));
  return CountedString();
}

// Calls visit(product, codeName) for each Product of the media configuration
// until it returns true; the first Product element and its siblings count.
template <typename Visit>
bool ForEachProduct(DomHelper& dom, const DomDocument& doc, Visit visit) {
  // Only siblings of the first Product found are visited; a Product placed under another parent is
  // never reached.
  for (const DOMNode* node = DomHelper::FirstElement(doc.get(), "Product"); node != nullptr;
       node = node->getNextSibling()) {
    if (!DomHelper::IsElement(node) || DomHelper::NameOf(node) != "Product") continue;
    if (visit(node, ChildValue(dom, node, "CodeName"))) return true;
  }
  return false;
}

void ReadProduct(DomHelper& dom, const DOMNode* product, MediaProduct& out) {
  // Reset first, so a child missing from this product stays empty instead of keeping a value from
  // a product read earlier into the same out.
  out = MediaProduct();
  for (const DOMNode* child = product->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    if (!DomHelper::IsElement(child)) continue;
    const CountedString name = DomHelper::NameOf(child);
    const CountedString value(dom.FirstChildValue(child));
    if (name == "CodeName") out.codeName = value;
    if (name == "DisplayName") out.displayName = value;
    if (name == "Installer") out.installer = value;
    if (name == "InstallerProductCode") out.productCodes = value;
    if (name == "Version") out.version = value;
    if (name == "WaitObjectName") out.waitObjectName = value;
  }
}

// A Tool's type attribute names a save-type tool: "Save" in any letter case,
// blanks and tabs around it ignored.
bool IsSaveType(CountedString typeAttribute) {
  typeAttribute = typeAttribute.Trimmed();
  // An empty attribute is rejected before Compare is reached, so a blank type never counts as
  // Save.
  return typeAttribute.length > 0 && typeAttribute.Compare("Save", -1, false);
}

void ReadTool(DomHelper& dom, const DOMNode* tool, MediaTool& out) {
  out = MediaTool();
  // The type attribute is only a fallback, weighed by IsSaveTool when the ToolType child is absent
  // or blank.
  CountedString type(dom.ToString(static_cast<const DOMElement*>(tool)->getAttribute(u"type")));
  CountedString toolType;
  for (const DOMNode* child = tool->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    if (!DomHelper::IsElement(child)) continue;
    const CountedString name = DomHelper::NameOf(child);
    const CountedString value(dom.FirstChildValue(child));
    if (name == "CodeName") out.codeName = value;
    if (name == "ToolType") toolType = value;
    if (name == "Installer") out.installer = value;
    if (name == "InstallerProductCode") out.productCodes = value;
    if (name == "Version") out.version = value;
    if (name == "WaitObjectName") out.waitObjectName = value;
  }
  out.toSave = MediaCatalog::IsSaveTool(type, toolType);
}

}  // namespace

bool MediaCatalog::IsSaveTool(const CountedString& typeAttribute, CountedString toolType) {
  // Example: ToolType " File " trims to "File", lowers to "file" and gives true; ToolType "exe"
  // gives false even when the type attribute is "Save".
  toolType = toolType.Trimmed();
  if (toolType.length == 0) return IsSaveType(typeAttribute);
  toolType.ToLower();
  return toolType == "file";
}

namespace {

// MediaCatalog's result for the first product for which match(dom, product,
// codeName) gives true.
template <typename Match>
int FindProductWhere(const CountedString& mediaConfigText, Match match) {
  // Any exception from parsing or walking, including one thrown by match, is reported as
  // kNotReadable.
  try {
    DomHelper dom;
    DomDocument doc = dom.ParseText(mediaConfigText.CStr());
    const bool found = ForEachProduct(
        dom, doc, [&](const DOMNode* product, const CountedString& name) { return match(dom, product, name); });
    return found ? MediaCatalog::kFound : MediaCatalog::kUnknown;
  } catch (...) {
    globalLog.WriteLine("\r\nMediaCatalog::FindProduct() - media configuration not readable", true);
    return MediaCatalog::kNotReadable;
  }
}

}  // namespace

int MediaCatalog::FindProduct(const CountedString& mediaConfigText, const CountedString& codeName,
                              MediaProduct& out) {
  return FindProductWhere(mediaConfigText, [&](DomHelper& dom, const DOMNode* product, const CountedString& name) {
    if (name != codeName) return false;
    ReadProduct(dom, product, out);
    return true;
  });
}

int MediaCatalog::FindProduct(const CountedString& mediaConfigText,
                              const std::function<bool(const MediaProduct&)>& match, MediaProduct& out) {
  // Each product is read into out before match sees it, so on kUnknown out holds the last product
  // tried.
  return FindProductWhere(mediaConfigText, [&](DomHelper& dom, const DOMNode* product, const CountedString&) {
    ReadProduct(dom, product, out);
    return match(out);
  });
}

int MediaCatalog::FindTool(const CountedString& mediaConfigText, const CountedString& productCodeName,
                           bool allProducts, const CountedString& toolCodeName, MediaTool& out) {
  try {
    DomHelper dom;
    DomDocument doc = dom.ParseText(mediaConfigText.CStr());
    const bool found = ForEachProduct(dom, doc, [&](const DOMNode* product, const CountedString& name) {
      // With allProducts the product name is ignored, and the first tool of that code name in
      // document order wins.
      if (!allProducts && name != productCodeName) return false;
      for (const DOMNode* tool = product->getFirstChild(); tool != nullptr; tool = tool->getNextSibling()) {
        if (!DomHelper::IsElement(tool) || DomHelper::NameOf(tool) != "Tool") continue;
        // A Tool without a CodeName compares as empty, so an empty toolCodeName would match it.
        if (ChildValue(dom, tool, "CodeName") != toolCodeName) continue;
        ReadTool(dom, tool, out);
        return true;
      }
      return false;
    });
    return found ? kFound : kUnknown;
  } catch (...) {
    globalLog.WriteLine("\r\nMediaCatalog::FindTool() - media configuration not readable", true);
    return kNotReadable;
  }
}
