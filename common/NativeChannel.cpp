#include "common/NativeChannel.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "common/DomHelper.h"
#include "common/LogFile.h"
#include "common/MessageId.h"
#include "common/ReadAttributeList.h"
#include "common/TokenWalker.h"
#include "platform/FileSystem.h"
#include "platform/FolderReader.h"

namespace {

// Configuration paths may be written the Windows way.
CountedString NativeForm(const CountedString& path) {
  return CountedString(platform::NativePath(path.CStr()).c_str());
}

// True when the comma-separated list holds at least one entry that is not blank.
bool NamesAnyEntry(const CountedString& list) {
  CountedString entry;
  TokenWalker entries(list, ",");
  while (entries.Next(entry))
    if (entry.Trimmed().length > 0) return true;
  return false;
}

// Sort key of a waiting file: last-write time, then the sending time of its
// name (names without one after those with one), then the name.
struct Age {
  std::int64_t lastWriteNs;
  bool hasSendingTime;
  std::int64_t dateTime;
  int milliseconds;
  std::string name;

  bool operator<(const Age& other) const {
    return std::make_tuple(lastWriteNs, !hasSendingTime, dateTime, milliseconds, std::cref(name)) <
           std::make_tuple(other.lastWriteNs, !other.hasSendingTime, other.dateTime, other.milliseconds,
                           std::cref(other.name));
  }
};

Age AgeOf(const std::string& name, std::int64_t lastWriteNs) {
  Age age{lastWriteNs, false, 0, 0, name};
  age.hasSendingTime = MessageId::SendingTime(name, &age.dateTime, &age.milliseconds);
  return age;
}

// The order of Age, reading the names only when the last-write times are equal.
bool IsOlder(const std::string& name, std::int64_t lastWriteNs, const std::string& otherName,
             std::int64_t otherLastWriteNs) {
  if (lastWriteNs != otherLastWriteNs) return lastWriteNs < otherLastWriteNs;
  return AgeOf(name, lastWriteNs) < AgeOf(otherName, otherLastWriteNs);
}

// The patterns one search of a pick tries in turn: every message for this
// end's id, then (flag 0) every message for any end of its name.
std::vector<std::string> PatternsOfOneSearch(const CountedString& id, const CountedString& name, int flag) {
  std::vector<std::string> patterns{MessageId::PatternFor(id, name).CStr()};
  if (flag == 0) patterns.push_back(MessageId::PatternFor("0", name).CStr());
  return patterns;
}

}  // namespace

NativeChannel::NativeChannel() : initialised(false), isAppServer(false), servesClients(false) {}

NativeChannel::~NativeChannel() = default;

int NativeChannel::Init(const CountedString& configuration) {
  DomDocument document;
  try {
    DomHelper helper;
    document = helper.ParseText(configuration.CStr());
  } catch (...) {
    // Not well-formed: Init reports it as a configuration without ChannelPortal.
  }
  return Init(document.get());
}

int NativeChannel::Init(const xercesc::DOMDocument* configuration) {
  LogLine("\r\n### NativeChannel::Init ");
  initialised = false;
  isAppServer = false;
  parentDir = inDir = outDir = archiveDir = typeDir = clientType = lastPicked = CountedString();
  lastPickedInode = 0;
  delivered.clear();
  known.clear();

  CountedString appServerType;
  try {
    const xercesc::DOMElement* portal =
        DomHelper::FirstElement(const_cast<xercesc::DOMDocument*>(configuration), "ChannelPortal");
    if (portal == nullptr) throw DomParseError("no ChannelPortal element");
    int read = 0;
    for (const xercesc::DOMNode* child = portal->getFirstChild(); child != nullptr && read < 3;
         child = child->getNextSibling()) {
      if (child->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) continue;
      const auto* element = static_cast<const xercesc::DOMElement*>(child);
      if (IsElementNamed(element, "ControlChannel")) {
        const AttributeTarget table[] = {{"parentDir", &parentDir}, {"inDir", &inDir}, {"outDir", &outDir},
                                         {"archiveDir", &archiveDir}, {nullptr, nullptr}};
        ReadAttributeList(element, table);
        ++read;
      } else if (IsElementNamed(element, "AppServer")) {
        const AttributeTarget table[] = {{"type", &appServerType}, {nullptr, nullptr}};
        ReadAttributeList(element, table);
        ++read;
      } else if (IsElementNamed(element, "Server")) {
        const AttributeTarget table[] = {{"type", &typeDir}, {"clientType", &clientType}, {nullptr, nullptr}};
        ReadAttributeList(element, table);
        ++read;
      }
    }
  } catch (...) {
    LogLine("\r\nNativeChannel::Init: Failed - Exception while reading input params");
    return -2;
  }

  if (typeDir == appServerType)
    isAppServer = true;
  else
    clientType = "fake";
  servesClients = !isAppServer || NamesAnyEntry(clientType);
  if (parentDir.length == 0 || inDir.length == 0 || outDir.length == 0 || archiveDir.length == 0 ||
      typeDir.length == 0 || clientType.length == 0) {
    LogLine("\r\nNativeChannel::Init: Failed - missing params");
    return -1;
  }
  typeDir += "/";
  parentDir = NativeForm(parentDir) + "/";
  inDir = NativeForm(inDir) + "/";
  outDir = NativeForm(outDir) + "/";
  archiveDir = NativeForm(archiveDir) + "/";
  LogLine("\r\nNativeChannel::Init: Params from config file : ",
      "\r\n\tparent:in:out:archive:sourcetype:clienttypes dirs = ", parentDir, ":", inDir, ":", outDir, ":",
      archiveDir, ":", typeDir, ":", clientType);
  initialised = true;
  return 1;
}

