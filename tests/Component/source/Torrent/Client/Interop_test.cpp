#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Torrent/Client/TorrentClient.h"
#include "Component/source/Torrent/Client/TorrentTask.h"
#include "tests/Component/source/Torrent/Client/SwarmSupport.h"
#include "tests/support/TempFolder.h"
#include "tools/Torrent/TorrentWriter.h"

namespace Component::Torrent::interop_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SwarmTest::ChildProcess;
using SwarmTest::HttpPump;
using SwarmTest::PythonTracker;
using SwarmTest::WaitFor;
using TestSupport::TempFolder;

const auto kTransferLimit = std::chrono::seconds(std::getenv("CORVANE_TORRENT_TRACE") != nullptr ? 15 : 90);
constexpr std::uint32_t kPieceLength = 64 * 1024;

// Seeds a torrent from a folder with libtorrent until a "stop" file appears
// or two minutes pass.
constexpr const char kLibtorrentSeeder[] = R"PY(
import os, sys, time
import libtorrent as lt
torrent, folder, port, stop = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
session = lt.session({'listen_interfaces': '127.0.0.1:' + port, 'enable_dht': False, 'enable_lsd': False,
                      'enable_upnp': False, 'enable_natpmp': False, 'allow_multiple_connections_per_ip': True})
handle = session.add_torrent({'ti': lt.torrent_info(torrent), 'save_path': folder,
                              'flags': lt.torrent_flags.seed_mode})
deadline = time.time() + 120
while time.time() < deadline and not os.path.exists(stop):
    time.sleep(0.1)
)PY";

bool Installed(const char* program) {
  return ::access(program, X_OK) == 0;
}

std::uint16_t FreePort() {
  const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  std::uint16_t port = 0;
  if (::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(handle);
  return port;
}

class InteropFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tracker_.Port() == 0) GTEST_SKIP() << "python3 could not serve on loopback";
    ASSERT_TRUE(http_.IsOpen());
    payload_ = seedRoot_.Path() / "payload.bin";
    TempFolder::Write(payload_, SwarmTest::RandomBytes(3 * 1024 * 1024 + 4321, 5));
    torrent_ = work_.Path() / "payload.torrent";
    ASSERT_FALSE(SwarmTest::WriteTorrent(payload_, tracker_.AnnounceUrl(), kPieceLength, torrent_).empty());
  }
  void TearDown() override { TorrentClient::Destroy(client_); }

  // Our client speaking the standard protocol without scrambling.
  void OpenClient(char tag) {
    static TorrentId id;
    id = TorrentId(std::string("-YB0001-interop0000") + tag);
    TorrentClientConfig config;
    config.firstPort = FreePort();
    config.lastPort = static_cast<std::uint16_t>(config.firstPort + 20);
    config.peerId = &id;
    config.announceKey = 7;
    config.optionFlags = 0;
    if (std::getenv("CORVANE_TORRENT_TRACE") != nullptr) {
      config.log = [](const void*, int level, const char* text) {
        std::fprintf(stderr, "[%d] %s", level, text);
      };
    }
    client_ = TorrentClient::Create(config, http_.Get());
    ASSERT_NE(client_, nullptr);
  }
  TorrentTask* AddAndStart(const fs::path& target) {
    TorrentTaskConfig config;
    config.torrentPath = torrent_.string();
    config.targetDirectory = target.string();
    TorrentTask* task = client_->AddTask(config);
    if (task != nullptr) task->Start();
    return task;
  }
  static bool Complete(const TorrentTask* task) {
    TaskStatusInfo status;
    task->GetStatus(status);
    return status.complete;
  }
  bool SameAsPayload(const fs::path& copy) const {
    return fs::exists(copy) && SwarmTest::ReadFile(copy) == SwarmTest::ReadFile(payload_);
  }
  std::string Announces() const {
    std::string all;
    for (const std::string& line : tracker_.Announces()) all += line + "\n";
    return all;
  }
  // The other client announced itself.
  bool OtherAnnounced(std::size_t before) const { return tracker_.Announces().size() > before; }

  PythonTracker tracker_;
  HttpPump http_;
  TempFolder work_{"corvane_interop_"};
  TempFolder seedRoot_{"corvane_interop_seed_"};
  TempFolder leechRoot_{"corvane_interop_leech_"};
  fs::path payload_;
  fs::path torrent_;
  TorrentClient* client_ = nullptr;
};

