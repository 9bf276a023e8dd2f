#include "wizard/CDialogBase.h"

#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>

#include "wizard/CWizardData.h"
#include "wizard/DialogUnits.h"
#include "wizard/DoublePressGuard.h"
#include "wizard/LinkOpener.h"
#include "wizard/LogoBitmap.h"
#include "wizard/ModalDriver.h"
#include "wizard/QtText.h"
#include "wizard/StringTable.h"
#include "wizard/WinCompat.h"
#include "wizard/WizardMessageBox.h"

namespace {

using ItemPainter = std::function<void(QPainter&, const QRect&)>;

// A control whose face its screen paints (an owner-drawn static or button).
// A button that has the keyboard shows it with the style's focus frame, so
// that a person who moves with Tab sees where the focus went.
template <typename Base>
class OwnerDrawn : public Base {
 public:
  explicit OwnerDrawn(ItemPainter painter) : paintItem(std::move(painter)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.save();
    paintItem(painter, this->rect());
    painter.restore();
    if (!this->hasFocus()) return;
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.backgroundColor = this->palette().color(QPalette::Window);
    this->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
  }

 private:
  ItemPainter paintItem;
};

// An owner-drawn button (a link) that a double click presses once. A Windows
// owner-drawn button reports the second click of a double click as a double
// click, which no screen answers, not as a second click; a double click on a
// link opened its target twice.
class OwnerDrawnButton : public OwnerDrawn<QPushButton> {
 public:
  using OwnerDrawn::OwnerDrawn;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) secondClick = true;
    event->accept();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The press of the second click is taken back: the release clicks nothing.
    if (secondClick && event->button() == Qt::LeftButton) {
      secondClick = false;
      setDown(false);
    }
    OwnerDrawn::mouseReleaseEvent(event);
  }

 private:
  bool secondClick = false;
};

constexpr int kProductTemplate = 103;
constexpr int kErrorTemplate = 107;

// The dialog's font with its pixel height changed by delta.
QFont WithPixelHeightChange(const QFont& font, int delta) {
  QFont changed = font;
  const int height = QFontInfo(font).pixelSize();
  changed.setPixelSize(height + delta > 0 ? height + delta : 1);
  return changed;
}

}  // namespace

CDialogBase::CDialogBase(int templateId, CWizardData* wizardData, QWidget* parent)
    : QDialog(parent),
      wizardData(wizardData),
      templateId(templateId),
      footerText(LoadString(strings::kFooterNotice)),
      linkText(LoadString(strings::kLinkText)) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(WizardDialogFont());
  setWindowTitle(LoadString(strings::kWizardName));
  setFixedSize(DialogUnitsToPixels(QRect(QPoint(0, 0), kWizardTemplateUnits)).size());
  BuildFrame();
}

CDialogBase::~CDialogBase() = default;

void CDialogBase::BuildFrame() {
  AddOwnerDrawnStatic(kHeaderId, QRect(0, 0, 332, 37));
  AddLine(kHeaderLineId, QRect(0, 37, 332, 1));
  const QRect logoUnits(276, 1, 53, templateId == kProductTemplate ? 34 : 23);
  auto* logo = new QLabel;
  AddControl(kLogoId, logo, logoUnits);
  logo->setPixmap(LoadLogoBitmap(logo->size(), devicePixelRatioF()));
  logo->setAlignment(Qt::AlignCenter);
  AddOwnerDrawnStatic(kFooterId, QRect(3, 172, 325, 10));
  ExposeText(kFooterId, footerText);
  AddLine(kButtonLineId, QRect(0, 180, 332, 1));
  AddOwnerDrawnButton(kLinkId, QRect(8, 186, 129, 14));
  ExposeText(kLinkId, linkText);
  AddPushButton(kBackId, QStringLiteral("< &Back"), QRect(170, 184, 50, 14))->setEnabled(templateId != kProductTemplate);
  QPushButton* next = AddPushButton(kNextId, QStringLiteral("&Next >"), QRect(220, 184, 50, 14));
  next->setDefault(true);
  next->setEnabled(templateId != kErrorTemplate);
  AddPushButton(kCancelId, QStringLiteral("Cancel"), QRect(275, 184, 50, 14));
}

