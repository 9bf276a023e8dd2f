#include "coexistence/RemoveList.h"

#include <string>
#include <vector>

#include "coexistence/JoinedText.h"
#include "coexistence/ProductCodeSet.h"
#include "coexistence/RemoveDialog.h"
#include "coexistence/RowProperty.h"
#include "coexistence/RuleAttributes.h"
#include "coexistence/RuleEvaluation.h"
#include "coexistence/SourceFile.h"

namespace coexistence {
namespace {

// The property stems of one remove-list row.
const char* const kRowStems[] = {"COEXRemoveName",     "COEXRemoveID",    "COEXRemoveSelected",
                                 "COEXRemoveRequired", "COEXRemoveLabel", "COEXRemoveDepends"};

// Row-group flags of "COEXISTENCESHOWTEXT".
constexpr int kRequiredRows = 1;
constexpr int kOptionalRows = 2;

void FillSilentList(const msistd::CSession& session, const RuleNode& tree, ProductCodeSet& seen) {
  session.Log("Filling COEXUPGRADE property by id's of product to silent uninstall");
  std::vector<std::string> ids;
  for (const RuleNode& node : tree.SelectNodes("//product[@relation=\"incompatible\" and @remove=\"silent\"]")) {
    const std::string id = attr(node, "id");
    if (seen.Insert(id)) ids.push_back(id);
  }
  const std::string list = Joined(ids, ";");
  if (list.empty()) {
    session.Log("No products to silent remove");
    return;
  }
  // The codes are the rule files' text: logged as they stand.
  session.Log("Products to remove:" + msistd::AsItStands(list));
  session.Property("COEXUPGRADE").Value(list);
}

// Empties one row property that an earlier check in this session may have set.
void ClearRowProperty(const msistd::CSession& session, const char* stem, long row) {
  msistd::CProperty property = session.Property(RowProperty(stem, row));
  if (!property.Value().empty()) property.Value(std::string());
}

// The rows that an earlier check in this session left beyond the new last
// row would otherwise still be shown and removed.
void ClearRowsFrom(const msistd::CSession& session, long first) {
  for (long row = first; !session.Property(RowProperty("COEXRemoveName", row)).Value().empty(); ++row) {
    for (const char* stem : kRowStems) ClearRowProperty(session, stem, row);
  }
}

// The remove dialog of an earlier check puts the products the user kept
// ticked into "COEXUPGRADE". A product that this check no longer lists (it
// went, or its version left the rule's range) is taken off again: the rules
// no longer offer it for removal. The package's own codes stay, except one
// that an earlier row showed too: the row decided on it, as in
// FillUninstallProperty.
void DropWithdrawnOffers(const msistd::CSession& session, const std::vector<std::string>& earlierRows,
                         const ProductCodeSet& listed) {
  ProductCodeSet shownEarlier;
  for (const std::string& code : earlierRows) shownEarlier.Insert(code);
  std::vector<std::string> kept;
  std::vector<std::string> dropped;
  for (const std::string& code : session.GetInstaller().Split(session.Property("COEXUPGRADE").Value(), ";")) {
    const bool withdrawn = !listed.Contains(code) && shownEarlier.Contains(code);
    (withdrawn ? dropped : kept).push_back(code);
  }
  if (dropped.empty()) return;
  session.Log("No longer offered for removal:" + msistd::AsItStands(Joined(dropped, ";")));
  session.Property("COEXUPGRADE").Value(Joined(kept, ";"));
}

// Writes the dialog rows of the "ask" products; returns the row count and
// sets *flags to the row groups written.
long FillRows(const msistd::CSession& session, const RuleNode& tree, ProductCodeSet& seen, int* flags) {
  session.Log("Filling properties for 'Remove' dialog");
  long row = 0;
  *flags = 0;
  // A row without a name would end the list there (the dialog and the final
  // list stop at the first row without one), so an empty name counts as none.
  auto offered = [&](const RuleNode& node) {
    const std::string id = attr(node, "id");
    return !attr(node, "name").empty() && !seen.Contains(id) && CheckNodeVersion(session, node);
  };
  // One row: a required one starts selected and marked required ("1"), an
  // optional one neither ("").
  auto writeRow = [&](const RuleNode& node, const std::string& required) {
    session.Property(RowProperty("COEXRemoveName", row)).Value(attr(node, "name"));
    session.Property(RowProperty("COEXRemoveID", row)).Value(attr(node, "id"));
    session.Property(RowProperty("COEXRemoveSelected", row)).Value(required);
    session.Property(RowProperty("COEXRemoveRequired", row)).Value(required);
    seen.Insert(attr(node, "id"));
    session.Property("COEXRemoveDialog").Value(1);
    ++row;
  };

  // An empty optional reads as none: the row is required.
  session.Log("Filling required products");
  for (const RuleNode& node : tree.SelectNodes(
           "//product[@relation=\"incompatible\" and @remove=\"ask\" and "
           "(not(@optional) or @optional=\"\" or @optional=\"false\") and @name]")) {
    if (!offered(node)) continue;
    *flags |= kRequiredRows;
    ClearRowProperty(session, "COEXRemoveLabel", row);
    ClearRowProperty(session, "COEXRemoveDepends", row);
    writeRow(node, "1");
  }

  session.Log("Filling optional products");
  for (const RuleNode& node : tree.SelectNodes(
           "//product[@relation=\"incompatible\" and @remove=\"ask\" and @optional=\"true\" and @name]")) {
    if (!offered(node)) continue;
    *flags |= kOptionalRows;
    session.Property(RowProperty("COEXRemoveLabel", row)).Value(attr(node, "label"));
    session.Property(RowProperty("COEXRemoveDepends", row)).Value(attr(node, "depends"));
    writeRow(node, std::string());
  }
  ClearRowsFrom(session, row);
  return row;
}

void FillDialogProperties(const msistd::CSession& session, long rows, int flags) {
  session.Log("Filling dialog properties");
  session.Property("COEXISTENCESHOWTEXT").Value(flags);
  session.Property("COEXISTENCEUPP").Value("0");
  session.Property("COEXISTENCELST").Value(static_cast<int>(RemoveDialog::LastPageStart(rows)));
  RemoveDialog::ExportPage(session, 0);
}

// A failure names the directory and the key path as they stand (the key path
// is the installer's or the rule file's text, never a formatted one).
void SetDirectories(const msistd::CSession& session, const RuleNode& node, const std::string& keypath) {
  const std::vector<std::string> directories = session.GetInstaller().Split(attr(node, "directory"), ",");
  for (const std::string& directory : directories) {
    const UINT code = msistd::CheckError(session.TargetPath(directory).Value(keypath), "CheckInstall",
                                         "session.TargetPath( directory[j] ) = (TCHAR*)attr( node, _T(\"keypath\") )",
                                         kSourceFileText, 788, nullptr);
    if (code != 0) {
      session.Log("Can't set target path " + msistd::AsItStands(directory) + " to value " +
                  msistd::AsItStands(keypath));
    }
  }
}

void FillKeyPaths(const msistd::CSession& session, const RuleNode& tree) {
  session.Log("Filling properties & directories");
  for (const RuleNode& node : tree.SelectNodes("//*[@keypath]")) {
    // An empty key path reads as none (nothing was found to fill it): it
    // would delete the properties and fail on the directories.
    const std::string keypath = attr(node, "keypath");
    if (keypath.empty()) continue;
    for (const std::string& property : session.GetInstaller().Split(attr(node, "property"), ",")) {
      session.Property(property).Value(keypath);
    }
    SetDirectories(session, node, keypath);
  }
}

}  // namespace

void FillRemoveList(const msistd::CSession& session, const RuleNode& tree) {
  // The codes of the rows that an earlier check in this session left.
  const std::vector<std::string> earlierRows = RemoveDialog::ListCodes(session);
  // The codes listed so far, shared by the silent list and the rows: a
  // product whose code the rules write in two cases is listed once.
  ProductCodeSet seen;
  FillSilentList(session, tree, seen);
  int flags = 0;
  const long rows = FillRows(session, tree, seen, &flags);
  DropWithdrawnOffers(session, earlierRows, seen);
  FillDialogProperties(session, rows, flags);
  FillKeyPaths(session, tree);
}

}  // namespace coexistence
