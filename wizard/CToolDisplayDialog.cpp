#include "wizard/CToolDisplayDialog.h"

#include <QColor>
#include <QHeaderView>
#include <QPalette>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVariant>

#include "common/ArchitectureFilter.h"
#include "common/LogFile.h"
#include "wizard/CToolEntry.h"
#include "wizard/CWizardData.h"
#include "wizard/QtText.h"
#include "wizard/StringTable.h"
#include "wizard/WinCompat.h"
#include "wizard/WizardMessageBox.h"

namespace {

// The scheme's selection colour mixed into the list's ground, a quarter of
// it: a light blue in the standard scheme, a dark tint in a dark or
// high-contrast one, where a fixed light blue under the scheme's light text
// made the selected tool unreadable.
QColor PaleSelection(const QColor& highlight, const QColor& ground) {
  constexpr qreal kShare = 0.25;
  const auto mix = [](qreal selection, qreal base) { return selection * kShare + base * (1 - kShare); };
  return QColor::fromRgbF(static_cast<float>(mix(highlight.redF(), ground.redF())),
                          static_cast<float>(mix(highlight.greenF(), ground.greenF())),
                          static_cast<float>(mix(highlight.blueF(), ground.blueF())));
}

}  // namespace

CToolDisplayDialog::CToolDisplayDialog(CWizardData* wizardData, QWidget* parent)
    : CDialogBase(kTemplateId, wizardData, parent),
      headerSubtitle(LoadString(strings::kToolSubtitle)),
      headerTitle(LoadString(strings::kToolTitle)),
      questionCaption(LoadString(strings::kToolQuestionCaption)),
      questionText(LoadString(strings::kNoToolQuestion)) {
  AddScreenControls();
}

CToolDisplayDialog::~CToolDisplayDialog() = default;

void CToolDisplayDialog::AddScreenControls() {
  tree = new QTreeWidget;
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(false);
  tree->setColumnCount(1);
  tree->setDragDropMode(QAbstractItemView::NoDragDrop);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setFrameShape(QFrame::StyledPanel);
  tree->setFrameShadow(QFrame::Sunken);
  // A pale selection keeps the check box and the name of the selected tool,
  // both drawn in the list's text colour, readable.
  QPalette colours = tree->palette();
  colours.setColor(QPalette::Highlight,
                   PaleSelection(colours.color(QPalette::Highlight), colours.color(QPalette::Base)));
  colours.setColor(QPalette::HighlightedText, colours.color(QPalette::Text));
  tree->setPalette(colours);
  // A label wider than the tree is not cut: the tree scrolls sideways.
  tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  tree->header()->setStretchLastSection(false);
  tree->setTextElideMode(Qt::ElideNone);
  AddControl(kTreeId, tree, QRect(8, 40, 315, 101));
  // No label stands beside the list: the screen's title says what it holds.
  tree->setAccessibleName(headerTitle);
  connect(tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelChanged(); });

  // Two lines high: a longer description scrolls.
  descriptionText = AddScrollingText(kDescriptionId, QRect(8, 142, 315, 26), true);
  descriptionText->setPlainText(QStringLiteral("Select a tool from the list above for more information."));
}

int CToolDisplayDialog::FindCurrentArchitecture() {
  currentArchitecture = ArchitectureFilter::CurrentArchitecture();
  LogLine("\nCToolDisplayDialog::FindCurrentArchitecture(): Architecture: ", currentArchitecture);
  return 0;
}

bool CToolDisplayDialog::OnInitDialog() {
  FindCurrentArchitecture();
  const bool result = CDialogBase::OnInitDialog();
  tree->show();
  // Keyboard users start in the list: Space checks the tool, Enter goes on.
  tree->setFocus();
  return result;
}

CToolEntry* CToolDisplayDialog::EntryOf(const QTreeWidgetItem* item) {
  if (item == nullptr) return nullptr;
  return static_cast<CToolEntry*>(item->data(0, Qt::UserRole).value<void*>());
}

QString CToolDisplayDialog::LabelOf(const CToolEntry& entry) const {
  int format = strings::kInstallTool;
  if (entry.isFile)
    format = strings::kSaveTool;
  else if (entry.installed)
    format = strings::kUpdateTool;
  return FormatString(LoadString(format), ToQString(entry.displayName));
}

void CToolDisplayDialog::DoDataExchange(bool saving) {
  if (saving) {
    SaveChecks();
    return;
  }
  FillTree();
  ExposeHeader(headerTitle, headerSubtitle);
}

void CToolDisplayDialog::FillTree() {
  tree->clear();
  for (CToolEntry* entry = wizardData->GetFirstTool(); entry != nullptr; entry = entry->next) {
    if (!ArchitectureFilter::Suits(entry->architecture, currentArchitecture)) {
      // A tool for another processor is never processed.
      entry->selected = false;
      continue;
    }
    auto* item = new QTreeWidgetItem(tree, QStringList{LabelOf(*entry)});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, entry->selected ? Qt::Checked : Qt::Unchecked);
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(entry)));
  }
}

void CToolDisplayDialog::SaveChecks() {
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tree->topLevelItem(i);
    if (CToolEntry* entry = EntryOf(item)) entry->selected = item->checkState(0) == Qt::Checked;
  }
}

void CToolDisplayDialog::OnCommand(int id) {
  if (id == kBackId)
    EndDialog(kBackResult);
  else if (id == kNextId)
    OnNext();
  else
    CDialogBase::OnCommand(id);
}

void CToolDisplayDialog::OnNext() {
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    if (tree->topLevelItem(i)->checkState(0) == Qt::Checked) {
      OnOK();
      return;
    }
  }
  const int answer = ShowMessageBox(nullptr, questionText, questionCaption, MB_YESNO | MB_ICONQUESTION);
  wizardData->SetToolsDeclined(answer == IDYES);
  if (answer == IDYES) OnOK();
}

void CToolDisplayDialog::OnSelChanged() {
  if (const CToolEntry* entry = EntryOf(tree->currentItem())) descriptionText->setPlainText(ToQString(entry->description));
}

void CToolDisplayDialog::OnDrawItem(int id, QPainter& painter, const QRect& rect) {
  CDialogBase::OnDrawItem(id, painter, rect);
  if (id == kHeaderId) DrawHeader(painter, rect, headerTitle, headerSubtitle);
}
