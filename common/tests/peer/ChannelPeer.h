// Test peers for the channel: an engine end ("Core", type "DvCore") and a
// wizard end ("DrovanquistGUI", type "UI") that exchange numbered requests and
// replies over a real channel folder, in two processes. Each side checks that
// every message arrives once and in order, and ends with 0 when all did.
#pragma once

#include <string>

namespace channelpeer {

struct Options {
  std::string channelRoot;  // the folder that holds "msg"
  int count = 1000;         // number of requests (each is answered by one reply)
  bool echo = false;        // engine end: answer each request at once, without sleeping (benchmarks)
};

// Reads "<channel root> [count] [--echo]"; false on a bad command line.
bool ParseOptions(int argc, char** argv, Options* options);

// The engine end: receives the requests, answers every waiting request in one burst.
int RunCore(const Options& options);
// The wizard end: sends the requests in bursts of varying size and checks the replies.
int RunGui(const Options& options);

}  // namespace channelpeer
