// wizard-peer: a stand-in for the user-interface program in the engine's
// tests. The engine starts it as "brimlake" (or "dvtui"); it opens the
// wizard's end of the channel and answers every request with a Response of
// the same name and an empty body.
//
//   channel root  "--dvpath ROOT" when given (the text-mode program's
//                 argument), else CHANNEL_PATH + "/..".
//   channel name  "DrovanquistTUI" with "--dvpath", else "DrovanquistGUI".
//
// Environment (all optional):
//   QUENMARK_PEER_RECORD      file that receives "arg=..." for each argument
//                             first, then "got=NAME" for each request
//   QUENMARK_PEER_EXIT_AFTER  end with 0 after answering this many requests
// It ends with 1 when no request came for 60 seconds, with 2 when the channel
// cannot be opened, with 3 when a reply cannot be sent.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/ChannelPortal.h"
#include "common/DomHelper.h"
#include "common/DomString.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "tests/support/ChannelEnds.h"

namespace {

const int kStallMilliseconds = 60000;

void Record(const std::string& line) {
  const std::string file = platform::GetEnvOr("QUENMARK_PEER_RECORD");
  if (file.empty()) return;
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << line << "\n";
}

// The name of the first Request in the text; "" when it has none.
std::string RequestName(const char* text) {
  try {
    DomHelper dom;
    DomDocument document = dom.ParseText(text);
    const xercesc::DOMElement* request = DomHelper::FirstElement(document.get(), "Request");
    return request == nullptr ? std::string() : dom.ToString(request->getAttribute(DomString("name")));
  } catch (...) {
    return std::string();
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  bool textMode = false;
  for (int i = 1; i < argc; ++i) {
    Record(std::string("arg=") + argv[i]);
    if (std::string(argv[i]) == "--dvpath" && i + 1 < argc) {
      root = argv[i + 1];
      textMode = true;
    }
  }
  if (!textMode) root = platform::GetEnvOr("CHANNEL_PATH") + "/..";
  const int exitAfter = std::atoi(platform::GetEnvOr("QUENMARK_PEER_EXIT_AFTER", "0").c_str());

  ChannelPortal portal;
  if (portal.Init(testsupport::ClientConfiguration(root, textMode ? "DrovanquistTUI" : "DrovanquistGUI").c_str()) != 1) {
    std::fprintf(stderr, "wizard-peer: the channel refused its configuration\n");
    return 2;
  }
  std::vector<char> buffer(8192);
  int answered = 0;
  for (int idle = 0; idle < kStallMilliseconds;) {
    const int n = portal.ReceiveChannelMessage(buffer.data(), static_cast<int>(buffer.size()), 1);
    if (n > static_cast<int>(buffer.size())) {
      buffer.resize(static_cast<std::size_t>(n));
      continue;
    }
    if (n <= 0) {
      platform::SleepMilliseconds(5);
      idle += 5;
      continue;
    }
    idle = 0;
    const std::string name = RequestName(buffer.data());
    Record("got=" + name);
    if (name.empty()) continue;
    const std::string reply = "<Drovanquist><ChannelMessage><Response name=\"" + name +
                              "\" type=\"DvUiCommunication\"> </Response></ChannelMessage></Drovanquist>";
    if (portal.SendToAppServer(reply.c_str(), "Request", false) != 1) {
      std::fprintf(stderr, "wizard-peer: reply to %s not sent\n", name.c_str());
      return 3;
    }
    if (exitAfter > 0 && ++answered >= exitAfter) return 0;
  }
  return 1;
}
