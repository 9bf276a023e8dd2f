// NativeChannel: the transport of one channel end. Each message is one file in
// a directory that both ends share, named by its message id; the receiver picks
// the oldest file whose name ends with its own id and name, reads it whole and
// deletes it. No lock, no index: receivers poll.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "common/CountedString.h"
#include "common/FileHandler.h"

class NativeChannel {
 public:
  NativeChannel();
  virtual ~NativeChannel();

  // 1 configured; -1 a transport value is empty; -2 the text cannot be read.
  int Init(const CountedString& configuration);
  // Init from a configuration document read already (null: -2).
  int Init(const xercesc::DOMDocument* configuration);
  // 1 written; -1 not initialised; -2 failed; -3 a message of this id is
  // waiting already (nothing written; the sender picks a new id).
  int PlaceMessage(const CountedString& id, const CountedString& text);
  // PlaceMessage for a text whose caller knows the type its Target names (the
  // message layer, which built the envelope): the text is not read again.
  int PlaceEnvelope(const CountedString& id, const CountedString& text, const CountedString& targetType);
  // 1 a message was read into text; 0 none; -1 not initialised; -2 no waiting
  // message could be read; -3 the message directory does not exist.
  int PickMessage(const CountedString& id, const CountedString& name, CountedString& text, int flag);
  // 1 removed; -1 not initialised; -2 no name and nothing picked yet; -3 removing failed.
  int ArchiveMessage(const CountedString& name);
  // The oldest regular file in directory matching the wildcard pattern, or empty.
  CountedString FindOldestFile(const CountedString& directory, const CountedString& pattern);
  // 1 with the path; -1 not initialised.
  int GetArchiveDirectory(CountedString& path);

 private:
  CountedString MessageDirectory() const { return parentDir + inDir; }
  // The type of the first Server in the text's first Target; empty when
  // there is none or the text cannot be read.
  static CountedString TargetTypeOf(const CountedString& text);
  // What a pick learnt of a waiting file: a message file is written whole
  // under another name and renamed into place, so its last-write time does
  // not change while it waits and is read once. A file is known by its
  // inode number and name: a new file renamed onto a waiting one's name is
  // another file.
  struct FileKey {
    std::uint64_t inode = 0;
    std::string name;
    bool operator==(const FileKey& other) const { return inode == other.inode && name == other.name; }
  };
  // The inode number alone spreads the files well, and is cheaper to hash
  // than the name.
  struct FileKeyHash {
    std::size_t operator()(const FileKey& key) const { return std::hash<std::uint64_t>()(key.inode); }
  };
  struct KnownFile {
    bool regular = false;
    std::int64_t lastWriteNs = 0;
    unsigned pass = 0;  // the latest listing that saw it
  };
  using KnownFiles = std::unordered_map<FileKey, KnownFile, FileKeyHash>;

  // The oldest regular file in the folder matching pattern and not delivered
  // already, in one pass over the listing; files keeps the last-write times
  // between calls; names in skip are passed over. Empty when there is none;
  // missing tells a missing folder. With all, every such file as well,
  // oldest first.
  FileKey OldestWaiting(const std::string& directory, const std::string& pattern,
                        const std::set<std::string>* skip, KnownFiles& files, bool* missing,
                        std::vector<FileKey>* all = nullptr);
  // The name one search of a pick finds: for the own id, then (flag 0) for
  // id "0"; pattern tells which of the two found it.
  FileKey SearchOnce(const std::string& directory, const CountedString& id, const CountedString& name, int flag,
                     std::string* pattern, bool* missing);
  // Reads the oldest file the search found; when it cannot be read now, the
  // next oldest of the same pattern, and so on.
  int ReadOldest(const std::string& directory, const std::string& pattern, const FileKey& oldest, CountedString& text);
  // Reads the waiting file into text as the picked one: true when it could be read.
  bool ReadPicked(const std::string& directory, const FileKey& file, CountedString& text);
  void ForgetVanishedDeliveries(const CountedString& directory);

  CountedString inDir;
  CountedString outDir;
  CountedString archiveDir;
  CountedString parentDir;
  CountedString typeDir;
  CountedString clientType;
  bool initialised;
  bool isAppServer;
  // False on an application server whose clientType names no kind of client.
  bool servesClients;
  FileHandler fileHandler;
  CountedString lastPicked;
  std::uint64_t lastPickedInode = 0;
  // Files delivered already that could not be removed: never delivered again.
  std::set<std::string> delivered;
  KnownFiles known;
  unsigned pass = 0;
};
