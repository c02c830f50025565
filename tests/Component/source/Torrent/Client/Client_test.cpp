#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Component/source/Torrent/Client/TorrentClient.h"
#include "Component/source/Torrent/Client/TorrentTask.h"
#include "platform/Kernel/Time.h"
#include "tests/Component/source/Torrent/Client/SwarmSupport.h"
#include "tests/support/TempFolder.h"
#include "tools/Torrent/TorrentWriter.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent::client_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SwarmTest::WaitFor;
using TestSupport::TempFolder;
using Yorb::Misc::ErrorStack;

constexpr std::int64_t kStart = 1'700'000'000;

class FixedAddresses final : public LocalAddressSource {
 public:
  explicit FixedAddresses(std::vector<std::string> list) : list_(std::move(list)) {}
  std::vector<std::string> EnumerateLocalAddresses() const override { return list_; }

 private:
  std::vector<std::string> list_;
};

struct LogLines {
  std::mutex mutex;
  std::vector<std::string> lines;
  std::function<void(const void*, int, const char*)> Sink() {
    return [this](const void*, int, const char* text) {
      std::lock_guard<std::mutex> lock(mutex);
      lines.emplace_back(text);
    };
  }
  bool Has(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

bool StackHas(ErrorStack::Code code) {
  return ErrorStack::Contains(code);
}

// A listening socket that keeps a port busy.
struct BusyPort {
  int handle = -1;
  std::uint16_t port = 0;
  explicit BusyPort(std::uint16_t wanted = 0) {
    handle = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(wanted);
    socklen_t length = sizeof address;
    if (::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(handle, 1) == 0 &&
        ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port = ntohs(address.sin_port);
    }
  }
  ~BusyPort() { ::close(handle); }
};

TorrentClientConfig QuietConfig() {
  TorrentClientConfig config;
  config.p2pFlags = TorrentClient::kP2pNoServer;
  config.announceKey = 1;
  static const TorrentId id(std::string("-YB0001-clienttest00"));
  config.peerId = &id;
  return config;
}

TEST(ClientOpen, RefusedConfigurationsLeaveNothingAndSayWhy) {
  LogLines log;
  const FixedAddresses addresses({"10.9.9.9", "127.0.0.1"});
  const TorrentId empty;
  struct Case {
    const char* name;
    std::function<void(TorrentClientConfig&)> change;
    ErrorStack::Code code;
  };
  const std::vector<Case> cases = {
      {"empty peer id", [&](TorrentClientConfig& c) { c.peerId = &empty; }, 20002},
      {"no connections", [](TorrentClientConfig& c) { c.maxConnections = 0; }, 20002},
      {"listen host not here",
       [&](TorrentClientConfig& c) {
         c.p2pFlags = 0;
         c.listenHost = "10.1.1.1";
         c.localAddresses = &addresses;
         c.log = log.Sink();
       },
       20003},
  };
  for (const Case& c : cases) {
    TorrentClientConfig config = QuietConfig();
    c.change(config);
    EXPECT_EQ(TorrentClient::Create(config, nullptr), nullptr) << c.name;
    EXPECT_TRUE(StackHas(c.code)) << c.name;
    EXPECT_EQ(ErrorStack::GetLast(), 20013) << c.name;
  }
  EXPECT_TRUE(log.Has("listen addr is not matched on hosts. 10.1.1.1\n"));
}

TEST(ClientOpen, ThePortRangeIsTriedInOrder) {
  BusyPort first;
  ASSERT_NE(first.port, 0);
  TorrentClientConfig config = QuietConfig();
  config.p2pFlags = 0;
  config.firstPort = first.port;
  config.lastPort = first.port;
  EXPECT_EQ(TorrentClient::Create(config, nullptr), nullptr);
  EXPECT_TRUE(StackHas(20003));

  // Two busy ports at the start of the range: the third is taken.
  std::unique_ptr<BusyPort> a;
  std::unique_ptr<BusyPort> b;
  std::uint16_t base = 0;
  for (int attempt = 0; attempt < 20 && base == 0; ++attempt) {
    std::uint16_t start = 0;
    {
      const BusyPort probe;
      start = probe.port;
    }
    if (start == 0 || start > 65000) continue;
    a = std::make_unique<BusyPort>(start);
    b = std::make_unique<BusyPort>(static_cast<std::uint16_t>(start + 1));
    bool thirdFree = false;
    {
      const BusyPort third(static_cast<std::uint16_t>(start + 2));
      thirdFree = third.port == start + 2;
    }
    if (a->port == start && b->port == start + 1 && thirdFree) base = start;
  }
  ASSERT_NE(base, 0);
  config.firstPort = base;
  config.lastPort = static_cast<std::uint16_t>(base + 8);
  TorrentClient* client = TorrentClient::Create(config, nullptr);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->GetListenEndpoint().GetPort(), std::to_string(base + 2).c_str());
  EXPECT_EQ(client->GetListenEndpoint().GetHost(), "0.0.0.0");
  HostPort external;
  client->GetExternalEndpoint(external);
  EXPECT_TRUE(external.IsHostEmpty());
  EXPECT_EQ(external.GetPort(), std::to_string(base + 2).c_str());
  TorrentClient::Destroy(client);
  EXPECT_EQ(client, nullptr);
}

TEST(ClientOpen, WithoutTheServerNothingListensAndTheLogSaysSo) {
  LogLines log;
  TorrentClientConfig config = QuietConfig();
  config.log = log.Sink();
  TorrentClient* client = TorrentClient::Create(config, nullptr);
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(log.Has("disable p2p server\n"));
  EXPECT_TRUE(client->GetListenEndpoint().IsHostEmpty());
  EXPECT_TRUE(client->GetListenEndpoint().GetPort().IsEmpty());
  TorrentClient::Destroy(client);
  EXPECT_TRUE(log.Has("client closed.\n"));
}

TEST(ClientFigures, ExternalHostTable) {
  struct Case {
    const char* configured;
    const char* listen;
    const char* expected;
  };
  for (const Case& c :
       {Case{"", "", ""}, Case{"", "0.0.0.0", ""}, Case{"", "192.168.1.5", ""}, Case{"", "10.0.0.1", ""},
        Case{"", "172.16.3.4", ""}, Case{"", "169.254.1.1", ""}, Case{"", "172.32.0.1", "172.32.0.1"},
        Case{"", "8.8.8.8", "8.8.8.8"}, Case{"1.2.3.4", "192.168.1.5", "1.2.3.4"}}) {
    EXPECT_EQ(TorrentClient::DeriveExternalHost(c.configured, c.listen), c.expected) << c.listen;
  }
}

class TaskFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    payload_ = data_.Path() / "payload.bin";
    TempFolder::Write(payload_, SwarmTest::RandomBytes(2 * 1024 * 1024 + 5, 9));
    torrent_ = work_.Path() / "payload.torrent";
    ASSERT_FALSE(SwarmTest::WriteTorrent(payload_, "http://127.0.0.1:1/announce", 65536, torrent_).empty());
  }
  TorrentTaskConfig Config(const fs::path& torrent, const fs::path& target,
                           std::uint32_t maxPeers = 0) const {
    TorrentTaskConfig config;
    config.torrentPath = torrent.string();
    config.targetDirectory = target.string();
    config.flags = TorrentTaskBase::kFlagNoTracker;
    config.maxPeers = maxPeers;
    return config;
  }
  TempFolder work_{"corvane_client_"};
  TempFolder data_{"corvane_client_data_"};
  fs::path payload_;
  fs::path torrent_;
};

