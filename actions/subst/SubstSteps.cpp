/*
 * Carries out the steps that the Subst action chains together. parse_pair turns each tag-list item
 * into a tag and a value, expanding path values with format_until_stable and trimming them with
 * trim_path. File patterns are checked by starts_at_root and cut down to their folder by
 * folder_of. subst_file reads one file, runs utils::substitute over its whole content with every
 * pair, and writes it back in the encoding it was read in. Failures travel as numbered
 * utils::iexception errors, which subst_file logs and throws on.
 */
#include "actions/subst/SubstSteps.h"

#include "platform/MessageBox.h"
#include "platform/TextEncoding.h"

namespace quillet {
namespace {

// folder_of splits on this character alone, so a pattern written only with backslashes has no
// folder part and gives ".".
const char16_t kPathSeparator = u'/';  // the separator of the paths that full_long_path gives

utils::text repeated(char16_t c, std::size_t count) { return utils::text(count, c); }

utils::text quoted(const utils::text& value) { return u"\"" + value + u"\""; }

utils::text characters(std::size_t count) { return utils::to_text(static_cast<long long>(count)) + u" characters"; }

}  // namespace

void log_banner(const msistd::CSession& session, const utils::text& action) {
  utils::text banner = u".\n\n\n";
  banner += repeated(u'=', 57) + u"\n";
  banner += u"Merge module: CMM_SUBST\n";
  banner += u"Version     : 1.0.004\n";
  banner += u"Date        : 11/30/2007\n\n";
  banner += u"Compile options : RELEASE; UNICODE;\n";
  banner += u"\n";
  banner += repeated(u'-', 57) + u"\n";
  banner += u"Action: " + action + u"\n";
  banner += repeated(u'=', 57) + u"\n\n\n";
  session.Log(banner);
}

// Each pass formats the previous result, and the value is returned once a pass leaves it
// unchanged. If Format turns "[A]" into "[B]" and "[B]" into "x", the third pass returns "x". The
// length check applies only to a pass that changed the value.
utils::text format_until_stable(const utils::text& value, const msistd::CSession& session) {
  utils::text current = value;
  for (int pass = 0; pass < kMaxFormatPasses; ++pass) {
    utils::text next = session.Format(current);
    if (next == current) return current;
    if (next.size() > kLongestFormattedValue) {
      throw utils::error(kErrorFormatNeverSettles, u"Property references grow past " +
                                                       utils::to_text(static_cast<long long>(kLongestFormattedValue)) +
                                                       u" characters in formatting");
    }
    current = std::move(next);
  }
  throw utils::error(kErrorFormatNeverSettles, u"Property references do not settle after " +
                                                   utils::to_text(kMaxFormatPasses) + u" passes of formatting");
}

// Only the first one or two characters are checked: "\\srv\x" and "C:x" count as rooted, while
// "dir/a.cfg" and "" do not.
bool starts_at_root(const utils::text& pattern) {
  const bool separator = !pattern.empty() && (pattern[0] == u'/' || pattern[0] == u'\\');
  const bool drive = pattern.size() >= 2 && pattern[1] == u':' &&
                     ((pattern[0] >= u'A' && pattern[0] <= u'Z') || (pattern[0] >= u'a' && pattern[0] <= u'z'));
  return separator || drive;
}

utils::text trim_path(const utils::text& value) {
  const utils::text trimmed = utils::trim(value);
  const std::size_t last = trimmed.find_last_not_of(u"\\/");
  if (last != utils::text::npos) return trimmed.substr(0, last + 1);
  if (trimmed.empty()) return u".";
  const char16_t separator = trimmed[0];
  return trimmed.size() == 1 ? utils::text{separator, u'.'} : utils::text{separator, separator, u'.'};
}

// The forms are tried in the order \=, /=, =, and each must split into exactly two pieces. Only
// the two path forms are formatted and trimmed, and /= then turns backslashes into slashes:
// "T/=[DIR]", with DIR giving "C:\App\", becomes "C:/App". "A=b=c" splits into three pieces and is
// refused with code 22.
utils::tag_pair parse_pair(const utils::text& item, const msistd::CSession& session) {
  utils::text_list pieces = utils::split(item, u"\\=", true, false);
  if (pieces.size() == 2) return {pieces[0], trim_path(format_until_stable(pieces[1], session))};
  pieces = utils::split(item, u"/=", true, false);
  if (pieces.size() == 2) {
    const utils::text path = trim_path(format_until_stable(pieces[1], session));
    return {pieces[0], utils::substitute(path, {{u"\\", u"/"}})};
  }
  pieces = utils::split(item, u"=", true, false);
  if (pieces.size() == 2) return {pieces[0], pieces[1]};
  // The item is named up to its first "=": what follows may be a value.
  const std::size_t separator = item.find(u'=');
  const utils::text shown = separator == utils::text::npos
                                ? item
                                : item.substr(0, separator + 1) + utils::hidden_value(item.substr(separator + 1));
  throw utils::error(22, u"The pair \"" + shown + u"\" is corrupted");
}

utils::text folder_of(const utils::text& pattern) {
  const utils::text separator(1, kPathSeparator);
  // Pieces are taken as they stand: a folder whose name begins or ends with a
  // blank is another folder than the one without it.
  utils::text_list pieces = utils::split(pattern, separator, false, true);
  if (!pieces.empty()) pieces.pop_back();
  utils::text folder = utils::join(pieces, separator);
  std::size_t leading = 0;
  for (const utils::text& piece : utils::split(pattern, separator, false, false)) {
    if (!piece.empty()) break;
    ++leading;
  }
  if (leading == 0) return folder.empty() ? utils::text(u".") : folder;
  return (leading == 1 ? separator : separator + separator) + folder;
}

void show_error_box(const utils::text& message) {
  platform::ShowMessageBox(platform::Utf16ToUtf8(message), "Non critical error happended.",
                           platform::kMbOk | platform::kMbIconInformation);
}

// The file is written back even when no tag occurs in it.
void subst_file(const utils::text& path, const utils::tag_pairs& pairs, const msistd::CSession& session) {
  // The path and the failures that name it are logged as they stand (the
  // file's name may look like a property reference).
  session.Log(u"ENTER subst_file(filename, pairs)\nwhere filename == " + quoted(msistd::AsItStands(path)));
  try {
    session.Log(u"subst_file(): reading file " + quoted(msistd::AsItStands(path)));
    utils::text_file file = utils::read_text_file(path);
    session.Log(u"subst_file(): file has been successfully read");
    session.Log(file.is_unicode ? u"subst_file(): is_unicode == true" : u"subst_file(): is_unicode == false");
    // The content can hold values that must not be shown: only its size is logged.
    session.Log(u"subst_file(): file content has " + characters(file.content.size()) + u" (not logged)");
    session.Log(u"subst_file(): performing substitution");
    // A single pass: inserted values are not searched again, and where tags overlap the first
    // listed one wins. With pairs A then AB, "AB" becomes A's value followed by "B".
    file.content = utils::substitute(file.content, pairs);
    session.Log(u"subst_file(): new file content has " + characters(file.content.size()) + u" (not logged)");
    session.Log(u"subst_file(): writing file back");
    utils::write_text_file(path, file);
    session.Log(u"subst_file(): file has been successfully written");
  } catch (const utils::iexception& e) {
    session.Log(u"subst_file(): EXCEPTION - " + msistd::AsItStands(e.message()));
    session.Log(u"subst_file(): EXITING action; reTHROWing the exception");
    // The rethrow ends process_files, so the files still to be matched are left as they are.
    throw utils::iexception(e);
  }
  session.Log(u"EXIT subst_file(...)");
}

}  // namespace quillet
