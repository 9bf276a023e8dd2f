// The tag-substitution custom action: replaces the tags of "CMM_SUBST_TAGS"
// in the files that "CMM_SUBST_FILES" names. It never fails the installation:
// problems are logged, shown in a message box, and the result is 0.
#include <exception>
#include <set>

#include "actions/subst/SubstSteps.h"
#include "actions/subst/file_finder.h"
#include "actions/subst/utils.h"
#include "lib/msistd.h"
#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"

namespace quillet {
namespace {

// The first line of the box for a failure while files were processed.
const char16_t* const kFailureHeading = u"An error occured in Merge Module SUBST.";
const char16_t* const kSupportHint = u"\n\nPlease capture LOG file and provide it to support engineer.";

// What the user is told when the tag list cannot be used.
utils::text tags_corrupted_message(const utils::text& problem, const utils::text_list& files) {
  return u"Internal error occured in Merge Module SUBST.\nERROR: " + problem + u"\n" +
         u"Installation will be continued but the following files will not be configured appropriately:\n\n" +
         utils::join(files, u"\n") + kSupportHint;
}

// What the user is told when a file could not be processed.
utils::text file_failed_message(const utils::text_list& files) {
  return kFailureHeading + utils::text(u"\n\n") +
         u"Installation will be continued but NOT all of the following files will be configured appropriately:\n\n" +
         utils::join(files, u"\n") + kSupportHint;
}

// The problem is logged as it stands: it can name a tag that looks like a
// property reference.
void report(const msistd::CSession& session, const utils::text& problem, const utils::text& box) {
  session.Log(u"main(): EXCEPTION - " + msistd::AsItStands(problem));
  show_error_box(box);
}

// The tags as they stand and the length of each value: the values themselves
// can be secrets and are not logged, and a tag that looks like a property
// reference must not show that property's value.
utils::text describe_pairs(const utils::tag_pairs& pairs) {
  utils::tag_pairs shown;
  for (const utils::tag_pair& pair : pairs) {
    shown.push_back({msistd::AsItStands(pair.tag), utils::hidden_value(pair.value)});
  }
  return utils::join_pairs(shown, u"=", u"\n");
}

// The files a run has rewritten, known by their identities: two patterns can
// reach one file through texts that differ (a linked folder on the way; where
// names ignore case, a folder written in other letter case). A file is noted
// after its rewrite, which gives it a new identity: a second name of the old
// file (a hard link) still holds the old content and is another file now.
// Its path is noted too, for a file that cannot be examined.
class rewritten_files {
 public:
  bool contains(const utils::text& path) const {
    platform::FileIdentity identity;
    return paths_.count(path) != 0 ||
           (platform::IdentityOf(platform::Utf16ToUtf8(path), &identity) && identities_.count(identity) != 0);
  }
  void add(const utils::text& path) {
    paths_.insert(path);
    platform::FileIdentity identity;
    if (platform::IdentityOf(platform::Utf16ToUtf8(path), &identity)) identities_.insert(identity);
  }

