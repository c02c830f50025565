// effect_tool_send SOCKET MESSAGE...: sends messages to a running program's
// local effect-tool link as the effect editing tool would. Each MESSAGE is
// KIND:FILE (the file's bytes, a written effect resource image) or KIND
// alone (a one-byte payload: the control kinds act only on a payload).
// Exit status 0 when every message was sent.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/EffectData/ToolLinkSender.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: effect_tool_send SOCKET KIND[:FILE]...\n");
    return 2;
  }
  Corvane::Tools::EffectData::ToolLinkSender sender;
  if (!sender.Connect(argv[1])) {
    std::fprintf(stderr, "effect_tool_send: cannot connect to %s\n", argv[1]);
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::size_t colon = arg.find(':');
    const std::string kindText = arg.substr(0, colon);
    char* end = nullptr;
    const long kind = std::strtol(kindText.c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || kind < 0 || kind > 255) {
      std::fprintf(stderr, "effect_tool_send: bad kind in %s\n", argv[i]);
      return 2;
    }
    std::vector<std::uint8_t> payload{1};
    if (colon != std::string::npos) {
      std::ifstream in(arg.substr(colon + 1), std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "effect_tool_send: cannot read %s\n", arg.substr(colon + 1).c_str());
        return 1;
      }
      payload.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!sender.SendMessage(static_cast<std::uint8_t>(kind), payload)) {
      std::fprintf(stderr, "effect_tool_send: the link closed\n");
      return 1;
    }
  }
  return 0;
}
