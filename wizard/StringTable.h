// The wizard's string table: every text the screens, boxes and dispatcher show,
// under its resource id. Three entries are settings of the build (CMake cache
// variables, docs/platform.md): the footer's legal notice (104), the product
// web page (117) and the default support web page.
#pragma once

#include <QString>

namespace strings {
constexpr int kWelcomeTitle = 102;        // "Thank you for your interest in Quenmark"
constexpr int kWelcomeSubtitle = 103;     // "Please click the Next button to start the installation."
constexpr int kFooterNotice = 104;        // setting
constexpr int kVersionLabel = 105;        // "Installed Version:  1.4.0"
constexpr int kLinksLabel = 106;          // "Useful Links"
constexpr int kWizardName = 110;          // "Trelliswing"
constexpr int kLinkText = 111;            // "Quenmark"
constexpr int kReleaseNotes = 112;
constexpr int kReadme = 113;
constexpr int kInstallationGuide = 114;
constexpr int kProductWebSite = 115;
constexpr int kSupportWebSite = 116;
constexpr int kProductWebPage = 117;      // setting: the link button's address
constexpr int kCloseQuestion = 118;       // "Are you sure you want to close the Trelliswing?"
constexpr int kToolSubtitle = 146;
constexpr int kToolTitle = 147;
constexpr int kToolQuestionCaption = 148;
constexpr int kFinishButton = 150;        // "&Finish"
constexpr int kNoToolQuestion = 151;
constexpr int kFinishSubtitle = 152;
constexpr int kInstallationComplete = 189;
constexpr int kNoActionTaken = 192;
constexpr int kInstallTool = 198;         // "Install %s"
constexpr int kUpdateTool = 199;          // "Update %s"
constexpr int kSaveTool = 202;            // "Save %s"
constexpr int kSaveFolderTitle = 203;     // "Specify directory to save %s"
}  // namespace strings

// The text of a string-table entry; "" for an id the table does not hold.
QString LoadString(int id);

// The default support web page, shown when a product names none (a setting).
QString DefaultSupportWebPage();

// Fills the first "%s" of a table text (the wizard's texts hold at most one).
QString FormatString(const QString& format, const QString& value);