 private:
  std::set<utils::text> paths_;
  std::set<platform::FileIdentity> identities_;
};

// Expands the file patterns in place and rewrites every file
// they match, in order. An exception ends the walk. A pattern that is not a
// full path once expanded is skipped, as one that matches nothing. A file
// that two patterns match is rewritten once: a second pass would replace tags
// that the values of the first one wrote, which one pass never does.
void process_files(const msistd::CSession& session, const utils::tag_pairs& pairs, utils::text_list* files) {
  session.Log(u"main(): Formatting List of Files");
  for (utils::text& item : *files) {
    item = format_until_stable(item, session);
    // A pattern expanded to nothing has no full path: that ends the walk (code
    // 18) before any file is rewritten. One that does not start at a root is
    // kept as it is, and skipped below.
    if (item.empty() || starts_at_root(item)) item = utils::full_long_path(item);
  }
  session.Log(u"main(): Processing files");
  rewritten_files rewritten;
  for (const utils::text& item : *files) {
    if (!starts_at_root(item)) {
      session.Log(u"main(): The file pattern \"" + item +
                  u"\" is not a full path: no file is looked for in the current folder, continue.");
      continue;
    }
    const utils::text folder = folder_of(item);
    session.Log(u"main(): Find files matching pattern: " + item);
    utils::file_finder finder;
    finder.find_first(item);
    if (!finder.is_open()) {
      session.Log(u"main(): No files found, continue.");
      continue;
    }
    for (; finder.is_open(); finder.next()) {
      const utils::text name = finder.file_name();
      const utils::text path = folder + u"/" + name;
      // A found name is logged as it stands: the install log formats what it
      // is given, and a file named "[DBPASS].cfg" would show that property.
      session.Log(u"main(): file " + msistd::AsItStands(name));
      if (rewritten.contains(path)) {
        session.Log(u"main(): file already processed by an earlier pattern, skipped");
        continue;
      }
      session.Log(u"main(): call subst_file()");
      subst_file(path, pairs, session);
      rewritten.add(path);
    }
  }
}

// Reads and checks the tag list, telling the user when it is corrupted;
// false when the action ends here.
bool read_pairs(const msistd::CSession& session, const utils::text& tags, const utils::text_list& files,
                utils::tag_pairs* pairs) {
  session.Log(u"main(): Parsing and formatting CMM_SUBST_TAGS");
  try {
    for (const utils::text& item : utils::split(tags, u";", true, true)) pairs->push_back(parse_pair(item, session));
  } catch (const utils::iexception& e) {
    report(session, e.message(), tags_corrupted_message(u"CMM_SUBST_TAG is corrupted.", files));
    return false;
  }
  session.Log(u"main(): List of Tags and Values after formatting:\n" + describe_pairs(*pairs));
  if (pairs->empty()) {
    session.Log(u"No TAGS to substitute. Leaving files as they are. Exiting action.\n");
    return false;
  }
  session.Log(u"main(): checking if list of Tags and Values does not contain pairs with empty tag");
  try {
    utils::substitute(utils::text(), *pairs);
  } catch (const utils::iexception& e) {
    report(session, e.message(), tags_corrupted_message(u"CMM_SUBST_TAG is corrupted (empty tags).", files));
    return false;
  }
  return true;
}

bool nothing_to_do(const msistd::CSession& session) {
  session.Log(u"main(): Check if the mode is MSIRUNMODE_ROLLBACKENABLED");
  if (MsiGetMode(session.MsiHandle(), MSIRUNMODE_ROLLBACK)) {
    session.Log(u"main(): MSIRUNMODE_ROLLBACKENABLED == TRUE");
    session.Log(u"main(): No action need to be taken in Rollback mode. Exiting");
    return true;
  }
  if (session.Property(u"REMOVE").Value() == u"ALL") {
    session.Log(u"main(): REMOVE == ALL");
    session.Log(u"main(): No action need to be taken in Removal mode. Exiting");
    return true;
  }
  return false;
}

void run(const msistd::CSession& session) {
  session.Log(u"ENTER main()");
  log_banner(session, u"Subst");
  if (nothing_to_do(session)) return;

  session.Log(u"main(): Reading properties CMM_SUBST_TAGS and CMM_SUBST_FILES");
  const utils::text tags = session.Property(u"CMM_SUBST_TAGS").Value();
  const utils::text files_value = session.Property(u"CMM_SUBST_FILES").Value();
  // The tag list holds the values, which may be secrets: only its size is logged.
  session.Log(u"main(): CMM_SUBST_TAGS has " + utils::to_text(static_cast<long long>(tags.size())) +
              u" characters (values not logged)");
  session.Log(u"main(): CMM_SUBST_FILES == " + files_value);

  session.Log(u"main(): Splitting CMM_SUBST_FILES by delimiter ';', leading spaces are removed, empty items are ignored");
  utils::text_list files = utils::split(files_value, u";", true, true);
  session.Log(u"main(): List of Files:\n" + utils::join(files, u"\n"));
  if (files.empty()) {
    session.Log(u"No files to proceed. Exiting action.\n");
    return;
  }

  utils::tag_pairs pairs;
  if (!read_pairs(session, tags, files, &pairs)) return;

  try {
    process_files(session, pairs, &files);
  } catch (const utils::iexception& e) {
    report(session, e.message(), file_failed_message(files));
  }
}

}  // namespace
}  // namespace quillet

extern "C" __attribute__((visibility("default"))) UINT Subst(MSIHANDLE install) {
  msistd::CInstallHandleScope scope(install);
  msistd::CSession session(install);
  session.SetLogPrefix(u"CMM_SUBST: ");
  try {
    quillet::run(session);
  } catch (const std::exception& e) {
    // Nothing may stop the installation; an unexpected failure is reported
    // like a failed file.
    session.Log(u"main(): EXCEPTION - " + platform::Utf8ToUtf16(e.what()));
    quillet::show_error_box(quillet::kFailureHeading + utils::text(quillet::kSupportHint));
  }
  session.Log(u"EXIT main() with code " + utils::to_text(0));
  return 0;
}
