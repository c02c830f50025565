#include "src/Vfx/VekControl/Controls/ValueReport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "src/Vfx/IVfxObject/IActor.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

constexpr float kReportNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kReportInf = std::numeric_limits<float>::infinity();

// An actor that keeps a copy of every notification it hears (the record is
// only valid during the call).
class RecordingActor : public IVfxObject::IActor {
 public:
  struct Heard {
    std::int32_t kind;
    GraphValue value;
    float source[4];
  };
  std::vector<Heard> heard;

  void Notify(std::int32_t kind, std::intptr_t value) override {
    Heard h{kind, *reinterpret_cast<const GraphValue*>(value), {}};
    std::memcpy(h.source, h.value.source, sizeof h.source);
    heard.push_back(h);
  }
  bool AddListener(IVfxObject::IActorListener*) override { return true; }
  bool RemoveListener(IVfxObject::IActorListener*) override { return true; }
  bool HasCapability(std::int32_t) const override { return false; }
  std::int32_t Query(std::int32_t, std::intptr_t) override { return 0; }
  const Math::Matrix* GetWorldMatrix() const override { return nullptr; }
  const Math::Vector* Hook7() const override { return nullptr; }
  void Hook8(std::intptr_t) override {}
  float Hook9() const override { return 1.0f; }
  bool Hook10() const override { return false; }
  bool Hook11() const override { return false; }
  std::int32_t FindJoint(const char*, std::int32_t) override { return 0; }
  const Math::Matrix* Hook21(std::intptr_t) override { return nullptr; }
  const Math::Matrix* Hook22(std::intptr_t) override { return nullptr; }
  Math::Matrix* GetJointWorldMatrix(Math::Matrix* out, std::int32_t) override { return out; }
  Math::Matrix* GetJointMatrixA(Math::Matrix* out, std::int32_t) override { return out; }
  std::int32_t Hook25() const override { return 0; }
};

// The module's data as the core makes it: the value slot written before the
// initialisation, the parameter block after it.
struct Control {
  const ControlModuleDescriptor& d = ValueReportDescriptor();
  alignas(16) unsigned char bytes[sizeof(ValueReportData)] = {};
  ValueReportData& data = *reinterpret_cast<ValueReportData*>(bytes);

  Control(const float* curve, std::uint32_t components, std::int32_t kind) {
    new (bytes) ValueReportData();
    const ValueSlot slot{curve, components};
    std::memcpy(bytes + d.valueSlotTable.offsets[0], &slot, sizeof slot);
    d.functions.initialize(bytes, nullptr);
    const ValueReportBlock block{kind};
    EXPECT_TRUE(
        d.functions.parameterBlock(bytes, reinterpret_cast<const std::uint8_t*>(&block), sizeof block));
  }
  template <class T>
  void Reference(std::uint32_t entry, T* target) {
    ASSERT_LT(entry, d.referenceTable.count);
    std::memcpy(bytes + d.referenceTable.offsets[entry], &target, sizeof target);
  }
  void Update() { d.functions.update(bytes, nullptr, 1.0f); }
};

