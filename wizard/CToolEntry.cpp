#include "wizard/CToolEntry.h"

#include "common/ArchitectureFilter.h"
#include "common/DomHelper.h"
#include "common/LogFile.h"

namespace {

// The value of the first element of that name anywhere in the document,
// trimmed of blanks and tabs; empty when there is no such element.
CountedString TrimmedValue(DomHelper& dom, const DomDocument& document, const char* name) {
  return CountedString(dom.FirstChildValue(DomHelper::FirstElement(document.get(), name))).Trimmed();
}

}  // namespace

CToolEntry::CToolEntry(const CountedString& toolEcho, CToolEntry* last) : xml(toolEcho), prev(last) {
  first = last != nullptr ? last->first : this;
  if (last != nullptr) last->next = this;
  ReadEcho();
}

CToolEntry::~CToolEntry() {
  if (prev != nullptr) prev->next = next;
  if (next != nullptr) next->prev = prev;
}

void CToolEntry::ReadEcho() {
  try {
    DomHelper dom;
    const DomDocument document = dom.ParseText(xml.CStr());
    CountedString values[7];
    const char* const names[7] = {"DisplayName", "Description", "InstalledInfo", "DefaultInstall",
                                  "ToolType",    "Installer",   "Architecture"};
    for (int i = 0; i < 7; ++i) {
      values[i] = TrimmedValue(dom, document, names[i]);
      LogLine("\nCToolEntry::CToolEntry(): ", names[i], values[i]);
    }
    displayName = values[0];
    description = values[1];
    installer = values[5];
    installed = values[2].length > 0;
    architecture = ArchitectureFilter::NamesEvery(values[6]) ? CountedString() : values[6];
    LogLine("\nCToolEntry::CToolEntry(): Architecture: ", architecture);
    selected = !(values[3] == "false");
    CountedString toolType = values[4];
    toolType.ToLower();
    isFile = toolType == "file";
  } catch (...) {
    LogLine("\nCToolEntry::CToolEntry(): Exception");
  }
}

CToolEntry* CToolEntry::FindNextSelected() const {
  for (CToolEntry* entry = first; entry != nullptr; entry = entry->next)
    if (entry->selected && !entry->done) return entry;
  return nullptr;
}

bool CToolEntry::AnySelected() const {
  for (const CToolEntry* entry = first; entry != nullptr; entry = entry->next)
    if (entry->selected) return true;
  return false;
}
