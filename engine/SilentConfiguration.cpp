/*
 * Builds the unattended install list from two texts parsed with the DOM helper. ReadTools reads
 * each Tool of the first Product through ReadTool into a ToolValues. It leaves out save-type tools
 * and tools for another architecture, and appends the rest through EntryOf. ApplySelection then
 * works on the list filled that way, so it must run after ReadTools: it marks entries by
 * DisplayName and may replace their commands. Both keep the name of the element being read, for
 * the failure line of the log.
 */
#include "engine/SilentConfiguration.h"

#include <string>
#include <unordered_map>

#include <xercesc/dom/DOM.hpp>

#include "common/ArchitectureFilter.h"
#include "common/DomHelper.h"
#include "common/DomString.h"
#include "common/LogFile.h"
#include "engine/MediaCatalog.h"

using xercesc::DOMElement;
using xercesc::DOMNode;
using xercesc::DOMNodeList;

namespace {

// The values of one Tool of the media configuration.
struct ToolValues {
  CountedString displayName, installer, silentInstaller, productCodes, version, waitObjectName, architecture;
  bool saveType = false;
};

// Empty for a node that is not an element. Otherwise it is the type attribute's value, which the
// DOM gives as empty when the attribute is absent.
CountedString TypeAttribute(DomHelper& dom, const DOMNode* tool) {
  if (!DomHelper::IsElement(tool)) return CountedString();
  return dom.ToString(static_cast<const DOMElement*>(tool)->getAttribute(DomString("type")));
}

// Reads the children of a Tool; current names the element being read, for
// the failure line.
ToolValues ReadTool(DomHelper& dom, const DOMNode* tool, CountedString& current) {
  ToolValues values;
  CountedString toolType;
  for (const DOMNode* child = tool->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
    const CountedString name = DomHelper::NameOf(child);
    if (DomHelper::IsTextOrComment(child)) continue;
    // Set before the value is read, so a throw from FirstChildValue leaves current naming this
    // child for the caller's failure line.
    current = name;
    LogLine("\nCDialogHandler::ToolDisplay () Tool :- ", name);
    // A processing instruction takes a name like an element's; only elements are values.
    if (!DomHelper::IsElement(child)) continue;
    const CountedString value(dom.FirstChildValue(child));
    // Unknown names are read and dropped. A repeated name overwrites, so the last one wins.
    if (name == "DisplayName") values.displayName = value;
    else if (name == "Installer") values.installer = value;
    else if (name == "SilentInstaller") values.silentInstaller = value;
    else if (name == "InstallerProductCode") values.productCodes = value;
    else if (name == "Version") values.version = value;
    else if (name == "WaitObjectName") values.waitObjectName = value;
    else if (name == "Architecture") values.architecture = value;
    else if (name == "ToolType") toolType = value;
  }
  // The same rule as the interactive run's: a ToolType decides over the type attribute.
  values.saveType = MediaCatalog::IsSaveTool(TypeAttribute(dom, tool), toolType);
  return values;
}

InstallListEntry EntryOf(const ToolValues& tool) {
  InstallListEntry entry;
  entry.displayName = tool.displayName;
  // A non-empty SilentInstaller wins: Installer "setup.exe" with SilentInstaller "setup.exe /q"
  // gives "setup.exe /q", while an empty SilentInstaller keeps "setup.exe". Architecture and type
  // are not carried, since they serve only the filter.
  entry.installer = tool.silentInstaller.length > 0 ? tool.silentInstaller : tool.installer;
  entry.productCodes = tool.productCodes;
  entry.version = tool.version;
  entry.waitObject = tool.waitObjectName;
  return entry;
}

}  // namespace

