// channel_core_peer <channel root> [count] [--echo]: the engine end of the channel test.
#include <cstdio>

#include "ChannelPeer.h"

int main(int argc, char** argv) {
  channelpeer::Options options;
  if (!channelpeer::ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: channel_core_peer <channel root> [count] [--echo]\n");
    return 2;
  }
  return channelpeer::RunCore(options);
}
