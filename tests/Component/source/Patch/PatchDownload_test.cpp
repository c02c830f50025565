#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Component/source/Patch/PatchTorrentDownload.h"
#include "Component/source/Patch/StageErrors.h"
#include "Component/source/Patch/TorrentDownloadImpl.h"
#include "Component/source/Torrent/Client/TorrentClient.h"
#include "Component/source/Torrent/Client/TorrentTask.h"
#include "platform/Kernel/Time.h"
#include "tests/Component/source/Patch/DownloadTestSupport.h"
#include "tests/Component/source/Patch/PatchTestSupport.h"
#include "tests/Component/source/Torrent/Client/SwarmSupport.h"
#include "tests/support/TempFolder.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Patch::patch_download_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using DownloadTest::ClientHolder;
using DownloadTest::PollUntilDone;
using DownloadTest::StageRecorder;
using PatchTest::StackCodes;
using TestSupport::TempFolder;
using Torrent::SwarmTest::HttpPump;
using Torrent::SwarmTest::PythonTracker;
using Torrent::SwarmTest::WaitFor;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;
using Codes = std::vector<ErrorStack::Code>;

constexpr std::uint32_t kPieceLength = 64 * 1024;
constexpr auto kTransferLimit = 90s;

constexpr int kStarting = 1;
constexpr int kChecking = 2;
constexpr int kDownloading = 3;
constexpr int kStopping = 4;
constexpr int kFinished = 5;

// Two patch files seeded by one of our clients through a tracker on
// loopback; their metainfo files lie in the download folder, as the version
// check leaves them.
class DownloadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tracker_.Port() == 0) GTEST_SKIP() << "python3 could not serve on loopback";
    ASSERT_TRUE(http_.IsOpen());
    const std::vector<std::pair<std::string, std::size_t>> files = {{"p101", 1536 * 1024 + 7},
                                                                    {"p102", 700 * 1024}};
    std::uint32_t seed = 11;
    for (const auto& [name, size] : files) {
      const fs::path payload = seedRoot_.Path() / (name + ".zdz");
      TempFolder::Write(payload, Torrent::SwarmTest::RandomBytes(size, seed++));
      const fs::path torrent = download_.Path() / (name + ".torrent");
      ASSERT_FALSE(
          Torrent::SwarmTest::WriteTorrent(payload, tracker_.AnnounceUrl(), kPieceLength, torrent).empty());
      PatchDownloadContext patch;
      patch.path = Utf8String(torrent.string());
      patch.length = size;
      NamePatchFile(Utf8String(payload.string()), patch.name, patch.version);
      patches_.push_back(patch);
    }
  }

  // Seeds every patch from the seed folder, from one client or from one
  // client per patch.
  void Seed(bool clientPerPatch = false) {
    char tag = 's';
    for (const PatchDownloadContext& patch : patches_) {
      if (seeders_.empty() || clientPerPatch) {
        seeders_.push_back(std::make_unique<ClientHolder>(http_.Get(), tag++, true));
        ASSERT_NE(seeders_.back()->Get(), nullptr);
      }
      Torrent::TorrentTaskConfig config;
      config.torrentPath = patch.path;
      config.targetDirectory = Utf8String(seedRoot_.Path().string());
      Torrent::TorrentTask* task = seeders_.back()->Get()->AddTask(config);
      ASSERT_NE(task, nullptr);
      task->Start();
      ASSERT_TRUE(WaitFor(
          [&] {
            Torrent::TaskStatusInfo status;
            task->GetStatus(status);
            return status.status == Torrent::TorrentTaskStatus::Started && status.complete;
          },
          30s));
    }
  }

  fs::path Downloaded(const PatchDownloadContext& patch) const {
    return download_.Path() / (std::string(patch.name.GetBuffer()) + ".zdz");
  }
  fs::path Seeded(const PatchDownloadContext& patch) const {
    return seedRoot_.Path() / (std::string(patch.name.GetBuffer()) + ".zdz");
  }

  PythonTracker tracker_;
  HttpPump http_;
  TempFolder seedRoot_{"corvane_patch_seed_"};
  TempFolder download_{"corvane_patch_download_"};
  std::vector<PatchDownloadContext> patches_;
  std::vector<std::unique_ptr<ClientHolder>> seeders_;
};

