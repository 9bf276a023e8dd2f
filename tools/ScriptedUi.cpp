// scripted-ui: a user interface for tests that answers the engine from a
// script instead of showing screens. It opens the wizard's end of the channel
// (client "DrovanquistGUI" of type "UI") in the folder that "CHANNEL_PATH"
// names, as the wizard does, and for every request it receives:
//   - records the request: the Request (or Response) element, written back as
//     XML text, in "<record folder>/NNN-<name>.xml", and its name as one line
//     of "<record folder>/requests.txt";
//   - (its own process id goes to "<record folder>/pid" at start, so that a
//     test can end it);
//   - takes the next unused block that the script gives for that request
//     name and sends its messages to the engine, in their order; without
//     one it sends nothing.
// It ends after it sent a message whose name is "UIShutdownInput", after its
// time limit, or when the script still expects a request and none has come
// for its idle limit: it then writes the names of the requests it still
// expects, in script order, one a line, to "<record folder>/missing.txt".
//
// Environment:
//   CHANNEL_PATH         the channel's message folder, as the engine sets it
//                        for the wizard (required)
//   QUENMARK_UI_SCRIPT   the script file (required)
//   QUENMARK_UI_RECORD   the record folder (required; created when missing;
//                        the program's own log goes to "scripted-ui.log" there)
//   QUENMARK_UI_TIMEOUT  the time limit in seconds (default 60)
//   QUENMARK_UI_IDLE     the idle limit in seconds (default 10)
//
// Script: blocks, each a line "=== <request name>" followed by the reply text
// (its lines joined with "\n", without the last line end) up to the next
// "===" line or the end. A line "+++" inside a block ends one message and
// begins the next, sent in answer to the same request. The blocks of one
// name are used in their order. A reply "(none)" sends nothing for that
// request.
//
// Exit codes: 0 ended after "UIShutdownInput"; 1 wrong set-up; 2 time limit
// reached; 3 the channel failed; 4 an expected request did not come.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "common/ChannelPortal.h"
#include "common/DomHelper.h"
#include "common/LogFile.h"
#include "common/UiMessageNames.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/ThisProcess.h"
#include "tests/support/ChannelEnds.h"

namespace {

// The messages of one block, sent in answer to one request.
using Replies = std::vector<std::string>;

// The script's blocks in their order; a block is used once.
struct Script {
  struct Block {
    std::string name;  // the request it answers
    Replies replies;
    bool used = false;
  };
  std::vector<Block> blocks;

  // The next unused block for that request; false when there is none.
  bool Take(const std::string& name, Replies* replies) {
    for (Block& block : blocks) {
      if (block.used || block.name != name) continue;
      block.used = true;
      *replies = block.replies;
      return true;
    }
    return false;
  }
  // The names of the blocks not used yet, in script order, one a line.
  std::string Unused() const {
    std::string names;
    for (const Block& block : blocks)
      if (!block.used) names += block.name + "\n";
    return names;
  }
};

int Fail(int code, const std::string& text) {
  std::fprintf(stderr, "scripted-ui: %s\n", text.c_str());
  return code;
}

bool ReadScript(const std::string& path, Script* script) {
  std::string content;
  if (!platform::ReadWholeFile(path, &content)) return false;
  std::istringstream lines(content);
  std::string line, name, reply;
  Replies replies;
  bool inBlock = false;
  auto close = [&]() {
    if (!inBlock) return;
    replies.push_back(reply);
    script->blocks.push_back(Script::Block{name, replies});
  };
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, 4, "=== ") == 0) {
      close();
      name = line.substr(4);
      reply.clear();
      replies.clear();
      inBlock = true;
    } else if (inBlock && line == "+++") {
      replies.push_back(reply);
      reply.clear();
    } else if (inBlock) {
      if (!reply.empty()) reply += "\n";
      reply += line;
    }
  }
  close();
  return true;
}