std::vector<std::string> AriaArguments(const fs::path& torrent, const fs::path& folder, std::uint16_t port) {
  return {"aria2c",
          "--dir=" + folder.string(),
          "--listen-port=" + std::to_string(port),
          "--enable-dht=false",
          "--enable-dht6=false",
          "--bt-enable-lpd=false",
          "--enable-peer-exchange=false",
          "--bt-require-crypto=false",
          "--bt-min-crypto-level=plain",
          "--check-integrity=true",
          "--file-allocation=none",
          "--console-log-level=warn",
          "--summary-interval=0",
          torrent.string()};
}

TEST_F(InteropFixture, OurClientDownloadsFromAnAria2Seeder) {
  if (!Installed("/usr/bin/aria2c")) GTEST_SKIP() << "aria2c is not installed";
  std::vector<std::string> arguments = AriaArguments(torrent_, seedRoot_.Path(), FreePort());
  arguments.insert(arguments.end() - 1, {"--seed-ratio=0.0", "--seed-time=10"});
  ChildProcess seeder(arguments, work_.Path() / "aria2-seed.log");
  ASSERT_TRUE(seeder.Started());
  ASSERT_TRUE(WaitFor([&] { return OtherAnnounced(0); }, 30s));
  OpenClient('a');
  TorrentTask* task = AddAndStart(leechRoot_.Path());
  ASSERT_NE(task, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Complete(task); }, kTransferLimit));
  EXPECT_TRUE(SameAsPayload(leechRoot_.Path() / "payload.bin"));
}

TEST_F(InteropFixture, OurClientDownloadsFromALibtorrentSeeder) {
  if (!Installed("/usr/bin/python3") ||
      std::system("/usr/bin/python3 -c 'import libtorrent' > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "python3-libtorrent is not installed";
  }
  TempFolder::Write(work_.Path() / "seed.py", kLibtorrentSeeder);
  const fs::path stop = work_.Path() / "stop";
  ChildProcess seeder({"/usr/bin/python3", (work_.Path() / "seed.py").string(), torrent_.string(),
                       seedRoot_.Path().string(), std::to_string(FreePort()), stop.string()},
                      work_.Path() / "libtorrent.log");
  ASSERT_TRUE(seeder.Started());
  ASSERT_TRUE(WaitFor([&] { return OtherAnnounced(0); }, 30s));
  OpenClient('t');
  TorrentTask* task = AddAndStart(leechRoot_.Path());
  ASSERT_NE(task, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Complete(task); }, kTransferLimit)) << Announces();
  EXPECT_TRUE(SameAsPayload(leechRoot_.Path() / "payload.bin"));
  TempFolder::Write(stop, "");
}

TEST_F(InteropFixture, OurClientSeedsToAria2) {
  if (!Installed("/usr/bin/aria2c")) GTEST_SKIP() << "aria2c is not installed";
  OpenClient('s');
  TorrentTask* task = AddAndStart(seedRoot_.Path());
  ASSERT_NE(task, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Complete(task) && OtherAnnounced(0); }, 30s));
  std::vector<std::string> arguments = AriaArguments(torrent_, leechRoot_.Path(), FreePort());
  arguments.insert(arguments.end() - 1, "--seed-time=0");
  ChildProcess leecher(arguments, work_.Path() / "aria2-leech.log");
  ASSERT_TRUE(leecher.Started());
  EXPECT_TRUE(leecher.WaitExit(kTransferLimit)) << SwarmTest::ReadFile(work_.Path() / "aria2-leech.log");
  EXPECT_TRUE(SameAsPayload(leechRoot_.Path() / "payload.bin"));
  TaskStatusInfo status;
  task->GetStatus(status);
  EXPECT_GE(status.uploaded, fs::file_size(payload_));
}

