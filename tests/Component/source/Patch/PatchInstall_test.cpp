#include "Component/source/Patch/PatchInstall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Patch/PatchErrors.h"
#include "Component/source/Patch/StageErrors.h"
#include "tests/Component/source/Patch/PatchTestSupport.h"
#include "tools/Patch/TreePatch.h"

namespace Component::Patch::patch_install_test {

namespace fs = std::filesystem;
using PatchTest::OnStack;
using PatchTest::StackCodes;
using TestSupport::TempFolder;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;

constexpr auto kRunLimit = std::chrono::seconds(30);

using Tree = std::map<std::string, std::string>;

void MakeTree(const fs::path& root, const Tree& files) {
  fs::create_directories(root);
  for (const auto& [name, content] : files) TempFolder::Write(root / name, content);
}

Tree ReadTree(const fs::path& root) {
  Tree files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), root).generic_string()] = TempFolder::Read(entry.path());
  }
  return files;
}

const Tree kV1 = {{"bin/tool", "tool one"}, {"data/a.txt", "alpha one"}, {"data/b.txt", "beta"}};
const Tree kV2 = {
    {"bin/tool", "tool two"}, {"data/a.txt", "alpha two"}, {"data/b.txt", "beta"}, {"new.txt", "n"}};
const Tree kV3 = {{"bin/tool", "tool three"}, {"data/a.txt", "alpha two"}, {"new.txt", "n"}};

// Records what the owner's listeners see, from the worker thread.
struct Recorder {
  std::mutex lock;
  std::vector<std::string> events;
  std::vector<bool> applied;
  std::vector<std::vector<ErrorStack::Code>> appliedCodes;
  std::vector<float> applyPercentAfterPatch;
  std::vector<float> checkPercents;
  std::vector<float> applyPercents;
  PatchInstall* install = nullptr;
  bool checkAnswer = true;
  bool cancelAtFirstCheckEntry = false;

  void Header(const Utf8String& name, const PatchInstallContext& patch, unsigned int index,
              unsigned int entries) {
    Note(std::string("header ") + name.GetBuffer() + " " + patch.name.GetBuffer() + " " +
         std::to_string(index) + " " + std::to_string(entries));
  }
  void EntryApply(const Utf8String&, const PatchInstallContext&, unsigned int index, const Utf8String& path) {
    Progress();
    Note("apply " + std::to_string(index) + " " + path.GetBuffer());
  }
  void EntryCheck(const Utf8String&, const PatchInstallContext&, unsigned int index, const Utf8String& path) {
    Progress();
    Note("check " + std::to_string(index) + " " + path.GetBuffer());
    if (cancelAtFirstCheckEntry) {
      cancelAtFirstCheckEntry = false;
      install->Cancel(true);
    }
  }
  bool Applied(const Utf8String&, const PatchInstallContext&, unsigned int, bool success) {
    float check = -1, apply = -1;
    install->GetProgress(check, apply);
    std::lock_guard<std::mutex> hold(lock);
    applied.push_back(success);
    appliedCodes.push_back(StackCodes());
    applyPercentAfterPatch.push_back(apply);
    return true;
  }
  bool Check(const Utf8String&, const PatchInstallContext&, unsigned int, const ApplyCheckResult& result) {
    Note(std::string("checked ") + (result.result ? "ok" : "failed"));
    return result.result && checkAnswer;
  }

  void Attach(PatchInstall& target) {
    install = &target;
    target.OnPatchHeader.Set(this, &Recorder::Header);
    target.OnEntryApply.Set(this, &Recorder::EntryApply);
    target.OnEntryCheck.Set(this, &Recorder::EntryCheck);
    target.OnPatchApplied.Set(this, &Recorder::Applied);
    target.OnCheckResult.Set(this, &Recorder::Check);
  }

 private:
  void Note(const std::string& event) {
    std::lock_guard<std::mutex> hold(lock);
    events.push_back(event);
  }
  void Progress() {
    float check = -1, apply = -1;
    install->GetProgress(check, apply);
    std::lock_guard<std::mutex> hold(lock);
    checkPercents.push_back(check);
    applyPercents.push_back(apply);
  }
};

class PatchInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTree(v1_, kV1);
    MakeTree(v2_, kV2);
    MakeTree(v3_, kV3);
    MakeTree(root_, kV1);
  }

  PatchInstallContext WritePatch(const fs::path& from, const fs::path& to, const std::string& name,
                                 std::uint64_t length, Tools::Patch::TreePatchOptions options = {}) {
    const fs::path path = folder_.Path() / (name + ".zdz");
    std::string error;
    EXPECT_TRUE(
        Tools::Patch::WriteTreePatch(from.string(), to.string(), path.string(), options, nullptr, &error))
        << error;
    return MakeInstallContext(Utf8String(path.string()), length);
  }

  // Waits (bounded) for the asynchronous run to end and answers its success.
  bool Finish(PatchInstall& install) {
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    while (install.IsBusy() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(install.IsBusy());
    bool success = false;
    EXPECT_TRUE(install.GetResult(success));
    return success;
  }

  TempFolder folder_{"corvane_install_"};
  fs::path v1_ = folder_.Path() / "v1";
  fs::path v2_ = folder_.Path() / "v2";
  fs::path v3_ = folder_.Path() / "v3";
  fs::path root_ = folder_.Path() / "root";
  Utf8String name_{"game"};
};

