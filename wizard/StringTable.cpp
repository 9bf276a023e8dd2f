/*
 * Maps resource ids to the wizard's fixed texts. LoadString looks an id up in a static map built
 * on first use and converts its UTF-8 text to a QString. FormatString fills the first "%s" of such
 * a text with a value.
 */
#include "wizard/StringTable.h"

#include <map>

// QUENMARK_FOOTER_NOTICE, QUENMARK_PRODUCT_WEB_PAGE and QUENMARK_SUPPORT_WEB_PAGE
// are the build's settings: wizard/CMakeLists.txt defines them, defaults included.

namespace {

const std::map<int, const char*>& Table() {
  // A function-local static is built once, on the first call, with thread-safe initialisation, so
  // no other static object depends on the table already existing.
  static const std::map<int, const char*> table = {
      {strings::kWelcomeTitle, "Thank you for your interest in Quenmark"},
      {strings::kWelcomeSubtitle, "Please click the Next button to start the installation."},
      {strings::kFooterNotice, QUENMARK_FOOTER_NOTICE},
      {strings::kVersionLabel, "Installed Version:  1.4.0"},
      {strings::kLinksLabel, "Useful Links"},
      {strings::kWizardName, "Trelliswing"},
      {strings::kLinkText, "Quenmark"},
      {strings::kReleaseNotes, "Release Notes"},
      {strings::kReadme, "Readme"},
      {strings::kInstallationGuide, "Installation Guide"},
      {strings::kProductWebSite, "Product Web Site"},
      {strings::kSupportWebSite, "Support Web Site"},
      {strings::kProductWebPage, QUENMARK_PRODUCT_WEB_PAGE},
      {strings::kCloseQuestion, "Are you sure you want to close the Trelliswing?"},
      {strings::kToolSubtitle,
       "Select which tools you want to install by checking the box in front of the tool's name."},
      {strings::kToolTitle, "Tool Selection"},
      {strings::kToolQuestionCaption, "Are you sure?"},
      {strings::kFinishButton, "&Finish"},
      {strings::kNoToolQuestion, "You have not installed any of the available tools.\nWould you like to proceed?"},
      {strings::kFinishSubtitle,
       "Thank you for using Quenmark, tools for \nimproving application performance.  Please click the Finish "
       "button to exit."},
      {strings::kInstallationComplete, "Installation is complete"},
      {strings::kNoActionTaken, "No action taken"},
      {strings::kInstallTool, "Install %s"},
      {strings::kUpdateTool, "Update %s"},
      {strings::kSaveTool, "Save %s"},
      {strings::kSaveFolderTitle, "Specify directory to save %s"},
  };
  return table;
}

}  // namespace

QString LoadString(int id) {
  const auto found = Table().find(id);
  // An id missing from the table gives a null QString, which reads as empty.
  return found == Table().end() ? QString() : QString::fromUtf8(found->second);
}

// The build setting, converted from UTF-8 on each call.
QString DefaultSupportWebPage() { return QString::fromUtf8(QUENMARK_SUPPORT_WEB_PAGE); }

QString FormatString(const QString& format, const QString& value) {
  QString text = format;
  const int at = static_cast<int>(text.indexOf(QStringLiteral("%s")));
  // Only the first "%s" is replaced: "Install %s" with "Quenmark Analyzer" gives "Install Quenmark
  // Analyzer", and a format without "%s" comes back unchanged.
  if (at >= 0) text.replace(at, 2, value);
  return text;
}
