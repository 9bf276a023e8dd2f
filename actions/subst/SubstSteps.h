// The steps of the tag-substitution action, each usable on its own: the
// module banner, repeated formatting, path values, pair parsing, the folder
// of a file pattern, the user's message box, and the rewrite of one file.
#pragma once

#include "actions/subst/utils.h"
#include "lib/msistd.h"

namespace quillet {

// Expansion passes after which a value that still changes is refused (a
// property that refers to itself would otherwise grow for ever).
constexpr int kMaxFormatPasses = 32;

// The longest value a pass of formatting may give while the value still
// changes: the longest path Windows can name. A property that refers to
// itself twice doubles the value with every pass, and 32 passes of that would
// ask for more memory than any machine has.
constexpr std::size_t kLongestFormattedValue = 32767;

// The code of a value whose property references never settle.
constexpr int kErrorFormatNeverSettles = 23;

void log_banner(const msistd::CSession& session, const utils::text& action);

// Formats value against the session until the result stops changing; throws
// code 23 when it still changes after kMaxFormatPasses passes, or when a pass
// that changes it makes it longer than kLongestFormattedValue characters.
utils::text format_until_stable(const utils::text& value, const msistd::CSession& session);

// Whether an expanded file pattern names its folder from a root ("/", "\\" or
// a drive). One that does not is left over from a folder property that was
// empty ("[INSTALLDIR]*.cfg" with INSTALLDIR unset) or written without one:
// taken from the installer's current folder it would rewrite files that the
// package never named.
bool starts_at_root(const utils::text& pattern);

// Trims white space, then the trailing path separators ("\" and "/"); a value
// of separators only becomes "." (none), "\." or "\\." (one, or more, of the
// first separator).
utils::text trim_path(const utils::text& value);

// One item of the tag list: "tag\=path", "tag/=path" or "tag=value".
utils::tag_pair parse_pair(const utils::text& item, const msistd::CSession& session);

// The folder part of an absolute file pattern ("." when it has none).
utils::text folder_of(const utils::text& pattern);

// Tells the user about a problem the installation goes on despite.
void show_error_box(const utils::text& message);

// Rewrites one file with the tags replaced, in the encoding it was read in.
// Logs each step; a failure is logged and thrown on as utils::iexception.
void subst_file(const utils::text& path, const utils::tag_pairs& pairs, const msistd::CSession& session);

}  // namespace quillet
