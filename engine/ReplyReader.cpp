/*
 * Reads the user interface's reply texts with the DOM helper and answers 1, or a negative code
 * that names the part that failed. ProductCodeName and ToolChoice each take single values out of a
 * reply. ProductInstallText and ToolInstallText both go through EchoFirstProduct, which turns the
 * first Product's children into lines. A failing value read is rethrown as ElementFailure,
 * carrying the element's name and its code, so that the outer catch can log that tag and return
 * that code; any other exception gives the "not readable" code.
 */
#include "engine/ReplyReader.h"

#include <xercesc/dom/DOM.hpp>

#include "common/DomHelper.h"
#include "common/LogFile.h"
#include "common/TextBuilder.h"
#include "engine/UiMessageText.h"

using xercesc::DOMNode;

namespace {

// A failure while reading one element, with the result it gives.
struct ElementFailure {
  CountedString name;
  int code;
};

// "<name>value</name>\n" for each child element of parent.
CountedString EchoChildren(DomHelper& dom, const DOMNode* parent, int failureCode) {
  TextBuilder text;
  // Only element children are echoed, and text and comments between them are passed over. A
  // failing read leaves the loop at once, so the lines built so far are dropped along with text.
  for (const DOMNode* child = parent->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    if (!DomHelper::IsElement(child)) continue;
    const CountedString name = DomHelper::NameOf(child);
    try {
      text += UiMessageText::ChildLine(name, dom.FirstChildValue(child));
    } catch (...) {
      throw ElementFailure{name, failureCode};
    }
  }
  return text.Text();
}

// productText = each child element of the first Product as "<name>value</name>\n";
// with toolsAsBlocks a Tool child as "<Tool>" + its children so + "</Tool>\n".
int EchoFirstProduct(const CountedString& messageText, const char* caller, bool toolsAsBlocks,
                     CountedString& productText) {
  // Cleared first, so every return other than 1 leaves productText empty: it is assigned only
  // after the whole Product was read.
  productText = CountedString();
  const CountedString prefix = CountedString("\r\nDrovanquistCore::") + caller + "()";
  try {
    DomHelper dom;
    DomDocument doc = dom.ParseText(messageText.CStr());
    // Normalizing merges adjacent text nodes before any value is read.
    doc->normalizeDocument();
    const DOMNode* product = DomHelper::FirstElement(doc.get(), "Product");
    if (product == nullptr) {
      LogLine(prefix, " : ");
      return ReplyReader::kEchoNotReadable;
    }
    TextBuilder text;
    for (const DOMNode* child = product->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
      if (!DomHelper::IsElement(child)) continue;
      const CountedString name = DomHelper::NameOf(child);
      LogLine(prefix, " - ", name);
      if (toolsAsBlocks && name == "Tool") {
        // A Tool's children are echoed with kEchoToolChildFailed, so a failure inside a Tool gives
        // -3, while a failure in a plain child gives -2. The ElementFailure passes through this
        // loop to the outer catch.
        text += UiMessageText::ToolBlock(EchoChildren(dom, child, ReplyReader::kEchoToolChildFailed));
        continue;
      }
      try {
        text += UiMessageText::ChildLine(name, dom.FirstChildValue(child));
      } catch (...) {
        throw ElementFailure{name, ReplyReader::kEchoProductChildFailed};
      }
    }
    productText = text.Text();
    return 1;
  } catch (const ElementFailure& failure) {
    LogLine(prefix, " - Exception while processing tag ", failure.name);
    return failure.code;
  } catch (...) {
    LogLine(prefix, " : ");
    return ReplyReader::kEchoNotReadable;
  }
}

}  // namespace