// The UI message in a received text: its name and its element written back
// as text. False when the text holds none of type "DvUiCommunication".
bool ReadUiMessage(const std::string& text, std::string* name, std::string* element) {
  try {
    DomHelper dom;
    DomDocument doc = dom.ParseText(text.c_str());
    xercesc::DOMElement* message = DomHelper::FirstElement(doc.get(), "Request");
    if (message == nullptr) message = DomHelper::FirstElement(doc.get(), "Response");
    if (message == nullptr) return false;
    if (std::string(dom.ToString(message->getAttribute(u"type"))) != uimsg::kType) return false;
    *name = dom.ToString(message->getAttribute(u"name"));
    *element = dom.NodeToText(message);
    return true;
  } catch (...) {
    return false;
  }
}

class Recorder {
 public:
  explicit Recorder(std::string folder) : folder(std::move(folder)) {}
  void Record(const std::string& name, const std::string& element) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", ++count);
    std::ofstream(platform::JoinPath(folder, std::string(number) + "-" + name + ".xml"), std::ios::binary)
        << element;
    std::ofstream(platform::JoinPath(folder, "requests.txt"), std::ios::binary | std::ios::app) << name << "\n";
  }

 private:
  std::string folder;
  int count = 0;
};

}  // namespace

int main() {
  const std::string scriptPath = platform::GetEnvOr("QUENMARK_UI_SCRIPT");
  const std::string recordFolder = platform::GetEnvOr("QUENMARK_UI_RECORD");
  const std::string channelPath = platform::GetEnvOr("CHANNEL_PATH");
  if (scriptPath.empty() || recordFolder.empty() || channelPath.empty())
    return Fail(1, "QUENMARK_UI_SCRIPT, QUENMARK_UI_RECORD and CHANNEL_PATH must be set");
  int timeoutSeconds = std::atoi(platform::GetEnvOr("QUENMARK_UI_TIMEOUT", "60").c_str());
  if (timeoutSeconds <= 0) timeoutSeconds = 60;
  int idleSeconds = std::atoi(platform::GetEnvOr("QUENMARK_UI_IDLE", "10").c_str());
  if (idleSeconds <= 0) idleSeconds = 10;
  Script script;
  if (!ReadScript(scriptPath, &script)) return Fail(1, "cannot read the script " + scriptPath);
  if (!platform::CreateDirectories(recordFolder)) return Fail(1, "cannot create " + recordFolder);
  globalLog.Open(platform::JoinPath(recordFolder, "scripted-ui.log").c_str(), 0, false);
  std::ofstream(platform::JoinPath(recordFolder, "pid"), std::ios::binary) << platform::ProcessId();

  ChannelPortal portal;
  if (portal.Init(testsupport::GuiConfiguration(channelPath + "/..").c_str()) < 0)
    return Fail(3, "channel refused its set-up");
  Recorder recorder(recordFolder);
  std::vector<char> buffer(8192);
  const int pollMs = 5;
  int idleMs = 0;
  for (int waited = 0; waited < timeoutSeconds * 1000;) {
    const int n = portal.ReceiveChannelMessage(buffer.data(), static_cast<int>(buffer.size()), 1);
    if (n > static_cast<int>(buffer.size())) {
      buffer.resize(static_cast<std::size_t>(n));
      continue;
    }
    if (n <= 0) {
      platform::SleepMilliseconds(pollMs);
      waited += pollMs;
      idleMs += pollMs;
      if (idleMs < idleSeconds * 1000) continue;
      const std::string missing = script.Unused();
      if (!missing.empty()) {
        std::ofstream(platform::JoinPath(recordFolder, "missing.txt"), std::ios::binary) << missing;
        return Fail(4, "no request came for " + std::to_string(idleSeconds) + " s; still expected:\n" + missing);
      }
      continue;
    }
    idleMs = 0;
    std::string name, element;
    if (!ReadUiMessage(buffer.data(), &name, &element)) continue;
    recorder.Record(name, element);
    Replies replies;
    if (!script.Take(name, &replies)) continue;
    for (const std::string& reply : replies) {
      if (reply == "(none)") continue;
      if (portal.SendToAppServer(reply.c_str(), "Request", false) < 0) return Fail(3, "reply to " + name + " not sent");
      std::string replyName, ignored;
      if (ReadUiMessage(reply, &replyName, &ignored) && replyName == uimsg::kUIShutdownInput) return 0;
    }
  }
  return Fail(2, "time limit reached");
}
