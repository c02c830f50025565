#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Component/source/Torrent/Client/TorrentClient.h"
#include "Component/source/Torrent/Client/TorrentTask.h"
#include "platform/Kernel/Time.h"
#include "tests/Component/source/Torrent/Client/SwarmSupport.h"
#include "tests/support/TempFolder.h"

namespace Component::Torrent::swarm_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SwarmTest::HttpPump;
using SwarmTest::PythonTracker;
using SwarmTest::WaitFor;
using TestSupport::TempFolder;

constexpr const char kPatchProtocol[] = "YorbPatchSystem v01";
constexpr std::uint32_t kPieceLength = 256 * 1024;
constexpr auto kTransferLimit = 90s;

// A port that was free a moment ago, with room for a few after it.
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

TorrentId MakeId(char tag) {
  std::string id = "-YB0001-testpeer000";
  id += tag;
  return TorrentId(id);
}

struct ClientHandle {
  TorrentClient* client = nullptr;
  std::vector<std::string> log;
  std::mutex logMutex;
  ~ClientHandle() { TorrentClient::Destroy(client); }
};

std::unique_ptr<ClientHandle> OpenClient(HttpPump& http, char tag, const std::string& protocol,
                                         bool scramble) {
  auto handle = std::make_unique<ClientHandle>();
  const TorrentId id = MakeId(tag);
  TorrentClientConfig config;
  config.firstPort = FreePort();
  config.lastPort = static_cast<std::uint16_t>(config.firstPort + 20);
  config.peerId = &id;
  config.announceKey = 0x1234abcd;
  config.optionFlags = scramble ? TorrentClient::kOptionScramble : 0;
  config.protocolName = protocol;
  handle->client = TorrentClient::Create(config, http.Get());
  if (handle->client != nullptr) {
    ClientHandle* raw = handle.get();
    handle->client->onLog = [raw](const TorrentClient*, int, const char* text) {
      std::lock_guard<std::mutex> lock(raw->logMutex);
      raw->log.emplace_back(text);
    };
  }
  return handle;
}

TaskStatusInfo StatusOf(const TorrentTask* task) {
  TaskStatusInfo status;
  task->GetStatus(status);
  return status;
}

bool FilesEqual(const fs::path& a, const fs::path& b) {
  return fs::exists(a) && fs::exists(b) && SwarmTest::ReadFile(a) == SwarmTest::ReadFile(b);
}

class SwarmFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tracker_.Port() == 0) GTEST_SKIP() << "python3 could not serve on loopback";
    ASSERT_TRUE(http_.IsOpen());
    payload_ = seedRoot_.Path() / "payload";
    fs::create_directories(payload_ / "sub");
    // Eleven pieces, two of them across a file boundary: enough for every case
    // here, and small enough that the sanitizer builds' hashing and copying
    // do not make these the slowest tests of the tree.
    TempFolder::Write(payload_ / "a.bin", SwarmTest::RandomBytes(1024 * 1024 + 123, 1));
    TempFolder::Write(payload_ / "sub" / "b.bin", SwarmTest::RandomBytes(3 * 512 * 1024 - 77, 2));
    TempFolder::Write(payload_ / "sub" / "c.txt", "a small file between the large ones\n");
    torrent_ = work_.Path() / "payload.torrent";
    ASSERT_FALSE(SwarmTest::WriteTorrent(payload_, tracker_.AnnounceUrl(), kPieceLength, torrent_).empty());
  }

  TorrentTaskConfig TaskConfig(const fs::path& target, std::uint32_t flags = 0) const {
    TorrentTaskConfig config;
    config.torrentPath = torrent_.string();
    config.targetDirectory = target.string();
    config.flags = flags;
    return config;
  }

  void ExpectSameFiles(const fs::path& root) const {
    for (const char* file : {"a.bin", "sub/b.bin", "sub/c.txt"}) {
      EXPECT_TRUE(FilesEqual(payload_ / file, root / "payload" / file)) << file;
    }
  }

  PythonTracker tracker_;
  HttpPump http_;
  TempFolder work_{"corvane_swarm_"};
  TempFolder seedRoot_{"corvane_seed_"};
  TempFolder leechRoot_{"corvane_leech_"};
  fs::path payload_;
  fs::path torrent_;
};