int ReplyReader::ProductCodeName(const CountedString& messageText, CountedString& codeName, bool& hasCodeName) {
  hasCodeName = false;
  try {
    DomHelper dom;
    DomDocument doc = dom.ParseText(messageText.CStr());
    const DOMNode* product = DomHelper::FirstElement(doc.get(), "Product");
    if (product == nullptr) return kNoProduct;
    // Every child is compared by name, not only elements, and each CodeName overwrites found, so
    // the last one wins: CodeName A, then CodeName B, gives B. found reaches codeName only after
    // the walk, so a failure leaves codeName as the caller had it.
    CountedString found;
    for (const DOMNode* child = product->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
      const CountedString name = DomHelper::NameOf(child);
      if (name != "CodeName") continue;
      try {
        found = dom.FirstChildValue(child);
        hasCodeName = true;
      } catch (...) {
        LogLine("\r\nDrovanquistCore::processProductSelection() - Exception while processing tag ", name);
        hasCodeName = false;
        return kProductCodeNameFailed;
      }
    }
    if (hasCodeName) codeName = found;
    return 1;
  } catch (...) {
    LogLine("\r\nDrovanquistCore::processProductSelection() - Exception while processing ProductSelection message ");
    return kProductNotReadable;
  }
}

int ReplyReader::ProductInstallText(const CountedString& messageText, CountedString& productText) {
  return EchoFirstProduct(messageText, "generateProdInstallMsg", false, productText);
}

int ReplyReader::ToolChoice(const CountedString& messageText, CountedString& toolCodeName, bool& hasSavePath,
                            CountedString& savePath) {
  toolCodeName = CountedString();
  hasSavePath = false;
  // current follows the node being examined. failureCode is switched to a specific code only
  // around the value reads that have one, so the catch-all logs that node and returns -21 for
  // ToolSavePath, -41 for a tool's CodeName and -2 for anything else.
  CountedString current;
  int failureCode = kToolConfigurationChildFailed;
  try {
    DomHelper dom;
    DomDocument doc = dom.ParseText(messageText.CStr());
    const DOMNode* configuration = DomHelper::FirstElement(doc.get(), "ToolConfiguration");
    if (configuration == nullptr) {
      LogLine("\r\nDrovanquistCore::processToolSelection() - Exception while processing ToolSelection message ");
      return kToolNotReadable;
    }
    // A Product without any Tool leaves this false, so a later Product is still searched. Product
    // A with no Tool, then Product B with Tool X, gives X's CodeName.
    bool toolSeen = false;
    for (const DOMNode* child = configuration->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
      current = DomHelper::NameOf(child);
      if (DomHelper::IsTextOrComment(child)) continue;
      if (current == "ToolSavePath") {
        failureCode = kToolSavePathFailed;
        savePath = dom.FirstChildValue(child);
        // Each ToolSavePath overwrites the previous one. savePath is written only here, so without
        // a ToolSavePath it keeps the caller's value.
        hasSavePath = savePath.length > 0;
        failureCode = kToolConfigurationChildFailed;
      } else if (current == "Product" && !toolSeen) {
        for (const DOMNode* tool = child->getFirstChild(); tool != nullptr && !toolSeen; tool = tool->getNextSibling()) {
          current = DomHelper::NameOf(tool);
          if (current != "Tool") continue;
          toolSeen = true;
          for (const DOMNode* field = tool->getFirstChild(); field != nullptr; field = field->getNextSibling()) {
            current = DomHelper::NameOf(field);
            // A CodeName without a child is skipped, and each further CodeName of the same Tool
            // overwrites the earlier one.
            if (current != "CodeName" || field->getFirstChild() == nullptr) continue;
            failureCode = kToolCodeNameFailed;
            toolCodeName = dom.FirstChildValue(field);
            failureCode = kToolConfigurationChildFailed;
          }
        }
      }
    }
    return 1;
  } catch (const DomParseError&) {
    LogLine("\r\nDrovanquistCore::processToolSelection() - Exception while processing ToolSelection message ");
    return kToolNotReadable;
  } catch (...) {
    LogLine("\r\nDrovanquistCore::processToolSelection() - Exception while processing tag ", current);
    return failureCode;
  }
}

int ReplyReader::ToolInstallText(const CountedString& messageText, CountedString& productText) {
  return EchoFirstProduct(messageText, "generateToolInstallMsg", true, productText);
}
