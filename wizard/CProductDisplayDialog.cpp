#include "wizard/CProductDisplayDialog.h"

#include <QFontInfo>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "common/LogFile.h"
#include "platform/FileSystem.h"
#include "platform/ThisProcess.h"
#include "wizard/CWizardData.h"
#include "wizard/MediaFolderFile.h"
#include "wizard/QtText.h"
#include "wizard/StringTable.h"
#include "wizard/WinCompat.h"

namespace {

constexpr int kProductNameId = 1013;
constexpr int kDescriptionId = 1014;
constexpr int kLinksLabelId = 1015;
constexpr int kVersionLabelId = 1016;
constexpr int kInstalledVersionId = 1017;

// The echo carries values escaped as XML text; the screen shows and uses them
// as the user wrote them.
CountedString Unescaped(const CountedString& value) {
  static const struct {
    const char* entity;
    char character;
  } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
  std::string text(value.CStr(), value.length);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& e : kEntities) {
        if (text.compare(i, std::char_traits<char>::length(e.entity), e.entity) == 0) {
          out += e.character;
          i += std::char_traits<char>::length(e.entity);
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return CountedString(out.c_str());
}

std::string ToStd(const CountedString& text) { return std::string(text.CStr(), text.length); }

// The text as one line of rect's width in the painter's font: when wider it
// ends in an ellipsis, so that a cut is seen (the control's tool tip holds the
// whole text).
QString ElidedToWidth(const QPainter& painter, const QRect& rect, const QString& text) {
  return painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
}

// The version label as its control shows it: the stored text goes on after
// the colon with a version of its own that the control's width cuts off, and
// a screen reader must not read that one out as the installed version.
QString ShownVersionLabel(const QString& label) {
  const int colon = label.indexOf(QLatin1Char(':'));
  return colon < 0 ? label : label.left(colon + 1);
}

}  // namespace

CProductDisplayDialog::CProductDisplayDialog(CWizardData* wizardData, QWidget* parent,
                                             const CountedString& mediaPath)
    : CDialogBase(kTemplateId, wizardData, parent),
      mediaPath(mediaPath),
      versionLabel(LoadString(strings::kVersionLabel)),
      linksLabel(LoadString(strings::kLinksLabel)),
      finishLabel(LoadString(strings::kFinishButton)) {
  SetFinishMode(false);  // the welcome texts
  AddScreenControls();
}

CProductDisplayDialog::~CProductDisplayDialog() = default;

void CProductDisplayDialog::AddScreenControls() {
  // One line high: the version row starts 15 units below the name, so a
  // second line of the name would be drawn over it.
  AddOwnerDrawnStatic(kProductNameId, QRect(8, 45, 302, 15));
  AddOwnerDrawnStatic(kVersionLabelId, QRect(8, 60, 66, 8));
  // As wide as the row allows (up to the description): a four-part version
  // wrapped at a dot in 37 units and showed only its first line.
  AddOwnerDrawnStatic(kInstalledVersionId, QRect(74, 60, 46, 8));
  // A description longer than its place scrolls (the file may hold 64 KiB).
  AddScrollingText(kDescriptionId, QRect(122, 60, 202, 99), false);
  AddOwnerDrawnStatic(kLinksLabelId, QRect(8, 73, 74, 8));
  for (int k = 0; k < kLinkSlots; ++k) AddOwnerDrawnButton(kFirstLinkId + k, QRect(8, 83 + 9 * k, 90, 8));
}

CountedString CProductDisplayDialog::TagValue(const CountedString& text, const char* tag) {
  const CountedString startTag = CountedString("<") + tag + ">";
  const CountedString endTag = CountedString("</") + tag + ">";
  const int start = text.Find(startTag, 0, true);
  if (start < 0) return CountedString();
  const int valueStart = start + startTag.length;
  int valueEnd = text.Find(startTag, valueStart, true);
  if (valueEnd < 0) valueEnd = text.length;
  const CountedString value = text.Slice(valueStart, valueEnd);
  const int end = value.Find(endTag, 0, true);
  return end < 0 ? value : value.Slice(0, end);
}

void CProductDisplayDialog::SetFinishMessagePath(const CountedString& path) { finishMessagePath = path; }

void CProductDisplayDialog::SetProductInfo(const CountedString& productEcho) {
  productName = ToQString(Unescaped(TagValue(productEcho, "DisplayName")));
  installedVersion = ToQString(Unescaped(TagValue(TagValue(productEcho, "InstalledInfo"), "Version")));
  ReadDescription(Unescaped(TagValue(productEcho, "DetailDescription")));

  const CountedString releaseNotes = Unescaped(TagValue(productEcho, "ReleaseNotes"));
  CountedString readme = Unescaped(TagValue(productEcho, "Readme"));
  const CountedString quickStart = Unescaped(TagValue(productEcho, "QuickStart"));
  const CountedString url = Unescaped(TagValue(productEcho, "Url"));
  CountedString supportUrl = Unescaped(TagValue(productEcho, "SupportUrl"));
  if (readme.length == 0) readme = "readme.txt";
  if (supportUrl.length == 0) supportUrl = ToCountedString(DefaultSupportWebPage());

  if (releaseNotes.length > 0) AddLink(mediaPath + releaseNotes, LoadString(strings::kReleaseNotes));
  AddLink(mediaPath + readme, LoadString(strings::kReadme));
  if (quickStart.length > 0) AddLink(mediaPath + quickStart, LoadString(strings::kInstallationGuide));
  if (url.length > 0) AddLink(url, LoadString(strings::kProductWebSite));
  AddLink(supportUrl, LoadString(strings::kSupportWebSite));
}

void CProductDisplayDialog::ReadDescription(const CountedString& detailDescription) {
  description.clear();
  std::string file;
  std::vector<std::string> allowedFolders{ToStd(mediaPath)};
  if (finishMessagePath.length > 0) {
    // The finish text lies beside the wizard program (or elsewhere on the medium).
    file = platform::ProgramDirectory() + "/" + ToStd(finishMessagePath);
    allowedFolders.insert(allowedFolders.begin(), platform::ProgramDirectory());
  } else if (detailDescription.length > 0) {
    file = ToStd(mediaPath + detailDescription);
  }
  // No 260-character limit: that is a Windows buffer, and here a medium deep
  // in the file system would lose the description of a file that opens.
  if (file.empty()) return;
  std::string text;
  if (!MediaFolderFile::ReadText(file, allowedFolders, &text)) {
    LogLine("\nCProductDisplayDialog: no description from ", file.c_str());
    return;
  }
  description = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

void CProductDisplayDialog::AddLink(const CountedString& target, const QString& label) {
  for (int slot = 0; slot < kLinkSlots; ++slot) {
    if (!linkLabels[slot].isEmpty()) continue;
    linkLabels[slot] = label;
    linkTargets[slot] = target;
    return;
  }
}

bool CProductDisplayDialog::SetFinishMode(bool finish) {
  const bool previous = finishMode;
  finishMode = finish;
  if (finish) {
    headerTitle = LoadString(wizardData->GetToolsDeclined() ? strings::kNoActionTaken : strings::kInstallationComplete);
    headerSubtitle = LoadString(strings::kFinishSubtitle);
  } else {
    headerTitle = LoadString(strings::kWelcomeTitle);
    headerSubtitle = LoadString(strings::kWelcomeSubtitle);
  }
  return previous;
}

void CProductDisplayDialog::DoDataExchange(bool saving) {
  if (saving) return;
  // Link buttons without a label are not in use: they take no clicks or focus.
  for (int slot = 0; slot < kLinkSlots; ++slot) GetDlgItem(kFirstLinkId + slot)->setVisible(!linkLabels[slot].isEmpty());
  GetDlgItem(kLinksLabelId)->setVisible(!linkLabels[0].isEmpty());
  ExposeTexts();
  GetDlgItem(kProductNameId)->setToolTip(productName);
  GetDlgItem(kInstalledVersionId)->setToolTip(installedVersion);
  qobject_cast<QPlainTextEdit*>(GetDlgItem(kDescriptionId))->setPlainText(description);
  if (finishMode) {
    auto* nextButton = qobject_cast<QPushButton*>(GetDlgItem(kNextId));
    nextButton->setText(finishLabel);
    GetDlgItem(kCancelId)->setEnabled(false);
    nextButton->setFocus();
  }
}

void CProductDisplayDialog::ExposeTexts() {
  ExposeHeader(headerTitle, headerSubtitle);
  ExposeText(kProductNameId, productName);
  ExposeText(kVersionLabelId, ShownVersionLabel(versionLabel));
  ExposeText(kInstalledVersionId, installedVersion);
  ExposeText(kLinksLabelId, linksLabel);
  for (int slot = 0; slot < kLinkSlots; ++slot) ExposeText(kFirstLinkId + slot, linkLabels[slot]);
}

void CProductDisplayDialog::OnCommand(int id) {
  if (id == kNextId) {
    EndDialog(IDOK);
  } else if (id >= kFirstLinkId && id < kFirstLinkId + kLinkSlots) {
    OpenLink(id - kFirstLinkId);
  } else {
    CDialogBase::OnCommand(id);
  }
}

void CProductDisplayDialog::OpenLink(int slot) {
  if (slot < 0 || slot >= kLinkSlots || linkLabels[slot].isEmpty()) return;
  OpenLinkTarget(ToStd(linkTargets[slot]), {ToStd(mediaPath)});
}

void CProductDisplayDialog::PaintText(QPainter& painter, const QRect& rect, const QString& text, int flags) {
  painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | flags, text);
}

void CProductDisplayDialog::OnDrawItem(int id, QPainter& painter, const QRect& rect) {
  CDialogBase::OnDrawItem(id, painter, rect);
  QFont bold = font();
  bold.setWeight(QFont::Bold);
  switch (id) {
    case kHeaderId:
      DrawHeader(painter, rect, headerTitle, headerSubtitle);
      break;
    case kProductNameId: {
      QFont large = bold;
      large.setPixelSize(QFontInfo(font()).pixelSize() + 3);
      painter.setFont(large);
      PaintText(painter, rect, ElidedToWidth(painter, rect, productName), Qt::TextSingleLine);
      break;
    }
    case kLinksLabelId:
      if (linkLabels[0].isEmpty()) break;
      painter.setFont(bold);
      PaintText(painter, rect, linksLabel, Qt::TextSingleLine);
      break;
    case kVersionLabelId:
      painter.setFont(bold);
      PaintText(painter, rect, versionLabel, Qt::TextSingleLine);
      break;
    case kInstalledVersionId:
      PaintText(painter, rect, ElidedToWidth(painter, rect, installedVersion), Qt::TextSingleLine);
      break;
    default:
      if (id >= kFirstLinkId && id < kFirstLinkId + kLinkSlots && !linkLabels[id - kFirstLinkId].isEmpty())
        DrawLinkText(painter, rect, linkLabels[id - kFirstLinkId], Qt::AlignTop);
      break;
  }
}