TEST_F(TaskFixture, SharesFollowPriorityWithAMinimumOfOne) {
  EXPECT_NEAR(TorrentClient::ComputeConnectionShare(256, 1, 1, 1), 256.0f / 36.0f, 1e-5f);
  EXPECT_EQ(TorrentClient::ComputeConnectionShare(256, 0, 0, 0), 0.0f);
  EXPECT_EQ(TorrentClient::ComputeCacheShare(1 << 20, 1, 1, 1), 21u);
  EXPECT_EQ(TorrentClient::ComputeCacheShare(1 << 20, 3, 0, 0), 0u);

  TorrentClient* client = TorrentClient::Create(QuietConfig(), nullptr);
  ASSERT_NE(client, nullptr);
  struct Case {
    TaskPriority priority;
    std::uint32_t maxPeers;
    std::uint32_t limit;
    std::uint64_t cache;
  };
  const float share = TorrentClient::ComputeConnectionShare(256, 1, 1, 1);
  const std::uint32_t cacheShare = TorrentClient::ComputeCacheShare(1 << 20, 1, 1, 1);
  std::vector<TorrentTask*> tasks;
  int index = 0;
  for (const Case& c :
       {Case{TaskPriority::Low, 300, 7, 0}, Case{TaskPriority::Middle, 300, 56, 336 * 1024},
        Case{TaskPriority::High, 300, 192, 672 * 1024}, Case{TaskPriority::High, 0, 32, 672 * 1024}}) {
    // Each task needs its own torrent: the same one twice is refused.
    Tools::Torrent::MetainfoOptions options;
    options.announce = "http://127.0.0.1:1/announce";
    options.pieceLength = 65536;
    options.name = "payload" + std::to_string(index);
    std::string document;
    std::string error;
    ASSERT_TRUE(Tools::Torrent::WriteMetainfo(payload_, options, &document, &error)) << error;
    const fs::path torrent = work_.Path() / ("t" + std::to_string(index++) + ".torrent");
    TempFolder::Write(torrent, document);
    TorrentTask* task = client->AddTask(Config(torrent, data_.Path(), c.maxPeers));
    ASSERT_NE(task, nullptr) << ErrorStack::GetLast();
    task->SetPriority(c.priority);
    task->SetConnectionShare(share);
    task->SetCacheShare(cacheShare);
    EXPECT_EQ(task->GetConnectionLimit(), c.limit);
    TaskStatusInfo status;
    task->GetStatus(status);
    EXPECT_EQ(status.blockCacheSize, c.cache);
    tasks.push_back(task);
  }
  tasks[0]->SetConnectionShare(0.05f);
  EXPECT_EQ(tasks[0]->GetConnectionLimit(), 1u);
  // A cap above the torrent's rounded length is cut to it.
  tasks[2]->SetCacheShare(1000);
  TaskStatusInfo status;
  tasks[2]->GetStatus(status);
  EXPECT_EQ(status.blockCacheSize, (2u * 1024 * 1024 + 5 + 16383) / 16384 * 16384);
  TorrentClient::Destroy(client);
}

