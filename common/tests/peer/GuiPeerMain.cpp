// channel_gui_peer <channel root> [count]: the wizard end of the channel test.
#include <cstdio>

#include "ChannelPeer.h"

int main(int argc, char** argv) {
  channelpeer::Options options;
  if (!channelpeer::ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: channel_gui_peer <channel root> [count]\n");
    return 2;
  }
  return channelpeer::RunGui(options);
}
