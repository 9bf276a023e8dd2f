#include "common/FileHandler.h"

#include <cstdint>
#include <string>

#include "common/LogFile.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileSystem.h"
#include "platform/StableFileReader.h"

FileHandler::FileHandler() = default;
FileHandler::~FileHandler() = default;

int FileHandler::Remove(const CountedString& path) {
  return platform::DeleteFile(path.CStr()) ? 1 : -1;
}

int FileHandler::WriteOut(const CountedString& path, const CountedString& text) {
  // Private to the user, complete before it appears under its name, never over
  // another message; messages need not outlive a crash, so no flush to disk.
  platform::AtomicFileWriter::Options options;
  options.mode = 0600;
  options.replace = false;
  options.flushToDisk = false;
  // Under a umask that takes the owner's bits the other end could not read it.
  options.keepOwnerAccess = true;
  std::int64_t lastTime = 0;
  if (!lastWritten.empty() && platform::LastWriteTime(lastWritten, &lastTime) && lastTime < INT64_MAX)
    options.lastWriteNotBefore = lastTime + 1;
  platform::AtomicFileWriter writer(path.CStr(), options);
  std::string error;
  if (path.length > 0 && writer.Open(&error) && writer.Write(text.CStr(), static_cast<std::size_t>(text.length), &error) &&
      writer.Commit(&error)) {
    lastWritten = path.CStr();
    return 1;
  }
  if (writer.NameTaken()) {
    globalLog.WriteLine(CountedString("\r\nFileHandler::WriteOut: File exists already: ") + path, true);
    return -2;
  }
  globalLog.WriteLine(CountedString("\r\nFileHandler::WriteOut: Failed to open file: ") + path + " (" +
                          error.c_str() + ")",
                      true);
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
