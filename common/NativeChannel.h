// NativeChannel: the transport of one channel end. Each message is one file in
// a directory that both ends share, named by its message id; the receiver picks
// the oldest file whose name ends with its own id and name, reads it whole and
// deletes it. No lock, no index: receivers poll.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/CountedString.h"
#include "common/FileHandler.h"

class NativeChannel {
 public:
  NativeChannel();
  virtual ~NativeChannel();

  // 1 configured; -1 a transport value is empty; -2 the text cannot be read.
  int Init(const CountedString& configuration);
  // 1 written; -1 not initialised; -2 failed; -3 a message of this id is
  // waiting already (nothing written; the sender picks a new id).
  int PlaceMessage(const CountedString& id, const CountedString& text);
  // 1 a message was read into text; 0 none; -1 not initialised; -2 no waiting
  // message could be read; -3 the message directory does not exist.
  int PickMessage(const CountedString& id, const CountedString& name, CountedString& text, int flag);
  // 1 removed; -1 not initialised; -2 no name and nothing picked yet; -3 removing failed.
  int ArchiveMessage(const CountedString& name);
  // The oldest regular file in directory matching the wildcard pattern, or empty.
  CountedString FindOldestFile(const CountedString& directory, const CountedString& pattern);
  // 1 with the path; -1 not initialised.
  int GetArchiveDirectory(CountedString& path);

  // Regular files in directory matching pattern, oldest first: by last-write
  // time, then by the sending time in the name read as numbers, then by name.
  static std::vector<std::string> WaitingFiles(const std::string& directory, const std::string& pattern);

 private:
  CountedString MessageDirectory() const { return parentDir + inDir; }
  bool TargetTypeGiven(const CountedString& text) const;
  // Names the next search of one pick finds, oldest first, without those known
  // to be delivered already.
  std::vector<std::string> SearchOnce(const CountedString& directory, const CountedString& id,
                                      const CountedString& name, int flag);
  void ForgetVanishedDeliveries(const CountedString& directory);

  CountedString inDir;
  CountedString outDir;
  CountedString archiveDir;
  CountedString parentDir;
  CountedString typeDir;
  CountedString clientType;
  bool initialised;
  bool isAppServer;
  FileHandler fileHandler;
  CountedString lastPicked;
  // Files delivered already that could not be removed: never delivered again.
  std::set<std::string> delivered;
};
