#include "common/FileHandler.h"

#include <string>

#include "common/LogFile.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

FileHandler::FileHandler() = default;
FileHandler::~FileHandler() = default;

int FileHandler::Remove(const CountedString& path) {
  return platform::DeleteFile(path.CStr()) ? 1 : -1;
}

int FileHandler::WriteOut(const CountedString& path, const CountedString& text) {
  switch (platform::WriteNewFile(path.CStr(), std::string(text.CStr(), static_cast<std::size_t>(text.length)))) {
    case platform::NewFileResult::Written:
      return 1;
    case platform::NewFileResult::NameTaken:
      globalLog.WriteLine(CountedString("\r\nFileHandler::WriteOut: File exists already: ") + path, true);
      return -2;
    case platform::NewFileResult::Failed:
      break;
  }
  globalLog.WriteLine(CountedString("\r\nFileHandler::WriteOut: Failed to open file: ") + path, true);
  return -1;
}

int FileHandler::ReadIn(const CountedString& path, CountedString& text) {
  std::string content;
  switch (platform::ReadRegularFile(path.CStr(), maxMessageBytes, &content)) {
    case platform::ReadFileResult::Read:
      // A message text holds no NUL; the text ends at the first one, as a C string would.
      text = content.c_str();
      return 1;
    case platform::ReadFileResult::CannotOpen:
      globalLog.WriteLine(CountedString("\r\nFileHandler::ReadIn: Failed to open source file : ") + path, true);
      return -1;
    case platform::ReadFileResult::Changed:
      globalLog.WriteLine(CountedString("\r\nFileHandler::ReadIn: File content change detected : ") + path, true);
      return -3;
    case platform::ReadFileResult::TooLarge:
      globalLog.WriteLine(CountedString("\r\nFileHandler::ReadIn: File too large : ") + path, true);
      return -2;
    case platform::ReadFileResult::ReadFailed:
      break;
  }
  globalLog.WriteLine(CountedString("\r\nFileHandler::ReadIn: Exception while reading in file : ") + path, true);
  return -2;
}