TEST_F(PatchInstallTest, TwoPatchesAreAppliedInOrderWithProgressWeightedBySize) {
  const std::vector<PatchInstallContext> patches = {WritePatch(v1_, v2_, "p2", 3),
                                                    WritePatch(v2_, v3_, "p3", 1)};
  PatchInstall install;
  Recorder recorder;
  recorder.Attach(install);
  ASSERT_TRUE(install.Start(name_, patches, 0, Utf8String(root_.string()), true));
  EXPECT_TRUE(Finish(install)) << ErrorStack::GetLast();
  EXPECT_EQ(ReadTree(root_), kV3);
  EXPECT_EQ(install.GetStatus(), PatchInstallStatus::kFinished);

  ASSERT_EQ(recorder.applied, (std::vector<bool>{true, true}));
  // The first patch is three quarters of the run.
  EXPECT_FLOAT_EQ(recorder.applyPercentAfterPatch[0], 75.0f);
  EXPECT_FLOAT_EQ(recorder.applyPercentAfterPatch[1], 100.0f);
  for (std::size_t i = 1; i < recorder.applyPercents.size(); ++i) {
    EXPECT_GE(recorder.applyPercents[i], recorder.applyPercents[i - 1]);
    EXPECT_GE(recorder.checkPercents[i], recorder.checkPercents[i - 1]);
  }
  float check = 0, apply = 0;
  install.GetProgress(check, apply);
  EXPECT_FLOAT_EQ(check, 100.0f);
  EXPECT_FLOAT_EQ(apply, 100.0f);

  // Every patch is announced, checked before it is applied, and named by its file.
  ASSERT_FALSE(recorder.events.empty());
  EXPECT_EQ(recorder.events.front().rfind("header game p2 0 ", 0), 0u) << recorder.events.front();
  const auto checked = std::find(recorder.events.begin(), recorder.events.end(), "checked ok");
  ASSERT_NE(checked, recorder.events.end());
  for (auto it = recorder.events.begin(); it != checked; ++it) EXPECT_NE(it->rfind("apply ", 0), 0u) << *it;
  EXPECT_EQ(patches[1].name, Utf8String("p3"));
  EXPECT_EQ(patches[1].version, "3");
}

TEST_F(PatchInstallTest, AnEntryFailingInOnePatchAndFixedByALaterOneEndsWell) {
  Tools::Patch::TreePatchOptions lenient;
  lenient.ignoreOldMismatch = 1;
  TempFolder::Write(root_ / "bin/tool", "edited by the user");
  const std::vector<PatchInstallContext> patches = {WritePatch(v1_, v2_, "p2", 1, lenient),
                                                    WritePatch(folder_.Path() / "none", v3_, "p3", 1)};
  PatchInstall install;
  Recorder recorder;
  recorder.Attach(install);
  ASSERT_TRUE(install.Start(name_, patches, 0, Utf8String(root_.string()), true));
  EXPECT_TRUE(Finish(install)) << ErrorStack::GetLast();
  ASSERT_EQ(recorder.applied, (std::vector<bool>{false, true}));
  EXPECT_EQ(recorder.appliedCodes[0].back(), StageError::kInstallEntriesLeft);
  EXPECT_EQ(TempFolder::Read(root_ / "bin/tool"), "tool three");
}

TEST_F(PatchInstallTest, AnEntryStillFailingAtTheLastPatchFailsTheRun) {
  Tools::Patch::TreePatchOptions lenient;
  lenient.ignoreOldMismatch = 1;
  TempFolder::Write(root_ / "bin/tool", "edited by the user");
  PatchInstall install;
  EXPECT_FALSE(
      install.Start(name_, {WritePatch(v1_, v2_, "p2", 1, lenient)}, 0, Utf8String(root_.string()), false));
  EXPECT_EQ(ErrorStack::GetLast(), StageError::kInstallEntriesLeft);
  bool success = true;
  ASSERT_TRUE(install.GetResult(success));
  EXPECT_FALSE(success);
  EXPECT_EQ(ErrorStack::GetLast(), StageError::kInstallEntriesLeft);
  EXPECT_EQ(TempFolder::Read(root_ / "bin/tool"), "edited by the user");
}