TEST_F(SwarmFixture, TwoPatchClientsExchangeAMultiFileTorrentThroughTheTracker) {
  auto seeder = OpenClient(http_, 's', kPatchProtocol, true);
  auto leecher = OpenClient(http_, 'l', kPatchProtocol, true);
  ASSERT_NE(seeder->client, nullptr);
  ASSERT_NE(leecher->client, nullptr);

  TorrentTask* seed = seeder->client->AddTask(TaskConfig(seedRoot_.Path()));
  ASSERT_NE(seed, nullptr);
  seed->Start();
  ASSERT_TRUE(WaitFor([&] { return StatusOf(seed).status == TorrentTaskStatus::Started; }, 30s));
  EXPECT_TRUE(StatusOf(seed).complete);

  TorrentTask* leech = leecher->client->AddTask(TaskConfig(leechRoot_.Path()));
  ASSERT_NE(leech, nullptr);
  leech->Start();
  ASSERT_TRUE(WaitFor([&] { return StatusOf(leech).complete; }, kTransferLimit))
      << "progress " << StatusOf(leech).progress;
  ExpectSameFiles(leechRoot_.Path());

  const TaskStatusInfo done = StatusOf(leech);
  EXPECT_EQ(done.downloaded, fs::file_size(payload_ / "a.bin") + fs::file_size(payload_ / "sub" / "b.bin") +
                                 fs::file_size(payload_ / "sub" / "c.txt"));
  EXPECT_EQ(done.bytesMissing, 0u);

  // The announces carry the parameters in their fixed order, the key as
  // eight lower-case digits and no address for a client listening on all.
  const std::vector<std::string> announces = tracker_.Announces();
  ASSERT_FALSE(announces.empty());
  for (const std::string& query : announces) {
    EXPECT_EQ(query.rfind("info_hash=", 0), 0u) << query;
    const std::size_t peer = query.find("&peer_id=");
    const std::size_t port = query.find("&port=");
    const std::size_t uploaded = query.find("&uploaded=");
    const std::size_t downloaded = query.find("&downloaded=");
    const std::size_t left = query.find("&left=");
    const std::size_t event = query.find("&event=");
    const std::size_t compact = query.find("&compact=1&numwant=");
    EXPECT_TRUE(peer < port && port < uploaded && uploaded < downloaded && downloaded < left &&
                left < event && event < compact && compact != std::string::npos)
        << query;
    EXPECT_EQ(query.find("&ip="), std::string::npos) << query;
    EXPECT_NE(query.find("&key=1234abcd"), std::string::npos) << query;
  }

  TorrentTask* removeLeech = leech;
  EXPECT_TRUE(leecher->client->RemoveTask(removeLeech, false, true));
  EXPECT_EQ(removeLeech, nullptr);
  EXPECT_TRUE(WaitFor([&] { return leecher->client->GetTaskCount() == 0; }, 40s));
}

TEST_F(SwarmFixture, ADamagedBlockFailsItsPieceComesAgainAndNeverReachesTheDiskWrong) {
#ifndef CORVANE_TORRENT_TEST_HOOKS
  GTEST_SKIP() << "the damage flag exists only in builds with the tests";
#endif
  auto seeder = OpenClient(http_, 'S', kPatchProtocol, true);
  auto leecher = OpenClient(http_, 'L', kPatchProtocol, true);
  ASSERT_NE(seeder->client, nullptr);
  ASSERT_NE(leecher->client, nullptr);
  TorrentTask* seed = seeder->client->AddTask(TaskConfig(seedRoot_.Path()));
  ASSERT_NE(seed, nullptr);
  // The first block the seeder sends to the leecher has a byte inverted.
  seed->onPeerAccepted = [](TorrentTask* task, const TorrentId&, PeerDirection, const HostPort&,
                            const TorrentId& peerId) {
    std::uint8_t payload[TorrentId::kSize + sizeof(std::uint32_t)] = {};
    std::memcpy(payload, peerId.GetData(), TorrentId::kSize);
    task->Post(TaskCommand::Make(TorrentTask::kCommandDamagePeer, payload, sizeof payload));
  };
  seed->Start();
  ASSERT_TRUE(WaitFor([&] { return StatusOf(seed).status == TorrentTaskStatus::Started; }, 30s));
  TorrentTask* leech = leecher->client->AddTask(TaskConfig(leechRoot_.Path()));
  ASSERT_NE(leech, nullptr);
  leech->Start();
  ASSERT_TRUE(WaitFor([&] { return StatusOf(leech).complete; }, kTransferLimit));
  ExpectSameFiles(leechRoot_.Path());
  // The bad piece went twice: the seeder sent more than the torrent holds,
  // while the leecher counted each verified piece once.
  const std::uint64_t total = StatusOf(leech).downloaded;
  EXPECT_GT(StatusOf(seed).uploaded, total);
}

