// torrent_write metainfo <file or folder> <announce URL> <piece length> <output>
// torrent_write reply <compact|list> <interval> <output> [ip:port ...]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/Torrent/TorrentWriter.h"

namespace {

bool Save(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int Usage() {
  std::fprintf(stderr,
               "usage: torrent_write metainfo <file or folder> <announce> <piece length> <output>\n"
               "       torrent_write reply <compact|list> <interval> <output> [ip:port ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "metainfo" && argc == 6) {
    Tools::Torrent::MetainfoOptions options;
    options.announce = argv[3];
    options.pieceLength = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
    std::string out;
    std::string error;
    if (!Tools::Torrent::WriteMetainfo(argv[2], options, &out, &error)) {
      std::fprintf(stderr, "torrent_write: %s\n", error.c_str());
      return 1;
    }
    return Save(argv[5], out) ? 0 : 1;
  }
  if (command == "reply" && argc >= 5) {
    Tools::Torrent::TrackerReply reply;
    reply.compact = std::string(argv[2]) == "compact";
    reply.interval = std::strtoll(argv[3], nullptr, 10);
    for (int i = 5; i < argc; ++i) {
      const std::string peer = argv[i];
      const std::size_t colon = peer.rfind(':');
      if (colon == std::string::npos) return Usage();
      reply.peers.push_back({peer.substr(0, colon),
                             static_cast<std::uint16_t>(std::strtoul(peer.c_str() + colon + 1, nullptr, 10)),
                             ""});
    }
    return Save(argv[4], Tools::Torrent::WriteTrackerReply(reply)) ? 0 : 1;
  }
  return Usage();
}
