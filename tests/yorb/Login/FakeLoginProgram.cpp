// Stand-in for the external login program used by the launcher's tests. It is
// started with a hand-off block as its only argument, writes the pairs it read
// to "args.txt" beside itself and its three result messages to "messages.bin"
// (sender process id, then per message: id, size, payload; little-endian).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "yorb/Login/HandOffParser.h"

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

bool WriteAtomically(const std::string& path, const std::string& content) {
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = argv[0];
  const std::string dir = self.substr(0, self.find_last_of('/') + 1);
  std::string args = "argc=" + std::to_string(argc) + "\n";
  Yorb::Login::HandOffParser parser;
  if (argc == 2 && parser.Parse(argv[1])) {
    for (const char* key : {"HWND", "REGION", "LANG", "SERVER"}) {
      args += std::string(key) + "=" + parser.Get(key) + "\n";
    }
    args += std::string("fresh=") + (parser.IsFresh() ? "1" : "0") + "\n";
  }
  // Descriptors beyond the standard three must not have been inherited.
  int inherited = 0;
  for (int fd = 3; fd < 64; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) ++inherited;
  }
  args += "inherited=" + std::to_string(inherited) + "\n";

  std::vector<std::uint8_t> messages;
  PutU32(messages, static_cast<std::uint32_t>(::getpid()));
  // Replaced by an update: the third word names the successor.
  PutU32(messages, 0x59420002);
  PutU32(messages, 12);
  PutU32(messages, 0);
  PutU32(messages, 0);
  PutU32(messages, 424242);
  // Login succeeded: 28 bytes 00..1B.
  PutU32(messages, 0x59420001);
  PutU32(messages, 28);
  for (std::uint8_t b = 0; b < 28; ++b) messages.push_back(b);
  // Login ended without a result.
  PutU32(messages, 0x59420000);
  PutU32(messages, 0);

  WriteAtomically(dir + "args.txt", args);
  WriteAtomically(dir + "messages.bin", std::string(messages.begin(), messages.end()));
  return 0;
}
