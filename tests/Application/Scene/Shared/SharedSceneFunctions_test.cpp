#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Scene/Shared/CharaStatusBase.h"
#include "Application/Scene/Shared/CutScenePreview.h"
#include "Application/Scene/Shared/EffectGraphLink.h"
#include "Application/Scene/Shared/StatusModeRecords.h"

namespace {

using namespace Application::Scene::Shared;
using Application::Scene::Status::CharaStatusBase;
using Application::Scene::Status::Delegate00;

class DebugControl final : public IScriptDebugControl {
 public:
  bool IsPreviewThreadRunning(IScriptObject*) const override { return running; }
  void StartPreviewThread(IScriptObject*, const char* handler, std::int32_t a, std::int32_t b) override {
    log.push_back(std::string("start ") + handler + " " + std::to_string(a) + " " + std::to_string(b));
    running = true;
  }
  void StopPreviewThread(IScriptObject*) override {
    log.push_back("stop");
    running = false;
  }
  bool running = false;
  std::vector<std::string> log;
};

class OtherControl final : public IScriptControl {};

class ScriptObject final : public IScriptObject {
 public:
  IScriptControl* FindControl(const char* name) override {
    asked.push_back(name);
    return control;
  }
  IScriptControl* control = nullptr;
  std::vector<std::string> asked;
};

TEST(CutScenePreview, StartsOnceThroughTheDebugControlAndStopsOnlyARunningPreview) {
  ScriptObject object;
  DebugControl debug;
  object.control = &debug;
  StopCutScenePreview(&object, nullptr);  // nothing running: nothing to stop
  StartCutScenePreview(&object, 4, -2);
  StartCutScenePreview(&object, 5, 6);  // already running
  StopCutScenePreview(&object, nullptr);
  EXPECT_EQ(debug.log, (std::vector<std::string>{"start _onCutScenePreview 4 -2", "stop"}));
  EXPECT_EQ(object.asked.front(), "debug");

  OtherControl other;  // a control of that name that is not the debug control
  object.control = &other;
  StartCutScenePreview(&object, 1, 1);
  object.control = nullptr;
  StartCutScenePreview(&object, 1, 1);
  StartCutScenePreview(nullptr, 1, 1);
  StopCutScenePreview(nullptr, nullptr);
  EXPECT_EQ(debug.log.size(), 2u);
}

class GraphObject final : public IEffectGraphObject {
 public:
  void Release(std::int32_t mode) override { releases.push_back(mode); }
  std::vector<std::int32_t> releases;
};

TEST(EffectGraphLink, HoldsTwoPointersReleasesOnceAndComparesBothWords) {
  static_assert(sizeof(EffectGraphLink) == 2 * sizeof(void*));
  GraphObject object;
  int target = 0, other = 0;
  EffectGraphLink a, b, c;
  InitEffectGraphLink(a, &object, &target);
  InitEffectGraphLink(b, &object, &target);
  InitEffectGraphLink(c, &object, &other);
  EXPECT_TRUE(EffectGraphKeysEqual(a, b));
  EXPECT_FALSE(EffectGraphKeysEqual(a, c));
  EXPECT_EQ(GetEffectGraphObject(a), &object);
  NotifyEffectGraphLink(a);
  ReleaseEffectGraphLink(a);
  ReleaseEffectGraphLink(a);  // already cleared
  EXPECT_EQ(object.releases, (std::vector<std::int32_t>{IEffectGraphObject::kReleaseNow}));
  EXPECT_EQ(GetEffectGraphObject(a), nullptr);
  EXPECT_EQ(a.target, &target);
}

TEST(StatusModeRecords, ACopiedBlockReadsItsOwnBufferAndTheOwnerRecordClearsItsCounters) {
  const StatusModeBlock::Words words = {1, 2, 3, 0xFFFFFFFFFFFFFFFFull};
  StatusModeBlock first(words);
  EXPECT_EQ(first.Get(3), 0xFFFFFFFFFFFFFFFFull);
  auto* copy = new StatusModeBlock(first);
  StatusModeBlock assigned(StatusModeBlock::Words{});
  assigned = *copy;
  EXPECT_NE(copy->GetView(), first.GetView());
  EXPECT_EQ(copy->Get(1), 2u);
  delete copy;  // the assigned block does not read the freed copy
  EXPECT_EQ(assigned.Get(2), 3u);

  StatusModeOwner record{nullptr, 7, 9};
  InitStatusModeOwner(record, nullptr);
  EXPECT_EQ(record.firstCount, 0);
  EXPECT_EQ(record.secondCount, 0);
}

struct Mode final : CharaStatusBase {
  using CharaStatusBase::CharaStatusBase;
  void Enter() const { NotifyEntered(); }
  void Leave() const { NotifyLeft(); }
};

struct Listener {
  void Entered() { log.push_back("entered"); }
  void Left() { log.push_back("left"); }
  std::vector<std::string> log;
};

TEST(CharaStatusBase, KeepsItsOwnerAndGivesTheNoticesItWasGiven) {
  Mode mode(nullptr);
  EXPECT_EQ(mode.GetOwner(), nullptr);
  EXPECT_TRUE(mode.GetEnteredNotice().IsEmpty());
  EXPECT_TRUE(mode.GetLeftNotice().IsEmpty());
  mode.Enter();  // empty notices do nothing
  Listener listener;
  mode.SetEnteredNotice(Delegate00::Bind<&Listener::Entered>(&listener));
  mode.Enter();
  mode.Leave();
  mode.SetLeftNotice(Delegate00::Bind<&Listener::Left>(&listener));
  mode.Leave();
  EXPECT_EQ(listener.log, (std::vector<std::string>{"entered", "left"}));
}

}  // namespace