// Records the status changes the client thread reports.
struct StatusLog {
  std::mutex mutex;
  std::vector<std::pair<TorrentTaskStatus, TorrentTaskStatus>> changes;
  void OnStatus(TorrentTask*, TorrentTaskStatus now, TorrentTaskStatus before) {
    std::lock_guard<std::mutex> lock(mutex);
    changes.emplace_back(before, now);
  }
  std::size_t Size() {
    std::lock_guard<std::mutex> lock(mutex);
    return changes.size();
  }
  std::vector<std::pair<TorrentTaskStatus, TorrentTaskStatus>> Take() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(changes, {});
  }
};

using S = TorrentTaskStatus;
using Changes = std::vector<std::pair<S, S>>;

TEST_F(TaskFixture, TheStatusMachineMovesOnlyAsCommandsAllow) {
  TorrentClient* client = TorrentClient::Create(QuietConfig(), nullptr);
  ASSERT_NE(client, nullptr);
  TorrentTask* task = client->AddTask(Config(torrent_, data_.Path()));
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->GetTaskStatus(), S::Stopped);
  StatusLog log;
  task->onStatusChanged.Bind(&log, &StatusLog::OnStatus);

  task->Start();
  ASSERT_TRUE(WaitFor([&] { return task->GetTaskStatus() == S::Started; }, 30s));
  task->Start();
  task->Stop(false);
  ASSERT_TRUE(WaitFor([&] { return task->GetTaskStatus() == S::Stopped; }, 30s));
  task->Stop(false);
  EXPECT_EQ(log.Take(), (Changes{{S::Stopped, S::Starting},
                                 {S::Starting, S::Started},
                                 {S::Started, S::Stopping},
                                 {S::Stopping, S::Stopped}}));

  // A stopped task that holds every piece.
  TaskStatusInfo status;
  task->GetStatus(status);
  EXPECT_FLOAT_EQ(status.progress, 100.0f);
  EXPECT_EQ(status.peers, 0u);
  EXPECT_TRUE(status.complete);
  EXPECT_EQ(status.secondsLeft, 0u);

  // A stop while starting: the verification sees it and gives up, the
  // task is stopped again and no failure is reported.
  std::atomic<bool> failed{false};
  task->onFailure = [&](TorrentTask*) { failed.store(true); };
  {
    Yorb::Thread::MutexLock lock(client->GetLock());
    task->Start();
    task->Stop(true);
  }
  ASSERT_TRUE(WaitFor([&] { return log.Size() >= 4 && task->GetTaskStatus() == S::Stopped; }, 30s));
  EXPECT_EQ(log.Take(), (Changes{{S::Stopped, S::Starting},
                                 {S::Starting, S::StartCancelRequested},
                                 {S::StartCancelRequested, S::Stopping},
                                 {S::Stopping, S::Stopped}}));
  EXPECT_FALSE(failed.load());

  EXPECT_TRUE(task->Remove(false, false));
  EXPECT_FALSE(task->Remove(false, false));
  ASSERT_TRUE(WaitFor([&] { return client->GetTaskCount() == 0; }, 30s));
  EXPECT_EQ(log.Take(), (Changes{{S::Stopped, S::Removed}}));
  EXPECT_TRUE(fs::exists(payload_));
  TorrentClient::Destroy(client);
}

