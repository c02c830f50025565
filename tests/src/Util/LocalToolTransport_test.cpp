#include "src/Util/LocalToolTransport.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"

namespace YORB::Ulka::Engine::Util::local_tool_transport_test {

using namespace std::chrono_literals;
using TestSupport::TempFolder;
using YORB::Ulka::Util::GetNullToolTransport;
using YORB::Ulka::Util::IToolTransport;
using YORB::Ulka::Util::kToolMessageBegin;
using YORB::Ulka::Util::kToolMessageData;
using YORB::Ulka::Util::LocalToolTransport;
using YORB::Ulka::Util::ToolFrame;

// A peer that connects to the socket path and writes records.
class Peer {
 public:
  explicit Peer(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~Peer() {
    if (fd_ >= 0) close(fd_);
  }
  bool connected() const { return connected_; }
  bool Record(std::uint32_t id, std::uint32_t channel, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out(12);
    auto put = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, id);
    put(4, channel);
    put(8, static_cast<std::uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return send(fd_, out.data(), out.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(out.size());
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

struct Seen {
  std::vector<ToolFrame> frames;
  std::vector<std::vector<std::uint8_t>> bytes;
  static void Take(void* context, const ToolFrame& frame) {
    auto* seen = static_cast<Seen*>(context);
    seen->frames.push_back(frame);
    seen->bytes.emplace_back(frame.data, frame.data + frame.length);
  }
};

template <class Done>
bool WaitFor(Done done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

TEST(LocalToolTransport, OffUnlessTheEnvironmentNamesAPlainName) {
  TempFolder folder;
  ASSERT_EQ(chmod(folder.Path().c_str(), 0700), 0);
  struct Case {
    const char* name;
    bool made;
  } cases[] = {{"dev-1", true}, {"../x", false}, {"a/b", false}, {"", false}, {"x y", false}};
  setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
  unsetenv(LocalToolTransport::kEnvironmentVariable);
  EXPECT_EQ(LocalToolTransport::CreateFromEnvironment(), nullptr) << "unset: off";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv(LocalToolTransport::kEnvironmentVariable, c.name, 1);
    auto transport = LocalToolTransport::CreateFromEnvironment();
    EXPECT_EQ(transport != nullptr, c.made);
    if (transport == nullptr) continue;
    struct stat st {};
    ASSERT_EQ(lstat(transport->GetPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the user's alone";
  }
  // A directory others may write to is refused.
  ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
  setenv(LocalToolTransport::kEnvironmentVariable, "dev", 1);
  EXPECT_EQ(LocalToolTransport::CreateFromEnvironment(), nullptr);
  chmod(folder.Path().c_str(), 0700);
  unsetenv(LocalToolTransport::kEnvironmentVariable);
}

TEST(LocalToolTransport, RecordsReachTheFunctionsOnlyInThePumpWithTheTransportsSender) {
  TempFolder folder;
  const std::string path = (folder.Path() / "t.sock").string();
  LocalToolTransport transport;
  ASSERT_TRUE(transport.Open(path));
  EXPECT_TRUE(transport.IsUp());
  EXPECT_FALSE(transport.IsConnected());
  Seen begins, data;
  transport.RegisterReceiveFunction(kToolMessageBegin, &Seen::Take, &begins);
  transport.RegisterReceiveFunction(kToolMessageData, &Seen::Take, &data);

  Peer peer(path);
  ASSERT_TRUE(peer.connected());
  ASSERT_TRUE(WaitFor([&] { return transport.IsConnected(); }));
  ASSERT_TRUE(peer.Record(kToolMessageBegin, 10, {4, 0, 0, 0, 1}));
  ASSERT_TRUE(peer.Record(kToolMessageData, 10, {1, 2, 3, 4}));
  ASSERT_TRUE(peer.Record(0x7777, 10, {9}));  // no function: dropped in the pump
  std::uint32_t pumped = 0;
  ASSERT_TRUE(WaitFor([&] {
    pumped += transport.Pump();
    return pumped == 3;
  }));
  ASSERT_EQ(begins.frames.size(), 1u);
  ASSERT_EQ(data.frames.size(), 1u);
  EXPECT_EQ(begins.frames[0].sender, LocalToolTransport::kLocalToolSender);
  EXPECT_EQ(begins.frames[0].channel, 10u);
  EXPECT_EQ(data.bytes[0], (std::vector<std::uint8_t>{1, 2, 3, 4}));

  // Send reaches the peer as one record.
  ASSERT_TRUE(transport.Send(3, 0x55, "hi", 2));
  std::uint8_t back[14] = {};
  std::size_t got = 0;
  ASSERT_TRUE(WaitFor([&] {
    const ssize_t n = recv(peer.fd(), back + got, sizeof(back) - got, MSG_DONTWAIT);
    if (n > 0) got += static_cast<std::size_t>(n);
    return got == sizeof(back);
  }));
  EXPECT_EQ(back[0], 0x55);
  EXPECT_EQ(back[4], 3);
  EXPECT_EQ(back[8], 2);
  EXPECT_EQ(std::memcmp(back + 12, "hi", 2), 0);
}

// A function may take a record's block: it keeps the bytes the frame
// pointed at, and the pump hands that record to no one after it.
TEST(LocalToolTransport, AFunctionMayTakeTheRecordsBlockInsteadOfCopyingIt) {
  struct Taker {
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
    std::vector<const std::uint8_t*> starts;
    std::vector<std::uint32_t> lengths;
    static void Take(void* context, const ToolFrame& frame) {
      auto* taker = static_cast<Taker*>(context);
      ASSERT_NE(frame.block, nullptr);
      ASSERT_EQ(frame.block->get(), frame.data);
      taker->starts.push_back(frame.data);
      taker->lengths.push_back(frame.length);
      taker->blocks.push_back(std::move(*frame.block));
    }
  };
  TempFolder folder;
  const std::string path = (folder.Path() / "t.sock").string();
  LocalToolTransport transport;
  ASSERT_TRUE(transport.Open(path));
  Taker taker;
  Seen empty;
  transport.RegisterReceiveFunction(kToolMessageData, &Taker::Take, &taker);
  transport.RegisterReceiveFunction(kToolMessageBegin, &Seen::Take, &empty);
  Peer peer(path);
  ASSERT_TRUE(WaitFor([&] { return transport.IsConnected(); }));
  std::vector<std::uint8_t> large(100000);
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(peer.Record(kToolMessageData, 1, large));
  ASSERT_TRUE(peer.Record(kToolMessageData, 1, {5, 6, 7}));
  ASSERT_TRUE(peer.Record(kToolMessageBegin, 1, {}));
  std::uint32_t pumped = 0;
  ASSERT_TRUE(WaitFor([&] {
    pumped += transport.Pump();
    return pumped == 3;
  }));
  ASSERT_EQ(taker.blocks.size(), 2u);
  EXPECT_EQ(taker.blocks[0].get(), taker.starts[0]);
  EXPECT_EQ(std::memcmp(taker.blocks[0].get(), large.data(), large.size()), 0);
  EXPECT_EQ(taker.lengths[1], 3u);
  EXPECT_EQ(taker.blocks[1][2], 7);
  ASSERT_EQ(empty.frames.size(), 1u);
  EXPECT_EQ(empty.frames[0].block, nullptr) << "an empty record has no block to offer";
}

TEST(LocalToolTransport, AnOversizedRecordEndsTheConnection) {
  TempFolder folder;
  const std::string path = (folder.Path() / "t.sock").string();
  LocalToolTransport transport;
  ASSERT_TRUE(transport.Open(path));
  Peer peer(path);
  ASSERT_TRUE(WaitFor([&] { return transport.IsConnected(); }));
  std::uint8_t header[12] = {0, 0x10, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
  ASSERT_EQ(send(peer.fd(), header, sizeof(header), MSG_NOSIGNAL), 12);
  ASSERT_TRUE(WaitFor([&] { return !transport.IsConnected(); }));
  EXPECT_EQ(transport.GetBrokenRecords(), 1u);
  EXPECT_EQ(transport.Pump(), 0u);
}

TEST(LocalToolTransport, OnlyAStaleSocketOfThisUserIsReplaced) {
  TempFolder folder;
  const std::string path = (folder.Path() / "file").string();
  { std::ofstream(path) << "data"; }
  LocalToolTransport transport;
  EXPECT_FALSE(transport.Open(path)) << "a plain file stays";
  EXPECT_TRUE(std::filesystem::exists(path));
  const std::string socketPath = (folder.Path() / "s.sock").string();
  {
    LocalToolTransport first;
    ASSERT_TRUE(first.Open(socketPath));
  }
  EXPECT_TRUE(transport.Open(socketPath));
}

TEST(LocalToolTransport, TheEmptyTransportIsDownAndTakesNothing) {
  IToolTransport& empty = GetNullToolTransport();
  EXPECT_FALSE(empty.IsUp());
  EXPECT_FALSE(empty.IsConnected());
  EXPECT_FALSE(empty.RegisterReceiveFunction(kToolMessageBegin, &Seen::Take, nullptr));
  EXPECT_FALSE(empty.Send(0, 1, "x", 1));
  EXPECT_EQ(empty.Pump(), 0u);
}

}  // namespace YORB::Ulka::Engine::Util::local_tool_transport_test
