#include "Application/Scene/Vfx/VfxTalmereParameter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Application::Scene::Vfx {
namespace {

ParameterRecord Target(std::uint32_t id) {
  return ParameterRecord{ParameterKey::kTarget, id, 0};
}

class Recorder : public IVfxTalmereParameterListener {
 public:
  void OnStateValueChanged(VfxTalmereParameter& p, std::uint32_t value) override {
    changed.push_back(&p);
    values.push_back(value);
  }
  void OnParameterNotified(VfxTalmereParameter&) override {}
  void OnParameterReleased(VfxTalmereParameter& p) override { released.push_back(&p); }
  std::vector<VfxTalmereParameter*> changed, released;
  std::vector<std::uint32_t> values;
};

TEST(VfxTalmereParameterRecord, ANewRecordHasNoCasterAndMode255) {
  VfxTalmereParameter p;
  EXPECT_EQ(p.GetMode(), 255);
  EXPECT_EQ(p.GetCaster().targetId, 0u);
  EXPECT_EQ(p.GetCaster().kind, ParameterKey::kNone);
  EXPECT_STREQ(ParameterKey::Name(ParameterKey::kCaster), "caster");
  EXPECT_STREQ(ParameterKey::Name(ParameterKey::kTarget), "target");
  EXPECT_EQ(ParameterKey::Name(ParameterKey::kNone), nullptr);
  p.SetCaster(ParameterRecord{ParameterKey::kCaster, 5, 0});
  EXPECT_EQ(p.GetCaster().targetId, 5u);
  p.ClearCaster();
  EXPECT_EQ(p.GetCaster().targetId, 0u);
}

TEST(VfxTalmereParameterRecord, TargetCursorsKeysAndRemoval) {
  VfxTalmereParameter p;
  for (std::uint32_t id : {10u, 20u, 10u}) p.AddTarget(Target(id));
  EXPECT_EQ(p.GetTarget(3).kind, 0u) << "index equal to the count";
  struct Case {
    const char* label;
    std::int32_t index;
    std::uint8_t cursor;
  };
  const Case cases[] = {{"valid", 2, 2}, {"negative", -1, 2}, {"the count", 3, 2}, {"first", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    p.SetTargetCursor(c.index);
    EXPECT_EQ(p.GetTargetCursor(), c.cursor);
  }
  for (int i = 0; i < 256; ++i) p.AdvanceTargetCursor();
  EXPECT_EQ(p.GetTargetCursor(), 0) << "the cursor wraps as a byte";
  p.SetMainTargetIndex(1);
  EXPECT_EQ(p.GetMainTarget().targetId, 20u);
  p.AddTargetKey(700);
  p.AddTargetKey(800);
  EXPECT_EQ(p.FindTargetByKey(800).targetId, 20u);
  EXPECT_EQ(p.FindTargetByKey(900).kind, 0u);
  EXPECT_TRUE(p.CasterFromTarget(1));
  EXPECT_EQ(p.GetCaster().targetId, 20u);
  p.RemoveTarget(10);
  ASSERT_EQ(p.GetTargetCount(), 2u);
  EXPECT_EQ(p.GetTarget(0).targetId, 20u);
  EXPECT_EQ(p.GetTarget(1).targetId, 10u);
  p.RemoveTarget(99);
  EXPECT_EQ(p.GetTargetCount(), 2u);
}

TEST(VfxTalmereParameterRecord, CopiesHaveNoListenersAndDestructionTellsEachListenerOnce) {
  Recorder recorder;
  auto source = std::make_unique<VfxTalmereParameter>();
  source->AddTarget(Target(3));
  source->SetEffectValue(-4);
  source->AddListener(&recorder);
  source->AddListener(&recorder);
  source->SetSharedValue(9);
  EXPECT_EQ(recorder.values, std::vector<std::uint32_t>{9});
  {
    VfxTalmereParameter copy(*source);
    EXPECT_EQ(copy.GetListenerCount(), 0u);
    EXPECT_EQ(copy.GetSharedValue(), 9u);
    EXPECT_EQ(copy.GetEffectValue(), -4);
    EXPECT_EQ(copy.GetTarget(0).targetId, 3u);
    // The copy's own registry names the copy.
    Recorder ofCopy;
    copy.GetListeners().Add(&ofCopy);
    EXPECT_TRUE(copy.GetListeners().Contains(&ofCopy));
    EXPECT_FALSE(source->GetListeners().Contains(&ofCopy));
    copy.SetSharedValue(11);
    EXPECT_EQ(ofCopy.changed, std::vector<VfxTalmereParameter*>{&copy});
    copy.Reset();
    copy.NotifyChanged();
    EXPECT_EQ(ofCopy.changed.size(), 2u) << "Reset keeps the listeners";
    copy.GetListeners().Remove(&ofCopy);
    EXPECT_EQ(copy.GetListenerCount(), 0u);
  }
  EXPECT_TRUE(recorder.released.empty());
  VfxTalmereParameter* address = source.get();
  source.reset();
  EXPECT_EQ(recorder.released, std::vector<VfxTalmereParameter*>{address});
}

TEST(VfxTalmereParameterRecord, TheActionBlockTakesTheCasterAndAtMost18Targets) {
  struct Case {
    const char* label;
    std::uint32_t targets;
    std::uint16_t count;
  };
  const Case cases[] = {{"two", 2, 2}, {"none", 0, 0}, {"eighteen", 18, 18}, {"twenty five", 25, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VfxTalmereParameter p;
    p.SetCaster(ParameterRecord{ParameterKey::kCaster, 77, 0});
    for (std::uint32_t i = 0; i < c.targets; ++i) p.AddTarget(Target(100 + i));
    p.WriteTargetsToBlock();
    const VfxActionBlock& block = p.GetActionBlock();
    EXPECT_EQ(block.casterId, 77u);
    EXPECT_EQ(block.targetCount, c.count);
    for (std::size_t i = 0; i < VfxActionBlock::kMaxTargets; ++i) {
      EXPECT_EQ(block.targets[i].valid, i < c.count ? 1u : 0u) << i;
      EXPECT_EQ(block.targets[i].actorId, i < c.count ? 100 + i : 0u) << i;
    }
  }
  VfxTalmereParameter p;
  p.GetActionBlock().levelWord = 0x5A3u << 4 | 0xF;
  EXPECT_EQ(p.GetLevel(), 0x23);
  p.Reset();
  EXPECT_EQ(p.GetActionBlock().levelWord, 0u);
}

}  // namespace
}  // namespace Application::Scene::Vfx