TEST_F(SwarmFixture, ARestartRechecksAndCompletesWithoutTraffic_ThenRemoveDeletesTheData) {
  auto seeder = OpenClient(http_, 'x', kPatchProtocol, true);
  ASSERT_NE(seeder->client, nullptr);
  TorrentTask* seed = seeder->client->AddTask(TaskConfig(seedRoot_.Path()));
  ASSERT_NE(seed, nullptr);
  seed->Start();
  {
    auto leecher = OpenClient(http_, 'y', kPatchProtocol, true);
    ASSERT_NE(leecher->client, nullptr);
    TorrentTask* leech = leecher->client->AddTask(TaskConfig(leechRoot_.Path()));
    ASSERT_NE(leech, nullptr);
    leech->Start();
    ASSERT_TRUE(WaitFor([&] { return StatusOf(leech).complete; }, kTransferLimit));
  }
  // A new client on the same folder with the tracker off finds every piece
  // on disk and neither downloads nor connects.
  auto again = OpenClient(http_, 'z', kPatchProtocol, true);
  ASSERT_NE(again->client, nullptr);
  TorrentTask* task = again->client->AddTask(TaskConfig(leechRoot_.Path(), TorrentTaskBase::kFlagNoTracker));
  ASSERT_NE(task, nullptr);
  task->Start();
  ASSERT_TRUE(WaitFor([&] { return StatusOf(task).status == TorrentTaskStatus::Started; }, 30s));
  const TaskStatusInfo status = StatusOf(task);
  EXPECT_TRUE(status.complete);
  EXPECT_EQ(status.downloaded, 0u);
  EXPECT_EQ(status.peers, 0u);
  EXPECT_FLOAT_EQ(status.progress, 100.0f);

  TorrentTask* removing = task;
  ASSERT_TRUE(again->client->RemoveTask(removing, true, false));
  ASSERT_TRUE(WaitFor([&] { return again->client->GetTaskCount() == 0; }, 30s));
  EXPECT_FALSE(fs::exists(leechRoot_.Path() / "payload"));
  EXPECT_TRUE(fs::exists(leechRoot_.Path()));
  TorrentTask* gone = task;
  EXPECT_FALSE(again->client->RemoveTask(gone, false, false));
  EXPECT_EQ(Yorb::Misc::ErrorStack::GetLast(), 20005);
}

TEST_F(SwarmFixture, ASinglePieceTorrentCountsTheBytesItReallyDownloaded) {
  const fs::path single = seedRoot_.Path() / "single.bin";
  TempFolder::Write(single, SwarmTest::RandomBytes(40000, 3));
  torrent_ = work_.Path() / "single.torrent";
  ASSERT_FALSE(SwarmTest::WriteTorrent(single, tracker_.AnnounceUrl(), 65536, torrent_).empty());
  auto seeder = OpenClient(http_, '1', kPatchProtocol, true);
  auto leecher = OpenClient(http_, '2', kPatchProtocol, true);
  ASSERT_NE(seeder->client, nullptr);
  ASSERT_NE(leecher->client, nullptr);
  TorrentTask* seed = seeder->client->AddTask(TaskConfig(seedRoot_.Path()));
  ASSERT_NE(seed, nullptr);
  seed->Start();
  ASSERT_TRUE(WaitFor([&] { return StatusOf(seed).status == TorrentTaskStatus::Started; }, 30s));
  TorrentTask* leech = leecher->client->AddTask(TaskConfig(leechRoot_.Path()));
  ASSERT_NE(leech, nullptr);
  leech->Start();
  ASSERT_TRUE(WaitFor([&] { return StatusOf(leech).complete; }, kTransferLimit));
  EXPECT_TRUE(FilesEqual(single, leechRoot_.Path() / "single.bin"));
  EXPECT_EQ(StatusOf(leech).downloaded, 40000u);
}

