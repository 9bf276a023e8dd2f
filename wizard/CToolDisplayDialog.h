// CToolDisplayDialog: the tool screen. A tree of the product's optional tools
// that suit this computer's processor architecture, each with a check box and
// a label saying what will happen to it, and the description of the tool that
// has the focus. The user's checks are kept in the shared tool list.
#pragma once

#include <QString>

#include "common/CountedString.h"
#include "wizard/CDialogBase.h"

class CToolEntry;
class CWizardData;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

class CToolDisplayDialog : public CDialogBase {
 public:
  static constexpr int kTemplateId = 108;
  static constexpr int kTreeId = 1051;
  static constexpr int kDescriptionId = 1052;

  CToolDisplayDialog(CWizardData* wizardData, QWidget* parent);
  ~CToolDisplayDialog() override;

  // Sets currentArchitecture from PROCESSOR_ARCHITECTURE and
  // PROCESSOR_ARCHITEW6432 ("ZR-64", "ZR64X" or "ZR-32"); returns 0.
  int FindCurrentArchitecture();
  const CountedString& CurrentArchitecture() const { return currentArchitecture; }

  // The tool an item of the tree stands for.
  static CToolEntry* EntryOf(const QTreeWidgetItem* item);
  QTreeWidget* Tree() const { return tree; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(bool saving) override;
  void OnCommand(int id) override;
  void OnDrawItem(int id, QPainter& painter, const QRect& rect) override;

 private:
  void AddScreenControls();
  void FillTree();
  void SaveChecks();
  void OnNext();
  void OnSelChanged();
  QString LabelOf(const CToolEntry& entry) const;

  QString headerSubtitle;
  QString headerTitle;
  QString questionCaption;
  QString questionText;
  CountedString currentArchitecture;
  QTreeWidget* tree = nullptr;
  QPlainTextEdit* descriptionText = nullptr;
};