QPushButton* CDialogBase::AddPushButton(int id, const QString& text, const QRect& dialogUnits) {
  auto* button = new QPushButton(text);
  // A push button that has the keyboard is the one Enter presses, as in a
  // Windows dialog; elsewhere Enter presses the default button (Next).
  button->setAutoDefault(true);
  AddControl(id, button, dialogUnits);
  connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
  return button;
}

void CDialogBase::AddLine(int id, const QRect& dialogUnits) {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  QRect pixels = DialogUnitsToPixels(dialogUnits);
  pixels.setHeight(2);  // a sunken line is two pixels high at any font size
  line->setParent(this);
  line->setGeometry(pixels);
  controls[id] = line;
}

QWidget* CDialogBase::AddOwnerDrawnStatic(int id, const QRect& dialogUnits) {
  // A label that its screen paints: assistive technology reads it as static
  // text, under the accessible name its screen gives it (ExposeText).
  auto* control =
      new OwnerDrawn<QLabel>([this, id](QPainter& painter, const QRect& rect) { PaintItem(id, painter, rect); });
  AddControl(id, control, dialogUnits);
  return control;
}

QPushButton* CDialogBase::AddOwnerDrawnButton(int id, const QRect& dialogUnits) {
  auto* button = new OwnerDrawnButton([this, id](QPainter& painter, const QRect& rect) { PaintItem(id, painter, rect); });
  button->setFlat(true);
  button->setAutoDefault(false);
  button->setCursor(Qt::PointingHandCursor);
  AddControl(id, button, dialogUnits);
  connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
  return button;
}

void CDialogBase::AddControl(int id, QWidget* control, const QRect& dialogUnits) {
  control->setParent(this);
  control->setGeometry(DialogUnitsToPixels(dialogUnits));
  controls[id] = control;
}

QPlainTextEdit* CDialogBase::AddScrollingText(int id, const QRect& dialogUnits, bool framed) {
  auto* text = new QPlainTextEdit;
  text->setReadOnly(true);
  // Tab reaches it and the arrow keys scroll it; Enter still presses the
  // default button.
  text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text->setFocusPolicy(Qt::StrongFocus);
  text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // A word wider than the line (a long path) breaks within the word.
  text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  if (framed) {
    text->setFrameShape(QFrame::StyledPanel);
    text->setFrameShadow(QFrame::Sunken);
  } else {
    text->setFrameShape(QFrame::NoFrame);
    text->document()->setDocumentMargin(0);
  }
  QPalette colours = text->palette();
  colours.setColor(QPalette::Base, palette().color(QPalette::Window));
  text->setPalette(colours);
  AddControl(id, text, dialogUnits);
  return text;
}

void CDialogBase::ExposeText(int id, const QString& text) { GetDlgItem(id)->setAccessibleName(text); }

void CDialogBase::ExposeHeader(const QString& title, const QString& subtitle) {
  QWidget* header = GetDlgItem(kHeaderId);
  header->setAccessibleName(title);
  header->setAccessibleDescription(subtitle);
  // The caption is the same on every screen; the heading tells a screen
  // reader's user which screen opened. Without one the caption stays the name.
  setAccessibleName(title);
  setAccessibleDescription(subtitle);
}

QWidget* CDialogBase::GetDlgItem(int id) const {
  const auto found = controls.find(id);
  return found == controls.end() ? nullptr : found->second;
}

int CDialogBase::DoModal() {
  if (!initialised) {
    initialised = true;
    OnInitDialog();
  }
  // The driver acts once the screen is up, from inside its event loop.
  QTimer::singleShot(0, this, [this] {
    if (ModalDriver* driver = CurrentModalDriver()) driver->ScreenShown(*this);
  });
  const DoublePressGuard guard;
  return exec();
}

void CDialogBase::EndDialog(int result) { done(result); }

bool CDialogBase::OnInitDialog() {
  if (wizardData->GetWindowX() >= 0 || wizardData->GetWindowY() >= 0) {
    move(wizardData->GetWindowX(), wizardData->GetWindowY());
    update();
  }
  DoDataExchange(false);
  if (wizardData->GetProductName().length > 0) setWindowTitle(ToQString(wizardData->GetProductName()));
  return true;
}

void CDialogBase::DoDataExchange(bool) {}

void CDialogBase::OnOK() {
  DoDataExchange(true);
  EndDialog(IDOK);
}