// Two clients that dial each other in the same moment end up with one
// connection between them, not with none: each end sees the other's
// connection as a duplicate of its own. The timers read a manual clock, so
// both connection top-ups are released together.
TEST_F(SwarmFixture, TwoClientsDialingEachOtherAtOnceKeepOneConnection) {
  const fs::path single = seedRoot_.Path() / "crossed.bin";
  TempFolder::Write(single, SwarmTest::RandomBytes(3 * kPieceLength + 99, 4));
  torrent_ = work_.Path() / "crossed.torrent";
  ASSERT_FALSE(SwarmTest::WriteTorrent(single, tracker_.AnnounceUrl(), kPieceLength, torrent_).empty());
  struct ClockGuard {
    Platform::ManualClock clock;
    Platform::ClockSource* previous = nullptr;
    ClockGuard() {
      clock.SetCalendarSeconds(1'800'000'000);
      previous = Platform::SetClockSource(&clock);
    }
    ~ClockGuard() { Platform::SetClockSource(previous); }
  } guard;
  Platform::ManualClock& clock = guard.clock;
  {
    // The seeder's id is the larger one in one run and the smaller in the
    // other: either end may be the one whose connection stays.
    for (const auto& [seedTag, leechTag] : {std::pair{'c', 'd'}, std::pair{'f', 'e'}}) {
      SCOPED_TRACE(std::string("seeder ") + seedTag);
      TempFolder leechRoot("corvane_crossed_");
      auto seeder = OpenClient(http_, seedTag, kPatchProtocol, true);
      auto leecher = OpenClient(http_, leechTag, kPatchProtocol, true);
      ASSERT_NE(seeder->client, nullptr);
      ASSERT_NE(leecher->client, nullptr);
      TorrentTask* seed =
          seeder->client->AddTask(TaskConfig(seedRoot_.Path(), TorrentTaskBase::kFlagNoTracker));
      TorrentTask* leech =
          leecher->client->AddTask(TaskConfig(leechRoot.Path(), TorrentTaskBase::kFlagNoTracker));
      ASSERT_NE(seed, nullptr);
      ASSERT_NE(leech, nullptr);
      seed->Start();
      leech->Start();
      ASSERT_TRUE(WaitFor(
          [&] {
            return seed->GetTaskStatus() == TorrentTaskStatus::Started &&
                   leech->GetTaskStatus() == TorrentTaskStatus::Started;
          },
          30s));
      // Let both first top-ups pass with nobody to dial.
      const std::uint64_t steps = seeder->client->GetSteps() + leecher->client->GetSteps();
      ASSERT_TRUE(WaitFor(
          [&] { return seeder->client->GetSteps() + leecher->client->GetSteps() >= steps + 6; }, 10s));
      const auto loopback = [](const TorrentClient* client) {
        PreferredPeer peer;
        peer.address.SetHost("127.0.0.1");
        peer.address.SetPort(client->GetListenEndpoint().GetPort().GetBuffer());
        return std::vector<PreferredPeer>{peer};
      };
      const std::vector<PreferredPeer> seederAddress = loopback(seeder->client);
      const std::vector<PreferredPeer> leecherAddress = loopback(leecher->client);
      {
        Yorb::Thread::MutexLock seedLock(seeder->client->GetLock());
        Yorb::Thread::MutexLock leechLock(leecher->client->GetLock());
        seed->SetCandidates(leecherAddress);
        leech->SetCandidates(seederAddress);
        clock.SetCalendarSeconds(clock.CalendarSeconds() + 3);
      }
      // A dropped candidate is dialled again only after minutes of the
      // frozen clock: without a kept connection this never completes.
      ASSERT_TRUE(WaitFor([&] { return StatusOf(leech).complete; }, 20s))
          << "progress " << StatusOf(leech).progress << " peers " << StatusOf(leech).peers;
      EXPECT_TRUE(FilesEqual(single, leechRoot.Path() / "crossed.bin"));
      EXPECT_EQ(StatusOf(leech).downloaded, fs::file_size(single));
    }
  }
}

}  // namespace Component::Torrent::swarm_test