CountedString NativeChannel::TargetTypeOf(const CountedString& text) {
  CountedString type;
  try {
    DomHelper helper;
    DomDocument document = helper.ParseText(text.CStr());
    const xercesc::DOMElement* target = DomHelper::FirstElement(document.get(), "Target");
    if (target == nullptr) return type;
    for (const xercesc::DOMNode* child = target->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
      if (!IsElementNamed(child, "Server")) continue;
      const AttributeTarget table[] = {{"type", &type}, {nullptr, nullptr}};
      ReadAttributeList(static_cast<const xercesc::DOMElement*>(child), table);
      break;
    }
  } catch (...) {
  }
  return type;
}

int NativeChannel::PlaceMessage(const CountedString& id, const CountedString& text) {
  if (!initialised) return -1;
  // Only the application server needs the target's type: read the text for it.
  return PlaceEnvelope(id, text, isAppServer ? TargetTypeOf(text) : CountedString());
}

int NativeChannel::PlaceEnvelope(const CountedString& id, const CountedString& text,
                                 const CountedString& targetType) {
  if (!initialised) return -1;
  if (isAppServer && targetType.Trimmed().length == 0) {
    LogLine("\r\nNativeChannel::PlaceMessage: Failed to find target-type dir");
    return -2;
  }
  typeDir = CountedString();
  int written = fileHandler.WriteOut(parentDir + outDir + id, text);
  if (written == -2) return -3;
  if (written < 0) {
    LogLine("\r\nNativeChannel::PlaceMessage: Failed FileHandler");
    return -2;
  }
  return 1;
}

NativeChannel::FileKey NativeChannel::OldestWaiting(const std::string& directory, const std::string& pattern,
                                                   const std::set<std::string>* skip, KnownFiles& files,
                                                   bool* missing, std::vector<FileKey>* all) {
  platform::FolderReader folder(directory);
  *missing = folder.Missing();
  const unsigned thisPass = ++pass;
  std::size_t seen = 0;
  const KnownFiles::value_type* oldest = nullptr;
  std::vector<const KnownFiles::value_type*> waiting;  // filled only for all
  FileKey key;  // one buffer for every entry's name
  platform::FolderReader::Entry entry;
  while (folder.Next(&entry)) {
    // What the listing tells is enough to pass over folders, links and FIFOs.
    if (entry.kind == platform::FolderReader::Kind::Directory || entry.kind == platform::FolderReader::Kind::Other)
      continue;
    if (!platform::WildcardMatch(pattern, entry.name, entry.length)) continue;
    key.inode = entry.inode;
    key.name.assign(entry.name, entry.length);
    if (skip != nullptr && skip->count(key.name) != 0) continue;
    auto known = files.find(key);
    if (known == files.end()) {
      platform::FolderReader::Status status;
      if (!folder.Examine(entry.name, &status)) continue;  // vanished meanwhile
      known = files.emplace(key, KnownFile{status.kind == platform::FolderReader::Kind::Regular, status.lastWriteNs, 0})
                  .first;
    }
    known->second.pass = thisPass;
    ++seen;
    if (all != nullptr && known->second.regular) waiting.push_back(&*known);
    if (known->second.regular &&
        (oldest == nullptr ||
         IsOlder(known->first.name, known->second.lastWriteNs, oldest->first.name, oldest->second.lastWriteNs)))
      oldest = &*known;
  }
  FileKey result = oldest == nullptr ? FileKey() : oldest->first;
  if (all != nullptr) {
    std::sort(waiting.begin(), waiting.end(), [](const KnownFiles::value_type* a, const KnownFiles::value_type* b) {
      return IsOlder(a->first.name, a->second.lastWriteNs, b->first.name, b->second.lastWriteNs);
    });
    all->clear();
    for (const KnownFiles::value_type* file : waiting) all->push_back(file->first);
  }
  // Files that are gone are forgotten once they outnumber those still waiting.
  if (files.size() > 2 * seen + 64) {
    for (auto it = files.begin(); it != files.end();) it = it->second.pass == thisPass ? std::next(it) : files.erase(it);
  }
  return result;
}