TEST_F(DownloadFixture, EveryListedPatchIsDownloadedInOrderAndHandedOnForInstallation) {
  Seed();
  // The second patch lies complete in the folder already (an earlier run
  // fetched it): it is checked, not fetched again.
  fs::copy_file(Seeded(patches_[1]), Downloaded(patches_[1]));
  ClientHolder leecher(http_.Get(), 'l', true);
  ASSERT_NE(leecher.Get(), nullptr);
  StageRecorder recorder;
  PatchTorrentDownload stage(*leecher.Get());
  recorder.Attach(stage);
  ASSERT_TRUE(stage.Start(Utf8String("game"), patches_, Utf8String(download_.Path().string()), true))
      << ErrorStack::GetLast();

  const DownloadTest::Polled polled = PollUntilDone(stage, kTransferLimit);
  PatchDownloadStatus stageStatus = PatchDownloadStatus::kIdle;
  float stagePercent = 0.0f;
  Torrent::TaskStatusInfo snapshot;
  stage.GetTaskStatus(stageStatus, stagePercent, snapshot);
  ASSERT_TRUE(polled.ended) << "status " << static_cast<int>(stageStatus) << " percent " << stagePercent
                            << " task " << static_cast<int>(snapshot.status) << " peers " << snapshot.peers
                            << " missing " << snapshot.bytesMissing;
  EXPECT_TRUE(polled.monotone);
  bool success = false;
  std::vector<PatchInstallContext> installs;
  ASSERT_TRUE(stage.GetResult(success, installs));
  ASSERT_TRUE(success) << ::testing::PrintToString(StackCodes());
  ASSERT_EQ(installs.size(), 2u);
  for (std::size_t i = 0; i < installs.size(); ++i) {
    EXPECT_EQ(fs::path(installs[i].path.GetBuffer()), Downloaded(patches_[i]));
    EXPECT_EQ(installs[i].length, patches_[i].length);
    EXPECT_EQ(std::string(installs[i].name.GetBuffer()), std::string(patches_[i].name.GetBuffer()));
    EXPECT_EQ(installs[i].version, patches_[i].version);
    EXPECT_EQ(Torrent::SwarmTest::ReadFile(Downloaded(patches_[i])),
              Torrent::SwarmTest::ReadFile(Seeded(patches_[i])));
  }
  EXPECT_EQ(recorder.Entered(), (std::vector<int>{kStarting, kDownloading, kChecking, kStopping, kFinished}));
  EXPECT_EQ(recorder.Begins(), (std::vector<std::string>{"game:p101:0", "game:p102:1"}));

  PatchDownloadStatus status = PatchDownloadStatus::kIdle;
  float percent = 0.0f;
  std::uint64_t bytes = 1;
  std::uint64_t rate = 1;
  stage.GetProgress(status, percent, bytes, rate);
  EXPECT_EQ(status, PatchDownloadStatus::kFinished);
  EXPECT_FLOAT_EQ(percent, 100.0f);
  EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(rate, 0u);
  // Every task left the client.
  EXPECT_TRUE(WaitFor([&] { return leecher.Get()->GetTaskCount() == 0; }, 10s));
}

TEST_F(DownloadFixture, TwoMissingPatchesAreFetchedOneAfterTheOtherAndCountedOnce) {
  // One seeding client serves both patches, one after the other.
  Seed();
  ClientHolder leecher(http_.Get(), 'l', true);
  ASSERT_NE(leecher.Get(), nullptr);
  StageRecorder recorder;
  PatchTorrentDownload stage(*leecher.Get());
  recorder.Attach(stage);
  ASSERT_TRUE(stage.Start(Utf8String("game"), patches_, Utf8String(download_.Path().string()), true));
  const DownloadTest::Polled polled = PollUntilDone(stage, kTransferLimit);
  ASSERT_TRUE(polled.ended);
  EXPECT_TRUE(polled.monotone);
  EXPECT_LE(polled.lastBytes, patches_[0].length + patches_[1].length);
  bool success = false;
  std::vector<PatchInstallContext> installs;
  ASSERT_TRUE(stage.GetResult(success, installs));
  ASSERT_TRUE(success) << ::testing::PrintToString(StackCodes());
  ASSERT_EQ(installs.size(), 2u);
  for (std::size_t i = 0; i < installs.size(); ++i) {
    EXPECT_EQ(Torrent::SwarmTest::ReadFile(installs[i].path.GetBuffer()),
              Torrent::SwarmTest::ReadFile(Seeded(patches_[i])));
  }
  EXPECT_EQ(recorder.Entered(), (std::vector<int>{kStarting, kDownloading, kStopping, kFinished}));
}

