#include "wizard/CWizardData.h"

#include <utility>

#include "wizard/CToolEntry.h"

namespace {

template <typename T>
T Replace(T& field, T value) {
  T previous = std::move(field);
  field = std::move(value);
  return previous;
}

}  // namespace

CWizardData::~CWizardData() { ClearTools(); }

int CWizardData::SetWindowX(int x) { return Replace(windowX, x); }
int CWizardData::SetWindowY(int y) { return Replace(windowY, y); }
CountedString CWizardData::SetProductName(const CountedString& name) { return Replace(productName, name); }
CountedString CWizardData::SetScreenTitle(const CountedString& title) { return Replace(screenTitle, title); }
CountedString CWizardData::SetScreenSubtitle(const CountedString& subtitle) {
  return Replace(screenSubtitle, subtitle);
}
CToolEntry* CWizardData::SetFirstTool(CToolEntry* tool) { return Replace(firstTool, tool); }
bool CWizardData::SetToolsDeclined(bool declined) { return Replace(toolsDeclined, declined); }

CToolEntry* CWizardData::AddTool(const CountedString& toolEcho) {
  CToolEntry* last = firstTool;
  while (last != nullptr && last->next != nullptr) last = last->next;
  auto* entry = new CToolEntry(toolEcho, last);
  if (firstTool == nullptr) firstTool = entry;
  return entry;
}

void CWizardData::ClearTools() {
  CToolEntry* last = firstTool;
  while (last != nullptr && last->next != nullptr) last = last->next;
  while (last != nullptr) {
    CToolEntry* before = last->prev;
    delete last;
    last = before;
  }
  firstTool = nullptr;
}