TEST_F(TaskFixture, BadMetainfoAndASecondTaskOfOneTorrentAreRefused) {
  TorrentClient* client = TorrentClient::Create(QuietConfig(), nullptr);
  ASSERT_NE(client, nullptr);
  Tools::Torrent::MetainfoOptions options;
  options.announce = "http://127.0.0.1:1/announce";
  const fs::path bad = work_.Path() / "bad.torrent";
  TempFolder::Write(bad,
                    Tools::Torrent::WriteMetainfoFromLayout(options, {{{}, 40000}}, std::string(41, 'd')));
  EXPECT_EQ(client->AddTask(Config(bad, data_.Path())), nullptr);
  EXPECT_TRUE(StackHas(20010));
  EXPECT_EQ(ErrorStack::GetLast(), 20014);
  EXPECT_EQ(client->GetTaskCount(), 0u);

  ASSERT_NE(client->AddTask(Config(torrent_, data_.Path())), nullptr);
  EXPECT_EQ(client->AddTask(Config(torrent_, data_.Path())), nullptr);
  EXPECT_EQ(ErrorStack::GetLast(), 20007);
  EXPECT_TRUE(WaitFor([&] { return client->GetTaskCount() == 1; }, 10s));
  client->Close();
  EXPECT_EQ(client->AddTask(Config(torrent_, data_.Path())), nullptr);
  EXPECT_EQ(ErrorStack::GetLast(), 20006);
  TorrentClient::Destroy(client);
}

// The timers read a manual clock; the client thread runs on real time.
class TimerFixture : public TaskFixture {
 protected:
  void SetUp() override {
    TaskFixture::SetUp();
    clock_.SetCalendarSeconds(kStart);
    previous_ = Platform::SetClockSource(&clock_);
    client_ = TorrentClient::Create(QuietConfig(), nullptr);
    ASSERT_NE(client_, nullptr);
  }
  void TearDown() override {
    TorrentClient::Destroy(client_);
    Platform::SetClockSource(previous_);
  }
  void Seconds(std::int64_t seconds) { clock_.SetCalendarSeconds(clock_.CalendarSeconds() + seconds); }
  static TaskPriority PriorityOf(const TorrentTask* task) {
    TaskStatusInfo status;
    task->GetStatus(status);
    return status.priority;
  }
  // Lets the client thread run a few steps at the current time.
  void Settle() {
    const std::uint64_t steps = client_->GetSteps();
    ASSERT_TRUE(WaitFor([&] { return client_->GetSteps() >= steps + 3; }, 10s));
  }
  TorrentTask* Started(const fs::path& target, std::uint64_t idleLimit = 0) {
    TorrentTaskConfig config = Config(torrent_, target);
    config.idleLimit = idleLimit;
    TorrentTask* task = client_->AddTask(config);
    if (task == nullptr) return nullptr;
    task->Start();
    if (!WaitFor([&] { return task->GetTaskStatus() == S::Started; }, 30s)) return nullptr;
    Settle();
    return task;
  }
  Platform::ManualClock clock_;
  Platform::ClockSource* previous_ = nullptr;
  TorrentClient* client_ = nullptr;
};

TEST_F(TimerFixture, ACompleteTaskWithoutPeersDropsToLowAfterSixtySeconds) {
  TorrentTask* task = Started(data_.Path());
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(PriorityOf(task), TaskPriority::Middle);
  Seconds(59);
  Settle();
  EXPECT_EQ(PriorityOf(task), TaskPriority::Middle);
  Seconds(1);
  ASSERT_TRUE(WaitFor([&] { return PriorityOf(task) == TaskPriority::Low; }, 10s));
  // A low task gets no block cache.
  Settle();
  TaskStatusInfo status;
  task->GetStatus(status);
  EXPECT_EQ(status.blockCacheSize, 0u);
}

TEST_F(TimerFixture, WithoutAutomaticPriorityNothingChanges) {
  TorrentTask* task = Started(data_.Path());
  ASSERT_NE(task, nullptr);
  {
    Yorb::Thread::MutexLock lock(client_->GetLock());
    task->SetAutoPriority(false);
  }
  Seconds(600);
  Settle();
  EXPECT_EQ(PriorityOf(task), TaskPriority::Middle);
}

TEST_F(TimerFixture, AnIdleTaskReportsEveryIdleLimitWhileStarted) {
  TempFolder empty("corvane_client_empty_");
  std::mutex mutex;
  std::vector<ErrorStack::Code> failures;
  TorrentTask* task = Started(empty.Path(), 300);
  ASSERT_NE(task, nullptr);
  {
    Yorb::Thread::MutexLock lock(client_->GetLock());
    task->onFailure = [&](TorrentTask*) {
      std::lock_guard<std::mutex> guard(mutex);
      failures.push_back(ErrorStack::GetLast());
    };
  }
  Seconds(299);
  Settle();
  {
    std::lock_guard<std::mutex> guard(mutex);
    EXPECT_TRUE(failures.empty());
  }
  Seconds(1);
  Settle();
  Seconds(300);
  Settle();
  std::lock_guard<std::mutex> guard(mutex);
  EXPECT_EQ(failures, (std::vector<ErrorStack::Code>{20049, 20049}));
  EXPECT_EQ(task->GetTaskStatus(), S::Started);
}

}  // namespace Component::Torrent::client_test