TEST_F(DownloadFixture, AFileAlreadyCompleteOnDiskIsCheckedAndTakenWithoutAPeer) {
  fs::copy_file(Seeded(patches_[0]), Downloaded(patches_[0]));
  ClientHolder leecher(http_.Get(), 'l', false);
  ASSERT_NE(leecher.Get(), nullptr);
  StageRecorder recorder;
  PatchTorrentDownload stage(*leecher.Get());
  recorder.Attach(stage);
  ASSERT_TRUE(stage.Start(Utf8String("boot"), {patches_[0]}, Utf8String(download_.Path().string()), true));
  ASSERT_TRUE(PollUntilDone(stage, 30s).ended);
  bool success = false;
  std::vector<PatchInstallContext> installs;
  ASSERT_TRUE(stage.GetResult(success, installs));
  EXPECT_TRUE(success) << ::testing::PrintToString(StackCodes());
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_EQ(fs::path(installs[0].path.GetBuffer()), Downloaded(patches_[0]));
  EXPECT_EQ(recorder.Entered(), (std::vector<int>{kStarting, kChecking, kStopping, kFinished}));
}

TEST_F(DownloadFixture, CancellingDuringTheDownloadEndsWithTheCancelCodeAndNoResult) {
  // Nobody seeds: the task waits for peers until it is cancelled.
  ClientHolder leecher(http_.Get(), 'l', true);
  ASSERT_NE(leecher.Get(), nullptr);
  StageRecorder recorder;
  PatchTorrentDownload stage(*leecher.Get());
  recorder.Attach(stage);
  const Utf8String directory(download_.Path().string());
  ASSERT_TRUE(stage.Start(Utf8String("game"), patches_, directory, true));
  ASSERT_TRUE(WaitFor([&] { return stage.GetStatus() == PatchDownloadStatus::kDownloading; }, 10s));
  // Nothing arrived: no percent and no bytes yet.
  PatchDownloadStatus status = PatchDownloadStatus::kIdle;
  float percent = 1.0f;
  std::uint64_t bytes = 1;
  std::uint64_t rate = 0;
  stage.GetProgress(status, percent, bytes, rate);
  EXPECT_EQ(percent, 0.0f);
  EXPECT_EQ(bytes, 0u);

  // A second start and a result while it runs are refused; the run goes on.
  EXPECT_FALSE(stage.Start(Utf8String("game"), patches_, directory, true));
  EXPECT_EQ(ErrorStack::GetLast(), StageError::kDownloadFailed);
  bool success = true;
  std::vector<PatchInstallContext> installs;
  EXPECT_FALSE(stage.GetResult(success, installs));
  EXPECT_EQ(ErrorStack::GetLast(), StageError::kDownloadFailed);
  EXPECT_TRUE(stage.IsBusy());

  EXPECT_TRUE(stage.Cancel(true));
  ASSERT_TRUE(PollUntilDone(stage, 30s).ended);
  installs.push_back(PatchInstallContext{});
  ASSERT_TRUE(stage.GetResult(success, installs));
  EXPECT_FALSE(success);
  EXPECT_TRUE(installs.empty());
  EXPECT_EQ(ErrorStack::GetLast(), StageError::kDownloadCanceled);
  EXPECT_FALSE(fs::exists(Downloaded(patches_[1])));
  const std::vector<int> entered = recorder.Entered();
  ASSERT_FALSE(entered.empty());
  EXPECT_EQ(entered.front(), kStarting);
  EXPECT_EQ(entered.back(), kFinished);
  EXPECT_FALSE(stage.Cancel(true));
  EXPECT_TRUE(WaitFor([&] { return leecher.Get()->GetTaskCount() == 0; }, 10s));
}

TEST_F(DownloadFixture, AMetainfoFileTheClientRefusesEndsTheRunWithTheAddCode) {
  // Left unfinished, the run would read busy for ever: the stage must be
  // free again, with the client's own codes below its code.
  TempFolder::Write(fs::path(patches_[0].path.GetBuffer()), "d8:announce3:bad");
  ClientHolder leecher(http_.Get(), 'l', false);
  ASSERT_NE(leecher.Get(), nullptr);
  StageRecorder recorder;
  PatchTorrentDownload stage(*leecher.Get());
  recorder.Attach(stage);
  ASSERT_TRUE(stage.Start(Utf8String("game"), patches_, Utf8String(download_.Path().string()), true));
  ASSERT_TRUE(PollUntilDone(stage, 10s).ended);
  bool success = true;
  std::vector<PatchInstallContext> installs;
  ASSERT_TRUE(stage.GetResult(success, installs));
  EXPECT_FALSE(success);
  const Codes codes = StackCodes();
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes.back(), StageError::kDownloadNoTask);
  EXPECT_EQ(recorder.Entered(), (std::vector<int>{kStarting, kFinished}));
  EXPECT_EQ(leecher.Get()->GetTaskCount(), 0u);
}