TEST(ValueReport, TheReportBufferFollowsTheCurveByKind) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::vector<float> curve;
    float expected[4];
  };
  const Case cases[] = {
      {"one float fills x, y and z", 1, {0.75f}, {0.75f, 0.75f, 0.75f, 0.0f}},
      {"two floats lead", 2, {0.5f, -2.0f}, {0.5f, -2.0f, 0.0f, 0.0f}},
      {"three floats", 3, {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f, 0.0f}},
      {"a fourth float is not reported", 4, {1.0f, 2.0f, 3.0f, 4.0f}, {1.0f, 2.0f, 3.0f, 0.0f}},
      {"more than four components read four", 1, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, {1.0f, 2.0f, 3.0f, 0.0f}},
      {"a word value sits in the second word", 5, {6.5f}, {0.0f, 6.5f, 0.0f, 0.0f}},
      {"a word value takes the first of several", 5, {-1.25f, 9.0f, 9.0f}, {0.0f, -1.25f, 0.0f, 0.0f}},
      {"no number: nothing changes", 1, {kReportNaN}, {0.0f, 0.0f, 0.0f, 0.0f}},
      {"one bad component spoils the vector", 3, {1.0f, kReportInf, 3.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
      {"no number as a word", 5, {-kReportInf}, {0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    Control control(c.curve.data(), static_cast<std::uint32_t>(c.curve.size()), c.kind);
    control.Update();
    EXPECT_EQ(std::memcmp(control.data.report, c.expected, sizeof c.expected), 0) << c.name;
  }
  // A bad value later keeps the last good one; a slot nobody drives keeps it too.
  float curve[3] = {1.0f, 2.0f, 3.0f};
  Control control(curve, 3, 1);
  control.Update();
  curve[1] = kReportNaN;
  control.Update();
  EXPECT_EQ(control.data.report[1], 2.0f);
  Control idle(nullptr, 0, 1);
  idle.Update();
  const float zero[4] = {};
  EXPECT_EQ(std::memcmp(idle.data.report, zero, sizeof zero), 0);
}

TEST(ValueReport, ParameterBlocksAreCheckedWhole) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::uint32_t size;
    bool taken;
  };
  const Case cases[] = {
      {"kind 1", 1, 4, true},       {"kind 5", 5, 4, true},        {"kind 0", 0, 4, false},
      {"kind 6", 6, 4, false},      {"negative", -1, 4, false},    {"short block", 3, 3, false},
      {"empty block", 2, 0, false}, {"longer block", 4, 16, true},
  };
  for (const Case& c : cases) {
    ValueReportData data;
    data.kind = 3;
    std::uint8_t block[16] = {};
    std::memcpy(block, &c.kind, sizeof c.kind);
    EXPECT_EQ(ReadValueReportBlock(data, block, c.size), c.taken) << c.name;
    EXPECT_EQ(data.kind, c.taken ? c.kind : 3) << c.name;
  }
  ValueReportData data;
  EXPECT_FALSE(ReadValueReportBlock(data, nullptr, 4));
}

// The actor hears {buffer, reporting effect, kind} on every update, and only
// when both references are set (a graph answers only its own effect).
TEST(ValueReport, TheActorHearsTheValueWithItsReporter) {
  float curve[3] = {0.25f, 0.5f, 0.75f};
  auto* reporter =
      reinterpret_cast<::YORB::Ulka::Engine::Common::ISceneObject::IEffect*>(std::uintptr_t{0x1000});
  RecordingActor actor;
  struct Case {
    const char* name;
    bool actor, reporter;
  };
  const Case cases[] = {{"both", true, true}, {"no actor", false, true}, {"no reporter", true, false}};
  for (const Case& c : cases) {
    actor.heard.clear();
    Control control(curve, 3, 2);
    control.Reference(0, c.actor ? &actor : nullptr);
    control.Reference(1, c.reporter ? reporter : nullptr);
    EXPECT_EQ(control.data.actor, c.actor ? &actor : nullptr) << c.name;
    EXPECT_EQ(control.data.reporter, c.reporter ? reporter : nullptr) << c.name;
    control.Update();
    control.Update();
    if (!(c.actor && c.reporter)) {
      EXPECT_TRUE(actor.heard.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(actor.heard.size(), 2u) << c.name;
    const RecordingActor::Heard& h = actor.heard[1];
    EXPECT_EQ(h.kind, kNotifyGraphValue);
    EXPECT_EQ(h.value.source, control.data.report);
    EXPECT_EQ(h.value.effect, reporter);
    EXPECT_EQ(h.value.kind, 2);
    EXPECT_EQ(h.source[2], 0.75f);
  }
  ValueReportData data;
  BindValueReport(data, &actor, reporter);
  EXPECT_EQ(data.actor, &actor);
  EXPECT_EQ(data.reporter, reporter);
}

TEST(ValueReport, DescriptorAndCommand) {
  const ControlModuleDescriptor& d = ValueReportDescriptor();
  EXPECT_STREQ(d.classPath, kValueReportPath);
  EXPECT_EQ(d.moduleNumber, 1100);
  EXPECT_EQ(d.dataSize % d.dataAlignment, 0u);
  EXPECT_EQ(d.valueSlotTable.count, 1u);
  EXPECT_EQ(d.valueSlotTable.offsets[0], offsetof(ValueReportData, slot));
  ASSERT_EQ(d.referenceTable.count, 2u);
  EXPECT_EQ(d.referenceTable.offsets[0], offsetof(ValueReportData, actor));
  EXPECT_EQ(d.referenceTable.offsets[1], offsetof(ValueReportData, reporter));
  float curve = 1.0f;
  Control control(&curve, 1, 1);
  ControlCommand get;
  get.code = kValueReportGet;
  d.functions.command(control.bytes, get);
  EXPECT_EQ(get.words[0].Pointer<float>(), control.data.report);
  ControlCommand other;
  other.code = 0;
  d.functions.command(control.bytes, other);
  EXPECT_EQ(other.words[0].Pointer<void>(), nullptr);
  // The engine table carries it.
  const ControlModuleTable& table = EngineControlModuleTable();
  bool found = false;
  for (std::uint32_t i = 0; i < table.count; ++i)
    found = found || std::strcmp(table.descriptors[i].classPath, kValueReportPath) == 0;
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
