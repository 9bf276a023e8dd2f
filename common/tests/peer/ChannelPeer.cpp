/*
 * Runs the two ends of the channel test as separate programs that trade numbered Seq requests and
 * replies through one channel folder. The wizard end sends requests in bursts and waits for every
 * reply, in order, before the next burst. The engine end collects the requests already waiting
 * (unless echo is set), checks that the numbers run from 1 without gaps, and answers them
 * together. Both ends poll through Next, and a Done request from the wizard ends the engine's
 * loop.
 */
#include "ChannelPeer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/ChannelPortal.h"
#include "platform/Clock.h"
#include "tests/support/ChannelEnds.h"

namespace channelpeer {

namespace {

// A peer that hears nothing for this long gives up.
const int stallMilliseconds = 30000;

std::string Request(int n) {
  return testsupport::Body("<Request name=\"Seq\" type=\"DvUiCommunication\" n=\"" + std::to_string(n) + "\"/>");
}
std::string Reply(int n) {
  return testsupport::Body("<Response name=\"Seq\" type=\"DvUiCommunication\" n=\"" + std::to_string(n) + "\"/>");
}
const char doneText[] = "<Request name=\"Done\" type=\"DvUiCommunication\"/>";

// The sequence number of a received message; 0 for the closing message, -1 when unreadable.
int NumberOf(const std::string& text) {
  // Done is tested first because it has no n attribute and would otherwise read as -1.
  if (text.find("name=\"Done\"") != std::string::npos) return 0;
  const std::size_t at = text.find(" n=\"");
  // The 4 skips the four characters of ` n="`, so atoi reads the digits up to the closing quote,
  // e.g. 12 from ` n="12"/>`.
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 4);
}

// Receives the next message; false when none arrived within the stall limit,
// or when the channel refused one (between these two peers every message must
// pass).
// Pauses 1 ms between empty polls unless busy is set (then it polls at once
// and counts about a thousand empty polls as a millisecond).
bool Next(ChannelPortal& portal, std::vector<char>& buffer, bool busy, std::string* text) {
  int spins = 0;
  for (int waited = 0; waited < stallMilliseconds;) {
    const int n = portal.ReceiveChannelMessage(buffer.data(), static_cast<int>(buffer.size()), 1);
    // A result larger than the buffer is taken as the size the message needs; the buffer grows to
    // it and the receive is retried without counting any wait.
    if (n > static_cast<int>(buffer.size())) {
      buffer.resize(static_cast<std::size_t>(n));
      continue;
    }
    if (n > 0) {
      *text = buffer.data();
      return true;
    }
    if (n < 0) {
      std::fprintf(stderr, "receive failed: %d\n", n);
      return false;
    }
    if (!busy) {
      platform::SleepMilliseconds(1);
      ++waited;
    } else if (++spins % 1000 == 0) {
      ++waited;
    }
  }
  return false;
}

int Fail(const char* side, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", side, what.c_str());
  return 1;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options* options) {
  // argv[1] is required. Any later argument that is not --echo is read as the count, a later count
  // replaces an earlier one, and a value of 0 or less (including text atoi cannot read) rejects
  // the command line.
  if (argc < 2) return false;
  options->channelRoot = argv[1];
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--echo") == 0)
      options->echo = true;
    else if ((options->count = std::atoi(argv[i])) <= 0)
      return false;
  }
  return true;
}

int RunCore(const Options& options) {
  ChannelPortal portal;
  if (portal.Init(testsupport::CoreConfiguration(options.channelRoot).c_str(), "./") != 1)
    return Fail("core", "channel refused its configuration");
  std::vector<char> buffer(8192);
  int expected = 1;
  std::vector<int> waiting;
  for (bool done = false; !done;) {
    std::string text;
    if (!Next(portal, buffer, options.echo, &text)) return Fail("core", "no request arrived");
    // Take every request that is waiting, then answer them all in one burst.
    for (bool more = true; more;) {
      const int n = NumberOf(text);
      if (n == 0) {
        done = true;
      } else if (n != expected) {
        return Fail("core", "request " + std::to_string(n) + " arrived where " + std::to_string(expected) +
                                " was due");
      } else {
        waiting.push_back(expected++);
      }
      // In echo mode, or once Done is seen, the drain stops so the waiting replies go out at once.
      if (options.echo || done) break;
      const int size = portal.ReceiveChannelMessage(buffer.data(), static_cast<int>(buffer.size()), 1);
      // A result above the buffer size ends the drain without reading the text, since the buffer
      // could not hold it; Next deals with that case on the following round.
      more = size > 0 && size <= static_cast<int>(buffer.size());
      if (more) text = buffer.data();
    }
    for (int n : waiting) {
      if (portal.SendChannelMessage(Reply(n).c_str(), "0", "DrovanquistGUI", "UI", "Request", false) != 1)
        return Fail("core", "reply " + std::to_string(n) + " not sent");
    }
    waiting.clear();
  }
  // The count is only enforced without --echo; expected - 1 is the number of requests taken, e.g.
  // 1000 after requests 1 to 1000.
  if (!options.echo && expected - 1 != options.count)
    return Fail("core", "closed after " + std::to_string(expected - 1) + " requests");
  return 0;
}

int RunGui(const Options& options) {
  ChannelPortal portal;
  if (portal.Init(testsupport::GuiConfiguration(options.channelRoot).c_str()) != 1)
    return Fail("gui", "channel refused its configuration");
  std::vector<char> buffer(8192);
  int sent = 0;
  int answered = 0;
  for (int burst = 0; sent < options.count; ++burst) {
    // Burst sizes follow 1 + (burst*7) % 23, giving 1, 8, 15, 22, 6, 13, and so on, capped by how
    // many requests are left to send.
    const int size = std::min(1 + (burst * 7) % 23, options.count - sent);
    for (int i = 0; i < size; ++i) {
      if (portal.SendToAppServer(Request(++sent).c_str(), "Request", false) != 1)
        return Fail("gui", "request " + std::to_string(sent) + " not sent");
    }
    // Every reply of the burst must arrive in order before the next burst goes out, so the engine
    // only ever holds requests from one burst.
    while (answered < sent) {
      std::string text;
      if (!Next(portal, buffer, false, &text)) return Fail("gui", "no reply to " + std::to_string(answered + 1));
      const int n = NumberOf(text);
      if (n != answered + 1)
        return Fail("gui", "reply " + std::to_string(n) + " arrived where " + std::to_string(answered + 1) +
                               " was due");
      ++answered;
    }
  }
  // Done is sent only after the last reply arrives, so the engine has answered every numbered
  // request before its loop ends.
  if (portal.SendToAppServer(testsupport::Body(doneText).c_str(), "Request", false) != 1)
    return Fail("gui", "closing message not sent");
  return 0;
}

}  // namespace channelpeer