TEST(PatchDownloadRefusals, RefusedCallsSayWhyAndStartNothing) {
  HttpPump http;
  ClientHolder client(http.Get(), 'r', false);
  ASSERT_NE(client.Get(), nullptr);
  StageRecorder recorder;
  PatchTorrentDownload stage(*client.Get());
  recorder.Attach(stage);
  bool success = true;
  std::vector<PatchInstallContext> installs;
  EXPECT_FALSE(stage.GetResult(success, installs));
  EXPECT_EQ(ErrorStack::GetLast(), StageError::kDownloadNeverRan);
  EXPECT_FALSE(stage.Start(Utf8String("game"), {}, Utf8String("/tmp"), true));
  EXPECT_EQ(ErrorStack::GetLast(), StageError::kDownloadEmptyList);
  EXPECT_FALSE(stage.Cancel(true));
  EXPECT_EQ(stage.GetStatus(), PatchDownloadStatus::kIdle);
  EXPECT_FALSE(stage.IsBusy());
  PatchDownloadStatus status = PatchDownloadStatus::kFinished;
  float percent = 1.0f;
  std::uint64_t bytes = 1;
  std::uint64_t rate = 1;
  stage.GetProgress(status, percent, bytes, rate);
  EXPECT_EQ(status, PatchDownloadStatus::kIdle);
  EXPECT_EQ(percent, 0.0f);
  EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(rate, 0u);
  EXPECT_TRUE(recorder.Changes().empty());
}

// The idle limit runs on the calendar clock, which the test moves.
class IdleFixture : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    if (IsSkipped()) return;
    clock_.SetCalendarSeconds(kStart);
    previous_ = Platform::SetClockSource(&clock_);
  }
  void TearDown() override { Platform::SetClockSource(previous_); }
  void Settle(Torrent::TorrentClient* client) {
    const std::uint64_t steps = client->GetSteps();
    ASSERT_TRUE(WaitFor([&] { return client->GetSteps() >= steps + 3; }, 10s));
  }

  static constexpr std::int64_t kStart = 1'800'000'000;
  Platform::ManualClock clock_;
  Platform::ClockSource* previous_ = nullptr;
};

TEST_F(IdleFixture, AnIdleTaskGoesOnWhileTheListenerAgreesAndEndsTheRunWhenItRefuses) {
  ClientHolder leecher(http_.Get(), 'i', true);
  ASSERT_NE(leecher.Get(), nullptr);
  {
    StageRecorder recorder;
    PatchTorrentDownload stage(*leecher.Get());
    recorder.Attach(stage);
    recorder.SetGoOnAfterError(true);
    ASSERT_TRUE(stage.Start(Utf8String("game"), patches_, Utf8String(download_.Path().string()), true));
    ASSERT_TRUE(WaitFor(
        [&] {
          PatchDownloadStatus status;
          float percent = 0.0f;
          Torrent::TaskStatusInfo snapshot;
          stage.GetTaskStatus(status, percent, snapshot);
          return snapshot.status == Torrent::TorrentTaskStatus::Started;
        },
        20s));
    Settle(leecher.Get());
    clock_.SetCalendarSeconds(clock_.CalendarSeconds() + 301);
    ASSERT_TRUE(WaitFor([&] { return recorder.ErrorCount() == 1; }, 10s));
    Settle(leecher.Get());
    EXPECT_TRUE(stage.IsBusy());
    EXPECT_EQ(stage.GetStatus(), PatchDownloadStatus::kDownloading);

    recorder.SetGoOnAfterError(false);
    clock_.SetCalendarSeconds(clock_.CalendarSeconds() + 301);
    ASSERT_TRUE(PollUntilDone(stage, 20s).ended);
    bool success = true;
    std::vector<PatchInstallContext> installs;
    ASSERT_TRUE(stage.GetResult(success, installs));
    EXPECT_FALSE(success);
    const Codes codes = StackCodes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 1], StageError::kDownloadIdleLimit);
    EXPECT_EQ(codes[codes.size() - 2], TorrentDownloadImpl::kTorrentIdleCode);
    EXPECT_EQ(recorder.ErrorCount(), 2u);
  }
}

}  // namespace Component::Patch::patch_download_test
