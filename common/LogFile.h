// LogFile: the append-only text log of the engine, the wizard and the channel
// library. The file is opened and closed around every write, so every line is
// complete on disk when Write returns.
#pragma once

#include <string>

#include "common/CountedString.h"
#include "common/TextBuilder.h"

class LogFile {
 public:
  LogFile();
  ~LogFile();

  bool IsOpen() const { return open; }
  // 1 opened, -1 empty path, -2 the file cannot be opened.
  int Open(const CountedString& path, int limitKB, bool rotate);
  // 1 appended, -1 not open, -2 the file cannot be opened (the log is then closed,
  // also when the new file after a rollover cannot be made), -3 the line did not
  // fully reach the file (the log stays open).
  int Write(const CountedString& text, bool stamp);
  int WriteLine(const CountedString& text, bool stamp);

  // Working-directory helpers of the wizard; they leave the log's own state alone.
  // GetCwd: the process's current directory (absolute) into cwd; 0, or -999
  // when it cannot be read (cwd is then empty).
  int GetCwd(CountedString& cwd);
  // ChDir: changes the process's current directory; 0, or -1 when it cannot.
  int ChDir(const CountedString& path);

 private:
  CountedString path;
  bool open;
  int maxKB;
};

// The one log of each program. It is usable from any static initialiser and
// destructor: the object is built on first use and never destroyed (it holds no
// open file, only a path), so no static-order question arises.
LogFile& GlobalLogInstance();
#define globalLog (GlobalLogInstance())

// The pieces a log line is joined from: texts, counted strings and numbers.
inline void AppendLogPiece(CountedString& line, const CountedString& piece) { line += piece; }
inline void AppendLogPiece(CountedString& line, const char* piece) { line += piece; }
inline void AppendLogPiece(CountedString& line, int piece) { line += CountedString(piece); }
inline void AppendLogPiece(CountedString& line, const TextBuilder& piece) { line += piece.Text(); }

// One stamped line in the global log, as every module writes its lines. The
// pieces are joined only when the log is open: a closed log costs no copies.
template <class... Pieces>
void LogLine(const Pieces&... pieces) {
  if (!globalLog.IsOpen()) return;
  CountedString line;
  (AppendLogPiece(line, pieces), ...);
  globalLog.WriteLine(line, true);
}