TEST_F(PatchInstallTest, ACheckRefusedByTheOwnerStopsBeforeTheApplyPass) {
  PatchInstall install;
  Recorder recorder;
  recorder.checkAnswer = false;
  recorder.Attach(install);
  ASSERT_TRUE(install.Start(name_, {WritePatch(v1_, v2_, "p2", 1)}, 0, Utf8String(root_.string()), true));
  EXPECT_FALSE(Finish(install));
  EXPECT_TRUE(OnStack(PatchError::kCheckResultRefused)) << ::testing::PrintToString(StackCodes());
  EXPECT_EQ(ReadTree(root_), kV1);
  for (const std::string& event : recorder.events) EXPECT_NE(event.rfind("apply ", 0), 0u) << event;
}

TEST_F(PatchInstallTest, CancellingDuringTheCheckEndsTheRunWithTheCancelCode) {
  PatchInstall install;
  Recorder recorder;
  recorder.cancelAtFirstCheckEntry = true;
  recorder.Attach(install);
  ASSERT_TRUE(install.Start(name_, {WritePatch(v1_, v2_, "p2", 1)}, 0, Utf8String(root_.string()), true));
  EXPECT_FALSE(Finish(install));
  EXPECT_EQ(ErrorStack::GetLast(), StageError::kInstallCanceled);
  EXPECT_EQ(ReadTree(root_), kV1);
  EXPECT_FALSE(install.Cancel(true));  // nothing runs any more
}

struct TypeCase {
  const char* name;
  std::int32_t patchType;
  ErrorStack::Code code;
};

class PatchInstallTypeTest : public PatchInstallTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(PatchInstallTypeTest, OnlyZuDudezPatchesAreInstalled) {
  PatchInstall install;
  EXPECT_FALSE(install.Start(name_, {WritePatch(v1_, v2_, "p2", 1)}, GetParam().patchType,
                             Utf8String(root_.string()), false));
  EXPECT_EQ(StackCodes(), (std::vector<ErrorStack::Code>{GetParam().code}));
  EXPECT_EQ(ReadTree(root_), kV1);
}

INSTANTIATE_TEST_SUITE_P(Types, PatchInstallTypeTest,
                         ::testing::Values(TypeCase{"RTPatch", 1, StageError::kInstallUnsupportedType},
                                           TypeCase{"VcdPatch", 2, StageError::kInstallFailed},
                                           TypeCase{"Unknown", -1, StageError::kInstallFailed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PatchInstallTest, ResultBeforeAnyRunAndASecondStartWhileBusyAreRefused) {
  PatchInstall install;
  bool success = true;
  EXPECT_FALSE(install.GetResult(success));
  EXPECT_EQ(ErrorStack::GetLast(), StageError::kInstallNeverRan);

  // Hold the first run inside its check until the second start was tried.
  struct Gate {
    std::atomic<bool> open{false};
    void Wait(const Utf8String&, const PatchInstallContext&, unsigned int, const Utf8String&) {
      const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
      while (!open.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  } gate;
  install.OnEntryCheck.Set(&gate, &Gate::Wait);
  const std::vector<PatchInstallContext> patches = {WritePatch(v1_, v2_, "p2", 1)};
  ASSERT_TRUE(install.Start(name_, patches, 0, Utf8String(root_.string()), true));
  EXPECT_TRUE(install.IsBusy());
  EXPECT_FALSE(install.Start(name_, patches, 0, Utf8String(root_.string()), true));
  EXPECT_EQ(ErrorStack::GetLast(), StageError::kInstallBusy);
  EXPECT_FALSE(install.GetResult(success));
  EXPECT_EQ(ErrorStack::GetLast(), StageError::kInstallBusy);
  gate.open = true;
  EXPECT_TRUE(Finish(install)) << ErrorStack::GetLast();
  EXPECT_EQ(ReadTree(root_), kV2);

  // A finished stage starts again; the earlier run's outcome is gone.
  ASSERT_TRUE(install.Start(name_, {WritePatch(v2_, v3_, "p3", 1)}, 0, Utf8String(root_.string()), false))
      << ErrorStack::GetLast();
  EXPECT_EQ(ReadTree(root_), kV3);
}

TEST_F(PatchInstallTest, ASynchronousFailureHandsBackExactlyTheWorkersCodes) {
  PatchInstall install;
  ErrorStack::Set(12345);  // the caller's stale code is replaced
  const PatchInstallContext missing =
      MakeInstallContext(Utf8String((folder_.Path() / "gone.zdz").string()), 1);
  EXPECT_FALSE(install.Start(name_, {missing}, 0, Utf8String(root_.string()), false));
  EXPECT_EQ(StackCodes(), (std::vector<ErrorStack::Code>{PatchError::kPatchFileMissing}));
}

TEST_F(PatchInstallTest, AnEmptyListFinishesAtOnce) {
  PatchInstall install;
  EXPECT_TRUE(install.Start(name_, {}, 0, Utf8String(root_.string()), false)) << ErrorStack::GetLast();
  bool success = false;
  ASSERT_TRUE(install.GetResult(success));
  EXPECT_TRUE(success);
}

}  // namespace Component::Patch::patch_install_test
