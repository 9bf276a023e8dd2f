// CDialogBase: the common base of the wizard's screens. It builds the frame
// that every screen template shares (header, logo, footer, link to the product
// web page, Back / Next / Cancel), paints the footer and the link, offers the
// two header painters, asks before the wizard is closed, and makes each screen
// open where the user left the previous one. Derived screens add their own
// controls from template geometry and answer commands and painting by id.
#pragma once

#include <QDialog>
#include <QString>
#include <map>
#include <string>
#include <vector>

class CWizardData;
class QMoveEvent;
class QPainter;
class QPlainTextEdit;
class QPushButton;

class CDialogBase : public QDialog {
 public:
  // Ids of the frame's controls, the same in every screen template.
  static constexpr int kNextId = 1003;
  static constexpr int kBackId = 1004;
  static constexpr int kCancelId = 1007;
  static constexpr int kHeaderId = 1009;
  static constexpr int kHeaderLineId = 1010;
  static constexpr int kButtonLineId = 1011;
  static constexpr int kFooterId = 1012;
  static constexpr int kLinkId = 1028;
  static constexpr int kLogoId = 1029;

  CDialogBase(int templateId, CWizardData* wizardData, QWidget* parent = nullptr);
  ~CDialogBase() override;

  int DoModal();  // IDOK, IDCANCEL or 4; position kept, driver called
  void EndDialog(int result);
  QWidget* GetDlgItem(int id) const;  // every control by its template id
  int TemplateId() const { return templateId; }

  // Runs the screen's command handler for a control, as a click on it does.
  void SendCommand(int id) { OnCommand(id); }
  const QString& FooterText() const { return footerText; }
  const QString& LinkText() const { return linkText; }

  CWizardData* wizardData;

 protected:
  virtual bool OnInitDialog();  // position, DoDataExchange(false), caption
  virtual void DoDataExchange(bool saving);
  virtual void OnCancel();  // string 118 / 110, Yes-No, No default
  // The framework's OK: saves the controls' data and ends the screen with IDOK.
  virtual void OnOK();
  virtual void OnCommand(int id);  // base: 1007 -> OnCancel, 1028 -> OnLinkButton
  // Paints control id; the painter comes in the screen's font and text colour
  // (PaintItem). Base: 1012, 1028.
  virtual void OnDrawItem(int id, QPainter& painter, const QRect& rect);
  void OnLinkButton();
  // Opens a link's target through LinkOpener (documents only inside
  // documentFolders); tells the user when it cannot be opened.
  void OpenLinkTarget(const std::string& target, const std::vector<std::string>& documentFolders);
  // A link's text: underlined, in the colour scheme's link colour (blue in
  // the standard scheme), at the left of rect.
  void DrawLinkText(QPainter& painter, const QRect& rect, const QString& text, Qt::Alignment verticalAlignment);
  void DrawSharedHeader(QPainter& painter, const QRect& rect);
  void DrawHeader(QPainter& painter, const QRect& rect, const QString& title, const QString& subtitle);

  // What assistive technology reads for a control whose face is painted (an
  // owner-drawn static or link): the text the screen draws on it.
  void ExposeText(int id, const QString& text);
  // The header's title and subtitle, for the header and for the screen
  // itself, whose accessible name and description they become.
  void ExposeHeader(const QString& title, const QString& subtitle);

  // Derived screens add their own controls from template geometry:
  QWidget* AddOwnerDrawnStatic(int id, const QRect& dialogUnits);
  QPushButton* AddOwnerDrawnButton(int id, const QRect& dialogUnits);
  void AddControl(int id, QWidget* control, const QRect& dialogUnits);
  // A static text that scrolls when it is longer than its place (a
  // description file may run to many screens); framed, or drawn on the
  // dialog's background like an owner-drawn static.
  QPlainTextEdit* AddScrollingText(int id, const QRect& dialogUnits, bool framed);

  // Esc and the caption's close box ask as the Cancel button does.
  void reject() override;
  void moveEvent(QMoveEvent* event) override;  // OnMove

 private:
  void BuildFrame();
  QPushButton* AddPushButton(int id, const QString& text, const QRect& dialogUnits);
  void AddLine(int id, const QRect& dialogUnits);
  void PaintItem(int id, QPainter& painter, const QRect& rect);
  void DrawHeaderTexts(QPainter& painter, const QRect& rect, const QString& title, const QString& subtitle,
                       int subtitleFlags);

  int templateId;
  QString footerText;
  QString linkText;
  std::map<int, QWidget*> controls;
  bool initialised = false;
};
