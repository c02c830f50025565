// Writes one bundle of server messages to a file:
//
//   net_message_write <file> <chat|zone|lobby> <target id> <opcode>[:<hex payload>]...
//
// Zone messages get their kind's full payload size. The source id is 1.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/NetMessage/NetMessageWriter.h"

namespace {

bool ParseHex(const std::string& text, Tools::NetMessage::Bytes& out) {
  if (text.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = text.substr(i, 2);
    const unsigned long value = std::strtoul(pair.c_str(), &end, 16);
    if (end != pair.c_str() + 2) return false;
    out.push_back(static_cast<std::uint8_t>(value));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace Tools::NetMessage;
  Protocol protocol = Protocol::kZone;
  if (argc < 5 || !ParseProtocol(argv[2], protocol)) {
    std::fprintf(
        stderr,
        "usage: net_message_write <file> <chat|zone|lobby> <target id> <opcode>[:<hex payload>]...\n");
    return 2;
  }
  const auto target = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 0));
  BundleBuilder bundle;
  for (int i = 4; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::size_t colon = argument.find(':');
    const auto opcode =
        static_cast<std::uint16_t>(std::strtoul(argument.substr(0, colon).c_str(), nullptr, 10));
    Bytes payload;
    if (colon != std::string::npos && !ParseHex(argument.substr(colon + 1), payload)) {
      std::fprintf(stderr, "bad payload in %s\n", argument.c_str());
      return 2;
    }
    const Bytes message =
        protocol == Protocol::kZone ? ZoneMessage(true, opcode, payload) : Message(protocol, opcode, payload);
    bundle.MessageSegment(1, target, message);
  }
  const Bytes bytes = bundle.Build();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