int SilentConfiguration::ReadTools(const CountedString& mediaConfigText, const CountedString& currentArchitecture,
                                   std::vector<InstallListEntry>& list, std::vector<CountedString>* leftOut) {
  CountedString current;
  try {
    DomHelper dom;
    DomDocument doc = dom.ParseText(mediaConfigText.CStr());
    const DOMElement* product = DomHelper::FirstElement(doc.get(), "Product");
    // Thrown so the catch-all turns a missing Product into kMediaConfigurationFailed, the same as
    // a parse error.
    if (product == nullptr) throw DomParseError("no Product element");
    for (const DOMNode* child = product->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
      current = DomHelper::NameOf(child);
      if (DomHelper::IsTextOrComment(child)) continue;
      LogLine("\nCDialogHandler::ToolDisplay () ProductConfiguration:- ", current);
      if (!DomHelper::IsElement(child) || current != "Tool") continue;
      ToolValues tool;
      try {
        // ReadTool writes current as it goes, so the failure line names the tool's child that
        // failed rather than Tool. Entries appended for earlier tools stay in list.
        tool = ReadTool(dom, child, current);
      } catch (...) {
        LogLine("\nDrovanquistCore::ReadSilentConfiguration ()- MediaConfig.xml: ",
            "Exception while processing Tag - ", current);
        return kToolFailed;
      }
      // The save type is checked first, so a save-type tool is left out even when its architecture
      // suits.
      if (tool.saveType) {
        LogLine("\nDrovanquistCore::ReadSilentConfiguration() - save-type tool left out: ", tool.displayName);
        if (leftOut != nullptr) leftOut->push_back(tool.displayName);
      } else if (ArchitectureFilter::Suits(tool.architecture, currentArchitecture)) {
        list.push_back(EntryOf(tool));
      } else {
        LogLine("\nDrovanquistCore::ReadSilentConfiguration() - tool left out, not for ", currentArchitecture, ": ",
            tool.displayName);
        if (leftOut != nullptr) leftOut->push_back(tool.displayName);
      }
      current = "Tool";
    }
    return kDone;
  } catch (...) {
    LogLine("\nCDialogHandler::ToolDisplay () -   Exception ", current);
    return kMediaConfigurationFailed;
  }
}

int SilentConfiguration::ApplySelection(const CountedString& silentText, std::vector<InstallListEntry>& list,
                                        CountedString* problem, std::vector<CountedString>* unmatched) {
  DomHelper dom;
  DomDocument doc;
  try {
    // Parsed on its own, so a file that is not well-formed gets its own code and the parser's
    // message, apart from failures while reading.
    doc = dom.ParseText(silentText.CStr());
  } catch (const DomParseError& e) {
    LogLine("\nDrovanquistCore::ReadSilentConfiguration() - silent config file is not well-formed: ",
        CountedString(e.what()));
    if (problem != nullptr) *problem = e.what();
    return kSilentFileNotWellFormed;
  }
  CountedString current;
  try {
    // The first entry of each name, found at once for each name of the file:
    // walking the list for each name cost the file's names times the list.
    std::unordered_map<std::string, InstallListEntry*> firstOfName;
    // emplace keeps the first pointer when a name comes twice, which gives the first entry of each
    // name. The pointers point into list, which this function never resizes.
    for (InstallListEntry& entry : list) firstOfName.emplace(entry.displayName.CStr(), &entry);
    // getElementsByTagName finds Tool elements at any depth.
    const DOMNodeList* tools = doc->getElementsByTagName(DomString("Tool"));
    // The length is taken once: each call walks the whole document again and
    // sends the next item() back to its start, which made a file of many
    // names take minutes.
    const XMLSize_t toolCount = tools == nullptr ? 0 : tools->getLength();
    for (XMLSize_t i = 0; i < toolCount; ++i) {
      CountedString displayName, installer;
      for (const DOMNode* child = tools->item(i)->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        current = DomHelper::NameOf(child);
        if (DomHelper::IsTextOrComment(child)) continue;
        LogLine("\nDrovanquistCore::ReadSilenTconfiguration() - ", current);
        if (!DomHelper::IsElement(child)) continue;
        // When DisplayName or Installer stands twice, the last one counts.
        if (current == "DisplayName") displayName = dom.FirstChildValue(child);
        if (current == "Installer") installer = dom.FirstChildValue(child);
      }
      // A Tool without a DisplayName is skipped and not reported as unmatched.
      if (displayName.length == 0) continue;
      // The match is exact, letter case included: "Tool A" does not select "tool a".
      const auto first = firstOfName.find(displayName.CStr());
      if (first == firstOfName.end()) {
        if (unmatched != nullptr) unmatched->push_back(displayName);
        continue;
      }
      // A Tool without its own command keeps the media configuration's.
      if (!IsBlank(installer)) first->second->installer = installer;
      // Two Tools with one name reach the same entry, and the later one's non-blank Installer
      // replaces the earlier one's.
      first->second->selected = true;
    }
    return kDone;
  } catch (...) {
    LogLine("\nDrovanquistCore::ReadSilentConfiguration ()- MediaConfig.xml: ",
        "Exception while processing Tag - ", current);
    return kToolFailed;
  }
}

// An empty text counts as blank, because the loop never runs. Any character other than these four,
// a form feed for instance, makes the text not blank.
bool SilentConfiguration::IsBlank(const CountedString& text) {
  for (int i = 0; i < text.length; ++i) {
    const char c = text.CharAt(i);
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}