CountedString NativeChannel::FindOldestFile(const CountedString& directory, const CountedString& pattern) {
  KnownFiles fresh;
  bool missing = false;
  return CountedString(OldestWaiting(directory.CStr(), pattern.CStr(), nullptr, fresh, &missing).name.c_str());
}

void NativeChannel::ForgetVanishedDeliveries(const CountedString& directory) {
  for (auto it = delivered.begin(); it != delivered.end();) {
    if (platform::PathExists(platform::JoinPath(directory.CStr(), *it)))
      ++it;
    else
      it = delivered.erase(it);
  }
}

NativeChannel::FileKey NativeChannel::SearchOnce(const std::string& directory, const CountedString& id,
                                                const CountedString& name, int flag, std::string* pattern,
                                                bool* missing) {
  for (const std::string& candidate : PatternsOfOneSearch(id, name, flag)) {
    *pattern = candidate;
    FileKey found = OldestWaiting(directory, candidate, &delivered, known, missing);
    if (!found.name.empty() || *missing) return found;
  }
  return FileKey();
}

bool NativeChannel::ReadPicked(const std::string& directory, const FileKey& file, CountedString& text) {
  lastPicked = file.name.c_str();
  lastPickedInode = file.inode;
  return fileHandler.ReadIn(CountedString(directory.c_str()) + lastPicked, text) == 1;
}

int NativeChannel::ReadOldest(const std::string& directory, const std::string& pattern, const FileKey& oldest,
                              CountedString& text) {
  if (ReadPicked(directory, oldest, text)) return 1;
  // A file that cannot be read now (still being written, unreadable, too
  // large) must not hold back the messages behind it: the next oldest of the
  // same search is tried, and so on. They are taken, oldest first, from one
  // more listing: a listing after each file passed over cost the square of
  // their number at every pick.
  std::set<std::string> passedOver = delivered;
  passedOver.insert(oldest.name);
  bool missing = false;
  std::vector<FileKey> behind;
  OldestWaiting(directory, pattern, &passedOver, known, &missing, &behind);
  for (const FileKey& next : behind)
    if (ReadPicked(directory, next, text)) return 1;
  LogLine("\r\nNativeChannel::PickMessage: Failed to read file from channel");
  return -2;
}

int NativeChannel::PickMessage(const CountedString& id, const CountedString& name, CountedString& text, int flag) {
  if (!initialised) return -1;
  typeDir = CountedString();
  const CountedString directory = MessageDirectory();
  if (!delivered.empty()) ForgetVanishedDeliveries(directory);

  // Every kind of client the application server serves writes into the one
  // message folder, so one search finds them all; a server that names no kind
  // of client receives nothing. The listing itself shows a missing folder.
  bool missing = false;
  FileKey oldest;
  std::string pattern;
  if (servesClients)
    oldest = SearchOnce(directory.CStr(), id, name, flag, &pattern, &missing);
  else
    missing = !platform::IsDirectory((directory + ".").CStr());
  if (missing) {
    LogLine("\r\nNativeChannel::PickMessage: Failed to probe channel : ", directory, ".");
    return -3;
  }
  if (oldest.name.empty()) return 0;
  return ReadOldest(directory.CStr(), pattern, oldest, text);
}

int NativeChannel::ArchiveMessage(const CountedString& name) {
  if (!initialised) return -1;
  const CountedString file = name.length > 0 ? name : lastPicked;
  if (file.length == 0) return -2;
  typeDir = CountedString();
  if (fileHandler.Remove(MessageDirectory() + file) < 0) {
    // The text was handed on already: it must not be handed on a second time.
    delivered.insert(file.CStr());
    LogLine("\r\nNativeChannel::ArchiveMessage: Failed FileHandler");
    return -3;
  }
  // The file is gone; what was known of it must not stand for a new file that
  // may come to have its name and inode number.
  if (file == lastPicked) known.erase(FileKey{lastPickedInode, file.CStr()});
  return 1;
}

int NativeChannel::GetArchiveDirectory(CountedString& path) {
  if (!initialised) return -1;
  if (isAppServer) {
    CountedString first;
    clientType.Token(first, ",", 0);
    typeDir = first.Trimmed() + "/";
  }
  path = parentDir + typeDir + archiveDir;
  return 1;
}
