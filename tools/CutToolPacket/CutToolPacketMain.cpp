// cut_tool_packet (<output.bin> | --socket <path> [--wait ms]) <command> [arguments]
// Builds cut-tool packets. With an output file the packets are written one
// after the other as transport records; with --socket they are sent to a
// running program's local tool socket, and every reply that arrives within
// the wait (at most 10 s) is printed as "name value...".
// Commands: start-sync <schedule> [pack-list] [first last [sync]],
// play [first last], end-sync, stop, reply-end, frame <n>, read-pkl <path> <clear>,
// reset, binary <key> <serial> <file>.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/CutToolPacket/CutToolPacketWriter.h"

namespace {

namespace P = Tools::CutToolPacket;
constexpr int kMaxWaitMilliseconds = 10000;

int Usage() {
  std::fprintf(
      stderr,
      "usage: cut_tool_packet (<output.bin> | --socket <path> [--wait ms]) <command> [arguments]\n"
      "commands: start-sync <schedule> [pack-list] [first last [sync]], play [first last], end-sync, "
      "stop, reply-end, frame <n>, read-pkl <path> <clear>, reset, binary <key> <serial> <file>\n");
  return 2;
}

bool Build(const std::vector<std::string>& a, std::vector<P::Bytes>& out) {
  if (a.empty()) return false;
  const std::string& c = a[0];
  auto number = [&](std::size_t i, long fallback) {
    return i < a.size() ? std::strtol(a[i].c_str(), nullptr, 0) : fallback;
  };
  if (c == "start-sync" && a.size() >= 2) {
    P::ScheduleHeader h;
    h.path = a[1];
    if (a.size() >= 3) h.packListPath = a[2];
    h.firstFrame = static_cast<std::int32_t>(number(3, 0));
    h.lastFrame = static_cast<std::int32_t>(number(4, 1000000));
    h.syncMode = static_cast<std::uint8_t>(number(5, 0));
    out.push_back(P::StartOfSyncTool(h));
  } else if (c == "play") {
    P::ScheduleHeader h;
    h.firstFrame = static_cast<std::int32_t>(number(1, 0));
    h.lastFrame = static_cast<std::int32_t>(number(2, 1000000));
    out.push_back(P::PlaySchedule(h));
  } else if (c == "end-sync") {
    out.push_back(P::EndOfSyncTool());
  } else if (c == "stop") {
    out.push_back(P::StopSchedule());
  } else if (c == "reply-end") {
    out.push_back(P::ReplyEndOfBlock());
  } else if (c == "frame" && a.size() >= 2) {
    out.push_back(P::SetCurrentFrame(static_cast<std::int32_t>(number(1, 0))));
  } else if (c == "read-pkl" && a.size() >= 3) {
    out.push_back(P::ReadPKLFile(a[1], static_cast<std::uint32_t>(number(2, 0))));
  } else if (c == "reset") {
    out.push_back(P::ResetTarget());
  } else if (c == "binary" && a.size() >= 4) {
    std::ifstream in(a[3], std::ios::binary);
    if (!in) return false;
    const P::Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out = P::BinaryDataTransfer(static_cast<std::uint32_t>(std::strtoul(a[1].c_str(), nullptr, 0)),
                                static_cast<std::uint16_t>(number(2, 0)), data);
  } else {
    return false;
  }
  return true;
}

bool SendAll(int fd, const P::Bytes& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Prints the replies in the records that arrive before the deadline.
void PrintReplies(int fd, int waitMilliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  P::Bytes pending;
  std::uint8_t buffer[65536];
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) break;
    pending.insert(pending.end(), buffer, buffer + n);
    while (pending.size() >= 12) {
      const std::uint32_t length = pending[8] | (pending[9] << 8) | (pending[10] << 16) |
                                   (static_cast<std::uint32_t>(pending[11]) << 24);
      if (pending.size() < 12 + static_cast<std::size_t>(length)) break;
      const P::Bytes packet(pending.begin() + 12, pending.begin() + 12 + length);
      pending.erase(pending.begin(), pending.begin() + 12 + length);
      P::Reply reply;
      if (!P::ReadReply(packet, reply)) continue;
      std::printf("%s", reply.name.c_str());
      for (std::uint32_t v : reply.values) std::printf(" %d", static_cast<int>(v));
      std::printf("\n");
      std::fflush(stdout);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string socketPath;
  std::string outputPath;
  int waitMilliseconds = 1000;
  std::size_t at = 0;
  if (args[0] == "--socket" && args.size() >= 3) {
    socketPath = args[1];
    at = 2;
    if (args.size() >= 5 && args[2] == "--wait") {
      waitMilliseconds = std::atoi(args[3].c_str());
      if (waitMilliseconds < 0 || waitMilliseconds > kMaxWaitMilliseconds)
        waitMilliseconds = kMaxWaitMilliseconds;
      at = 4;
    }
  } else {
    outputPath = args[0];
    at = 1;
  }
  std::vector<P::Bytes> packets;
  try {
    if (!Build(std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(at), args.end()), packets))
      return Usage();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cut_tool_packet: %s\n", e.what());
    return 1;
  }
  if (!outputPath.empty()) {
    std::ofstream out(outputPath, std::ios::binary);
    for (const P::Bytes& packet : packets) {
      const P::Bytes record = P::TransportRecord(P::kMessageId, 0, packet);
      out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
    return out ? 0 : 1;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || socketPath.size() >= sizeof(address.sun_path)) return 1;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    std::fprintf(stderr, "cut_tool_packet: cannot connect to %s\n", socketPath.c_str());
    close(fd);
    return 1;
  }
  for (const P::Bytes& packet : packets) {
    if (!SendAll(fd, P::TransportRecord(P::kMessageId, 0, packet))) {
      close(fd);
      return 1;
    }
  }
  PrintReplies(fd, waitMilliseconds);
  close(fd);
  return 0;
}