void CDialogBase::OnCancel() {
  const int answer = ShowMessageBox(this, LoadString(strings::kCloseQuestion), LoadString(strings::kWizardName),
                                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  if (answer == IDYES) EndDialog(IDCANCEL);
}

void CDialogBase::reject() { OnCancel(); }

void CDialogBase::OnCommand(int id) {
  if (id == kCancelId) OnCancel();
  if (id == kLinkId) OnLinkButton();
}

void CDialogBase::OnLinkButton() { OpenLinkTarget(LoadString(strings::kProductWebPage).toStdString(), {}); }

void CDialogBase::OpenLinkTarget(const std::string& target, const std::vector<std::string>& documentFolders) {
  std::string opened;
  if (LinkOpener::Open(target, documentFolders, &opened)) return;
  ShowMessageBox(this, FormatString(QStringLiteral("Failed to start shell for %s."), QString::fromStdString(opened)),
                 QString(), MB_OK);
}

void CDialogBase::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // A screen being created does not overwrite the place of the last one.
  if (!isVisible() && wizardData->GetWindowX() >= 0) return;
  const QPoint corner = frameGeometry().topLeft();
  wizardData->SetWindowX(corner.x());
  wizardData->SetWindowY(corner.y());
}

// Every owner-drawn control starts in the screen's font and text colour; each
// painter of OnDrawItem changes them only for its own control.
void CDialogBase::PaintItem(int id, QPainter& painter, const QRect& rect) {
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  OnDrawItem(id, painter, rect);
}

void CDialogBase::OnDrawItem(int id, QPainter& painter, const QRect& rect) {
  if (id == kFooterId) {
    painter.setFont(WithPixelHeightChange(font(), -2));
    painter.setClipRect(rect);
    painter.drawText(rect, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, footerText);
    painter.setClipping(false);
  } else if (id == kLinkId) {
    DrawLinkText(painter, rect, linkText, Qt::AlignVCenter);
  }
}

void CDialogBase::DrawLinkText(QPainter& painter, const QRect& rect, const QString& text,
                               Qt::Alignment verticalAlignment) {
  QFont underlined = font();
  underlined.setUnderline(true);
  painter.setFont(underlined);
  // The colour scheme's link colour: blue in the standard scheme, a light
  // one in a dark or high-contrast scheme, where blue on the dark ground
  // could not be read.
  painter.setPen(palette().color(QPalette::Link));
  painter.drawText(rect, Qt::AlignLeft | verticalAlignment | Qt::TextSingleLine, text);
  painter.setPen(palette().color(QPalette::WindowText));
}

void CDialogBase::DrawSharedHeader(QPainter& painter, const QRect& rect) {
  DrawHeaderTexts(painter, rect, ToQString(wizardData->GetScreenTitle()), ToQString(wizardData->GetScreenSubtitle()),
                  Qt::TextSingleLine);
}

void CDialogBase::DrawHeader(QPainter& painter, const QRect& rect, const QString& title, const QString& subtitle) {
  DrawHeaderTexts(painter, rect, title, subtitle, Qt::TextWordWrap);
}

void CDialogBase::DrawHeaderTexts(QPainter& painter, const QRect& rect, const QString& title,
                                  const QString& subtitle, int subtitleFlags) {
  painter.fillRect(rect, palette().color(QPalette::Base));
  painter.setPen(palette().color(QPalette::Text));
  QFont bold = font();
  bold.setWeight(QFont::Bold);
  painter.setFont(bold);
  // The margins follow the font's pixel size: they shrink with a font made
  // smaller to fit the display, so that a two-line subtitle stays inside the
  // header, and grow with a large font dpi, so that the title and the
  // subtitle do not run into each other.
  const int near = ScaledPixels(10, font());
  const int indent = ScaledPixels(30, font());
  const int logoRoom = ScaledPixels(80, font());
  const QRect titleRect(QPoint(rect.left() + near, rect.top() + near), QPoint(rect.right() - logoRoom, rect.bottom()));
  painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
  QFont subtitleFont = font();
  subtitleFont.setWeight(QFont::Normal);
  painter.setFont(subtitleFont);
  const QRect subtitleRect(QPoint(rect.left() + indent, rect.top() + indent),
                           QPoint(rect.right() - logoRoom, rect.bottom()));
  painter.drawText(subtitleRect, Qt::AlignLeft | Qt::AlignTop | subtitleFlags, subtitle);
}
