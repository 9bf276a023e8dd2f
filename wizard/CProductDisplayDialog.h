// CProductDisplayDialog: the first and the last screen of a setup. As the
// welcome screen it shows the product the medium installs (name, installed
// version, description, useful links) and offers Next; as the finish screen it
// shows the same block under the finish texts and a Finish button.
#pragma once

#include <QString>

#include "common/CountedString.h"
#include "wizard/CDialogBase.h"

class CWizardData;

class CProductDisplayDialog : public CDialogBase {
 public:
  static constexpr int kTemplateId = 103;
  static constexpr int kLinkSlots = 10;
  static constexpr int kFirstLinkId = 1018;  // link buttons 1018 to 1027

  // mediaPath: the folder the product's relative files are taken from, with
  // its trailing separator.
  CProductDisplayDialog(CWizardData* wizardData, QWidget* parent, const CountedString& mediaPath);
  ~CProductDisplayDialog() override;

  // Called in this order before the screen runs.
  void SetFinishMessagePath(const CountedString& path);
  void SetProductInfo(const CountedString& productEcho);
  bool SetFinishMode(bool finish);  // returns the previous mode

  // Opens the target of link slot 0..9 (nothing for an unused slot).
  void OpenLink(int slot);

  // The value of tag in text read as plain text: after the first start tag up
  // to the next start tag of the same name (or the end), cut before the first
  // end tag in it; empty when the start tag does not occur.
  static CountedString TagValue(const CountedString& text, const char* tag);

  // What the screen shows, for its owner and its tests.
  const QString& HeaderTitle() const { return headerTitle; }
  const QString& HeaderSubtitle() const { return headerSubtitle; }
  const QString& ProductName() const { return productName; }
  const QString& Description() const { return description; }
  const QString& InstalledVersion() const { return installedVersion; }
  const QString& LinkLabel(int slot) const { return linkLabels[slot]; }
  const CountedString& LinkTarget(int slot) const { return linkTargets[slot]; }
  bool FinishMode() const { return finishMode; }

 protected:
  void DoDataExchange(bool saving) override;
  void OnCommand(int id) override;
  void OnDrawItem(int id, QPainter& painter, const QRect& rect) override;

 private:
  void AddScreenControls();
  void ReadDescription(const CountedString& detailDescription);
  void AddLink(const CountedString& target, const QString& label);
  // What a screen reader reads for the painted texts and links.
  void ExposeTexts();
  void PaintText(QPainter& painter, const QRect& rect, const QString& text, int flags);

  CountedString mediaPath;
  QString headerTitle;
  QString headerSubtitle;
  QString versionLabel;
  QString linksLabel;
  QString productName;
  QString description;
  QString installedVersion;
  QString linkLabels[kLinkSlots];
  CountedString linkTargets[kLinkSlots];
  QString finishLabel;
  bool finishMode = false;
  CountedString finishMessagePath;
};
