// The release-notes custom actions around the property "ReleaseNotesFile":
// CheckForRelnotesFile empties it when it names no existing file, and
// ShowReleaseNotes opens the document it names. Both always return 0: the
// release notes never stop an installation.
#include "lib/msistd.h"
#include "platform/FileSystem.h"
#include "platform/ShellOpen.h"
#include "platform/TextEncoding.h"

#define PINDLE_ACTION extern "C" __attribute__((visibility("default")))

namespace {

const char16_t* const kReleaseNotesProperty = u"ReleaseNotesFile";

// The property's value with its references expanded, as an absolute path.
// It is logged as it stands: the install log formats what it is given, and a
// folder named with brackets ("My [Beta] App") would show a property's value.
msistd::string TargetOf(const msistd::CSession& session, const msistd::string& value) {
  return msistd::FullPath(session.Format(value));
}

}  // namespace

PINDLE_ACTION UINT ShowReleaseNotes(MSIHANDLE install) {
  msistd::CInstallHandleScope scope(install);
  msistd::CSession session(install);
  session.SetLogPrefix(u"(ShowReleaseNotes) ");
  session.Log(u"ShowReleaseNotes action started");
  const msistd::string value = session.Property(kReleaseNotesProperty).Value();
  if (value.empty()) {
    session.Log(u"No ReleaseNotesFile specified");
    return ERROR_SUCCESS;
  }
  const msistd::string target = TargetOf(session, value);
  session.Log(u"Target command line: " + msistd::AsItStands(target));
  // The shell opens only an existing document: never an address or a program.
  const int result = platform::ShellOpenDocument(platform::Utf16ToUtf8(target));
  if (result == platform::kShellFileNotFound) session.Log(u"Not an existing file: " + msistd::AsItStands(target));
  if (result == platform::kShellAccessDenied) session.Log(u"Refusing to open a program: " + msistd::AsItStands(target));
  session.Log(result > 32 ? u"Launched" : u"Launch error");
  return ERROR_SUCCESS;
}

PINDLE_ACTION UINT CheckForRelnotesFile(MSIHANDLE install) {
  msistd::CInstallHandleScope scope(install);
  msistd::CSession session(install);
  session.SetLogPrefix(u"(CheckForRelnotesFile) ");
  session.Log(u"Checking for existence release notes file");
  msistd::CProperty property = session.Property(kReleaseNotesProperty);
  const msistd::string value = property.Value();
  if (value.empty()) {
    session.Log(u"ReleaseNotesFile property not defined");
    return ERROR_SUCCESS;
  }
  const msistd::string target = TargetOf(session, value);
  if (target.empty()) {
    session.Log(u"Can't get file name");
    return ERROR_SUCCESS;
  }
  session.Log(u"File name: " + msistd::AsItStands(target));
  const std::string path = platform::Utf16ToUtf8(target);
  if (platform::IsDirectory(path)) {
    session.Log(u"Specified folder name instead of file name");
    property.Value(msistd::string());
  } else if (!platform::PathExists(path)) {
    session.Log(u"File doesn't exists");
    property.Value(msistd::string());
  }
  return ERROR_SUCCESS;
}