TEST_F(InteropFixture, OurClientSeedsToTransmission) {
  if (!Installed("/usr/bin/transmission-cli")) GTEST_SKIP() << "transmission-cli is not installed";
  OpenClient('r');
  TorrentTask* task = AddAndStart(seedRoot_.Path());
  ASSERT_NE(task, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Complete(task) && OtherAnnounced(0); }, 30s));
  const fs::path config = work_.Path() / "transmission";
  fs::create_directories(config);
  TempFolder::Write(
      config / "settings.json",
      R"({"dht-enabled": false, "lpd-enabled": false, "pex-enabled": false, "utp-enabled": false,
                        "port-forwarding-enabled": false, "encryption": 0})");
  ChildProcess leecher({"transmission-cli", "-g", config.string(), "-w", leechRoot_.Path().string(), "-p",
                        std::to_string(FreePort()), "-et", torrent_.string()},
                       work_.Path() / "transmission.log");
  ASSERT_TRUE(leecher.Started());
  EXPECT_TRUE(WaitFor([&] { return SameAsPayload(leechRoot_.Path() / "payload.bin"); }, kTransferLimit))
      << SwarmTest::ReadFile(work_.Path() / "transmission.log");
}

TEST_F(InteropFixture, TwoOfOurClientsMeetThroughOpentracker) {
  if (!Installed("/usr/bin/opentracker")) GTEST_SKIP() << "opentracker is not installed";
  const std::uint16_t trackerPort = FreePort();
  const fs::path torrent = work_.Path() / "open.torrent";
  const std::string document = SwarmTest::WriteTorrent(
      payload_, "http://127.0.0.1:" + std::to_string(trackerPort) + "/announce", kPieceLength, torrent);
  ASSERT_FALSE(document.empty());
  torrent_ = torrent;
  // Debian's opentracker serves only the info hashes of its list; it runs
  // as nobody inside its folder, where it reads the list.
  const fs::path jail = work_.Path() / "jail";
  fs::create_directories(jail);
  std::string hex;
  for (const char byte : Tools::Torrent::Sha1Of(Tools::Torrent::InfoBytesOf(document))) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(byte));
    hex += two;
  }
  TempFolder::Write(jail / "whitelist", hex + "\n");
  fs::permissions(work_.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(jail, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(jail / "whitelist", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  ChildProcess opentracker(
      {"opentracker", "-i", "127.0.0.1", "-p", std::to_string(trackerPort), "-P", std::to_string(trackerPort),
       "-d", jail.string(), "-u", "nobody", "-w", "/whitelist"},
      work_.Path() / "opentracker.log");
  ASSERT_TRUE(opentracker.Started());
  std::this_thread::sleep_for(500ms);
  OpenClient('o');
  TorrentTask* seed = AddAndStart(seedRoot_.Path());
  ASSERT_NE(seed, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Complete(seed); }, 30s));
  // Let the seeder's announce reach the tracker before the leecher asks.
  std::this_thread::sleep_for(1s);
  TorrentClient* seederClient = client_;
  client_ = nullptr;
  OpenClient('p');
  TorrentTask* leech = AddAndStart(leechRoot_.Path());
  ASSERT_NE(leech, nullptr);
  const bool done = WaitFor([&] { return Complete(leech); }, kTransferLimit);
  TorrentClient::Destroy(seederClient);
  ASSERT_TRUE(done) << SwarmTest::ReadFile(work_.Path() / "opentracker.log");
  EXPECT_TRUE(SameAsPayload(leechRoot_.Path() / "payload.bin"));
}

}  // namespace Component::Torrent::interop_test
