#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "src/Vfx/Common/Random/MersenneTwister.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/ControlModuleMap.h"
#include "src/Vfx/Vek/Core/DefaultContext.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Graph/CurveLayout.h"
#include "src/Vfx/Vek/Graph/GraphType.h"
#include "src/Vfx/Vek/Thread/EffectThreadManager.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "tools/EffectData/EffectRecordWriter.h"

namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace VC = YORB::Ulka::Engine::Vfx::VekControl;
namespace Tool = Corvane::Tools::EffectData;
using Vek::BaseUpdatableEffect;
using Vek::EffectList;
using Vek::UpdateResult;
namespace State = Vek::EffectState;

// ---- control-module map and tables ----

TEST(ControlModuleMap, EqualHashesResolveByText) {
  // Find two paths that share a key in the short hash mode.
  std::map<std::uint32_t, std::string> seen;
  std::string a, b;
  for (int i = 0; a.empty(); ++i) {
    const std::string path = "Path/" + std::to_string(i);
    const std::uint32_t key = Vek::Map::ControlModuleMap::Hash(path.c_str(), 1);
    ASSERT_LT(key, 1021u);
    auto [it, inserted] = seen.emplace(key, path);
    if (!inserted) {
      a = it->second;
      b = path;
    }
  }
  VC::ControlModuleDescriptor first, second;
  Vek::Map::ControlModuleMap map(4, 1);
  EXPECT_EQ(map.InsertByName(a.c_str(), &first), 0);
  EXPECT_EQ(map.FindByName(b.c_str()), nullptr);  // not the first path's module
  EXPECT_EQ(map.InsertByName(b.c_str(), &second), 0);
  EXPECT_EQ(map.FindByName(a.c_str()), &first);
  EXPECT_EQ(map.FindByName(b.c_str()), &second);
  Vek::Map::ControlModuleMap full(1, 0);
  EXPECT_EQ(full.InsertByName(a.c_str(), &first), 0);
  EXPECT_EQ(full.InsertByName(b.c_str(), &second), 1);
  EXPECT_EQ(full.InsertByName(a.c_str(), &second), 0);  // same text replaces
  EXPECT_EQ(full.FindByName(a.c_str()), &second);
  EXPECT_EQ(Vek::Map::ControlModuleMap::Hash(nullptr, 0), 0u);
}

VC::ControlModuleDescriptor Module(const char* path, const char* base = nullptr, std::uint32_t size = 16) {
  VC::ControlModuleDescriptor d;
  d.classPath = path;
  d.baseClassPath = base;
  d.dataSize = size;
  d.dataAlignment = 16;
  d.instanceSize = size + 16;
  return d;
}

struct Fixture : ::testing::Test {
  Fixture() { context = manager.CreateDefaultContext(); }
  Vek::Manager manager;
  Vek::Context* context = nullptr;
};

using ModuleTables = Fixture;

TEST_F(ModuleTables, EngineThenApplicationTable) {
  const VC::ControlModuleTable& engine = VC::Controls::EngineControlModuleTable();
  context->SetControlModuleTable(engine);
  const std::uint32_t engineCount = context->GetModuleCount();
  EXPECT_EQ(engineCount, engine.count);
  // The application's modules come after the engine's; a base named before
  // it is registered is linked when it arrives.
  static const VC::ControlModuleDescriptor app[] = {Module("App/Derived", "App/Base"), Module("App/Other")};
  static const VC::ControlModuleDescriptor later[] = {Module("App/Base")};
  context->SetControlModules_(app, 2);
  const auto* derived = context->FindControlModule("App/Derived");
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(derived->index, static_cast<std::int32_t>(engineCount));
  EXPECT_EQ(derived->baseLink, nullptr);
  context->SetControlModules_(later, 1);
  derived = context->FindControlModule("App/Derived");
  const auto* base = context->FindControlModule("App/Base");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->index, static_cast<std::int32_t>(engineCount + 2));
  EXPECT_EQ(derived->baseLink, base);
  // Every family still names a registered descriptor after the table grew.
  for (std::uint32_t i = 0; i < engine.familyCount; ++i) {
    const VC::FamilyControlInfo* f = context->GetFamily(i);
    EXPECT_EQ(f->descriptor, context->FindControlModule(f->firstModulePath)) << f->familyPath;
  }
}

TEST_F(ModuleTables, FamilyAliasResolvesWithoutVersionCheck) {
  context->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
  const VC::FamilyControlInfo* alias = nullptr;
  for (std::uint32_t i = 0; context->GetFamily(i) != nullptr; ++i)
    if (context->GetFamily(i)->secondModulePath != nullptr) alias = context->GetFamily(i);
  ASSERT_NE(alias, nullptr);
  Vek::Data::ModuleReferenceRecord ref{};
  ref.versionWord = 0x7777;  // differs from every descriptor
  std::int32_t index = -2;
  EXPECT_TRUE(context->ResolveModuleReference(ref, alias->secondModulePath, &index));
  EXPECT_EQ(index, alias->descriptor->index);
  EXPECT_FALSE(context->ResolveModuleReference(ref, alias->secondModulePath, nullptr));
  EXPECT_FALSE(context->ResolveModuleReference(ref, "No/Such/Module", &index));
  EXPECT_EQ(index, -1);
  // A registered path answers its index and whether the versions agree.
  const auto* life = context->FindControlModule(Vek::kLeafLifePath);
  Vek::Data::ModuleReferenceRecord same{};
  std::memcpy(same.versionBytes, life->versionBytes.data(), 4);
  same.versionWord = static_cast<std::uint16_t>(life->versionWord);
  EXPECT_TRUE(context->ResolveModuleReference(same, Vek::kLeafLifePath, &index));
  EXPECT_EQ(index, life->index);
}

TEST_F(ModuleTables, RootEffectOnlyWithTheThreeLeafModules) {
  static const VC::ControlModuleDescriptor partial[] = {Module(Vek::kLeafLifePath),
                                                        Module(Vek::kMatrixLeafPath)};
  context->SetControlModuleTable({partial, 2, nullptr, 0});
  EXPECT_EQ(context->GetRootEffect(), nullptr);
  static const VC::ControlModuleDescriptor last[] = {Module(Vek::kColorLeafPath)};
  context->SetControlModuleTable({last, 1, nullptr, 0});
  ASSERT_NE(context->GetRootEffect(), nullptr);
  EXPECT_TRUE(context->IsInList(0, context->GetRootEffect()));
  BaseUpdatableEffect* before = context->GetRootEffect();
  EXPECT_TRUE(context->RecreateRootEffect());
  EXPECT_NE(context->GetRootEffect(), nullptr);
  EXPECT_EQ(context->GetListLength(0), 1u);
  (void)before;
}

TEST_F(ModuleTables, ApplicationTableRebuildsTheRoot) {
  // Without the leaf modules in the engine's table the root comes with the
  // application's.
  static const VC::ControlModuleDescriptor engine[] = {Module("Engine/A"), Module(Vek::kLeafLifePath)};
  static const VC::ControlModuleDescriptor app[] = {Module(Vek::kMatrixLeafPath),
                                                    Module(Vek::kColorLeafPath)};
  context->SetControlModuleTable({engine, 2, nullptr, 0});
  EXPECT_EQ(context->GetRootEffect(), nullptr);
  EXPECT_TRUE(context->AddApplicationControlModules({app, 2, nullptr, 0}));
  ASSERT_NE(context->GetRootEffect(), nullptr);
  EXPECT_EQ(context->FindControlModule(Vek::kColorLeafPath)->index, 3);
  // A second hand-over rebuilds it once more; only one root is listed.
  static const VC::ControlModuleDescriptor more[] = {Module("App/More")};
  EXPECT_TRUE(context->AddApplicationControlModules({more, 1, nullptr, 0}));
  EXPECT_EQ(context->GetListLength(0), 1u);
  EXPECT_EQ(context->GetModuleCount(), 5u);
}

TEST_F(ModuleTables, RootTemplateHoldsTheLeafDefaults) {
  context->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
  const Vek::RootTemplate* root = context->GetRootTemplate();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->life, context->FindControlModule(Vek::kLeafLifePath));
  const auto& p = *root->parameters;
  ASSERT_EQ(p.count, 3);
  // Life, matrix, colour, each with its data in the same block.
  EXPECT_EQ(p.entries[0].id, Vek::kLifeControlId);
  EXPECT_EQ(p.entries[1].id, Vek::kMatrixControlId);
  EXPECT_EQ(p.entries[2].id, Vek::kRootControlId);
  EXPECT_EQ(p.entries[1].descriptor, root->matrix);
  EXPECT_EQ(p.entries[2].descriptor, root->colour);
  EXPECT_EQ(p.entries[0].data, &p.life);
  EXPECT_EQ(p.life.running, 1);
  EXPECT_EQ(p.matrix.scale[0], 1.0f);
  EXPECT_EQ(p.matrix.position[0], 0.0f);
  EXPECT_EQ(p.colour[3], 1.0f);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&p.matrix) % 16, 0u);
}

// ---- effect data ----

using EffectData = Fixture;

std::uint32_t Up(std::uint32_t v, std::uint32_t a) {
  return (v + a - 1) / a * a;
}

// Unit entries find their draw layer in the context's draw layers (byte 255
// is the default layer, a copy of "EFF"); the order comes from the layer
// (kind 0), is fixed (kind 1) or is the attribute's (kinds 2 and 3); values
// outside the layer's counts become 0, then both count from the end. A unit
// on an exclusive layer marks the data and takes it off the frame-skipping
// layer kinds.
TEST_F(EffectData, UnitEntriesTakeTheirDrawLayerOrderAndSlotFromTheEnd) {
  namespace DL = Vek::DrawLayer;
  context->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
  // Shifts: counts of 2^shift; the second is slots, the third orders.
  const DL::WorldLayerInfo world[] = {
      {"MAP", 0, 0, {0, 0, 0}, {0, 2, 3}, 5},  // 4 slots, 8 orders, default order 5
      {"EFF", 0, 0, {0, 0, 0}, {0, 1, 2}, 1},  // 2 slots, 4 orders
      {"HUD", 0, 0, {1, 0, 0}, {0, 0, 0}, 0},  // exclusive, 1 slot, 1 order
  };
  ASSERT_TRUE(context->InitializeDrawLayers(world, 3));
  const DL::DrawLayerRecord* map = context->GetDrawLayers().GetLayer(0);
  const DL::DrawLayerRecord* fallback = context->GetDrawLayers().GetLayer(-1);
  const struct {
    const char* name;
    std::uint8_t layerIndex, layerKind;
    std::int16_t slot, order;
    const DL::DrawLayerRecord* layer;
    std::int16_t layerSlot, layerOrder;
  } cases[] = {
      {"kind 0 takes the layer's order", 0, 0, 1, 99, map, 4 - 1 - 1, 8 - 5 - 1},
      {"kind 2 takes its own; a slot past the end is 0", 0, 2, 7, 6, map, 4 - 0 - 1, 8 - 6 - 1},
      {"kind 1 fixes the order; the default layer", 255, 1, -3, 3, fallback, 2 - 0 - 1, 4 - 0 - 1},
      {"kind 3 with an order past the end", 1, 3, 1, 4, context->GetDrawLayers().GetLayer(1), 2 - 1 - 1,
       4 - 0 - 1},
      {"a layer the world does not have", 50, 2, 3, 2, nullptr, 0, 0},
  };
  Tool::EffectDescription d = Tool::SampleEffect();
  d.layerKind = 2;
  d.units.resize(1);
  d.units[0].children.clear();
  d.attributes.clear();
  for (const auto& c : cases) {
    Vek::Data::UnitAttributeRecord a = Tool::AttributeFor(0);
    a.layerIndex = c.layerIndex;
    a.layerKind = c.layerKind;
    a.slot = c.slot;
    a.order = c.order;
    d.attributes.push_back(a);
  }
  const auto image = Tool::WriteInstanceRecord(d);
  std::string error;
  auto data = context->CreateEffectData(image.data(), image.size(), &error);
  ASSERT_NE(data, nullptr) << error;
  ASSERT_EQ(data->UnitEntries().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const Vek::Data::UnitEntry& e = data->UnitEntries()[i];
    EXPECT_EQ(e.layer, cases[i].layer);
    EXPECT_EQ(e.layerSlot, cases[i].layerSlot);
    EXPECT_EQ(e.layerOrder, cases[i].layerOrder);
  }
  EXPECT_EQ(data->layerFlags, 0u);
  EXPECT_EQ(data->drawLayerKind, 2);

  d.attributes[1].layerIndex = 2;  // onto the exclusive layer
  const auto exclusive = Tool::WriteInstanceRecord(d);
  auto screen = context->CreateEffectData(exclusive.data(), exclusive.size(), &error);
  ASSERT_NE(screen, nullptr) << error;
  EXPECT_EQ(screen->layerFlags, Vek::Data::Effect::kLayerExclusive);
  EXPECT_EQ(screen->drawLayerKind, 0);
}

TEST_F(EffectData, WrittenRecordLaysOutUnitsByTheFormulas) {
  context->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
  Tool::EffectDescription d = Tool::SampleEffect();
  d.units[1].extraSize = 20;
  const auto image = Tool::WriteInstanceRecord(d);
  std::string error;
  auto data = context->CreateEffectData(image.data(), image.size(), &error);
  ASSERT_NE(data, nullptr) << error;
  const Vek::Data::UnitLayoutSizes s = context->GetUnitLayoutSizes();
  const auto* life = context->FindControlModule(Vek::kLeafLifePath);
  const auto* matrix = context->FindControlModule(Vek::kMatrixLeafPath);
  // Unit 0: two controls after the header.
  const Vek::Data::UnitDefinition& u0 = data->Units()[0];
  EXPECT_EQ(u0.extraOffset, 0);
  EXPECT_EQ(u0.controlOffset, static_cast<std::int16_t>(Up(s.unitNode, 16)));
  std::uint32_t at = Up(s.unitNode, 16) + 2 * s.controlNode;
  const std::uint32_t lifeData = Up(at, life->dataAlignment);
  const std::uint32_t lifeEnd = Up(lifeData + life->dataSize, 16);
  const std::uint32_t matrixData = Up(lifeEnd, matrix->dataAlignment);
  const std::uint32_t matrixEnd = Up(matrixData + matrix->dataSize, 16);
  ASSERT_EQ(u0.controls.size(), 2u);
  EXPECT_EQ(u0.controls[0].dataOffset, lifeData);
  EXPECT_EQ(u0.controls[1].dataOffset, matrixData);
  EXPECT_EQ(u0.instanceSize, matrixEnd);
  // Unit 1: an extra block after the header, then its control.
  const Vek::Data::UnitDefinition& u1 = data->Units()[1];
  EXPECT_EQ(u1.extraOffset, static_cast<std::int16_t>(s.unitNode));
  // The control nodes hold addresses: their array starts on 16 bytes.
  EXPECT_EQ(u1.controlOffset, static_cast<std::int16_t>(Up(s.unitNode + 20, 16)));
  // Unit 2: one player and its curve data.
  const auto* type = YORB::Ulka::Engine::Vfx::Vek::Graph::FindGraphType(false, 0x11);
  const Vek::Data::UnitDefinition& u2 = data->Units()[2];
  // The players start on 16 bytes; the player's data block (its curves, by
  // the curve layout) follows on 16 bytes.
  EXPECT_EQ(u2.playersAOffset, static_cast<std::int16_t>(Up(s.unitNode, 16)));
  ASSERT_EQ(u2.playersA.size(), 1u);
  const auto* player = u2.playersA[0];
  const std::uint32_t dataSize =
      Up(YORB::Ulka::Engine::Vfx::Vek::Graph::PlayerDataSize(false, *type, *player->graph), 16);
  EXPECT_EQ(player->dataOffset, Up(Up(s.unitNode, 16) + s.animationPlayer, 16));
  EXPECT_EQ(player->dataSize, dataSize);
  EXPECT_EQ(u2.instanceSize, player->dataOffset + dataSize);
  EXPECT_EQ(u2.playerBytes, s.animationPlayer + dataSize);
  // Life: the endless looping unit makes the effect endless; the extra is
  // its loop plus the root's last birth.
  EXPECT_EQ(data->flags & Vek::Data::Effect::kFlagEndless, 1u);
  EXPECT_EQ(data->lifeExtra, 30000 + 10000);
  // The matrix leaf's module code names the life module's index now.
  const std::uint32_t code = data->Controls()[1].links[0];
  EXPECT_EQ(Vek::Data::CodeMiddle(code), static_cast<std::uint32_t>(life->index));
  EXPECT_EQ(data->FindNameNumber("Root"), 0);
  EXPECT_EQ(data->FindNameNumber("Missing"), -1);
  EXPECT_EQ(data->FindControlById(-3), &data->Controls()[0]);
}

TEST_F(EffectData, EqualCornersGiveTheUnitBoxAndDamagedRecordsAreRefused) {
  context->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
  Tool::EffectDescription d = Tool::SampleEffect();
  d.boxMin = d.boxMax = {2.0f, 2.0f, 2.0f, 1.0f};
  auto image = Tool::WriteInstanceRecord(d);
  auto data = context->CreateEffectData(image.data(), image.size(), nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->boxMin[0], -1.0f);
  EXPECT_EQ(data->boxMax[2], 1.0f);
  std::string error;
  d.controls[0].classPath = "YORB/Not/Registered";
  image = Tool::WriteInstanceRecord(d);
  EXPECT_EQ(context->CreateEffectData(image.data(), image.size(), &error), nullptr);
  EXPECT_NE(error.find("not registered"), std::string::npos) << error;
  image.resize(image.size() / 2);
  EXPECT_EQ(context->CreateEffectData(image.data(), image.size(), &error), nullptr);
  // A unit block past the 16-bit offsets of the unit node.
  d = Tool::SampleEffect();
  d.units[1].extraSize = 0xFFFF;
  image = Tool::WriteInstanceRecord(d);
  EXPECT_EQ(context->CreateEffectData(image.data(), image.size(), &error), nullptr);
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

TEST_F(EffectData, FallbackDataTakesBoxAndLifeOfAnInstanceRecordOnly) {
  context->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
  Tool::EffectDescription d = Tool::SampleEffect();
  d.boxMin = {-3.0f, -2.0f, -1.0f, 1.0f};
  d.lifeLength = 42;
  auto image = Tool::WriteInstanceRecord(d);
  auto data = context->CreateFallbackEffectData(image.data(), image.size());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->hasUnits, 0);
  EXPECT_EQ(data->screenOption, 1);
  EXPECT_EQ(data->lifeLength, 42u);
  EXPECT_EQ(data->boxMin[0], -3.0f);
  image[0] = 28;  // not an instance record
  data = context->CreateFallbackEffectData(image.data(), image.size());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->lifeLength, 3000000u);
  EXPECT_NE(context->CreateFallbackEffectData(nullptr, 0), nullptr);
}

TEST_F(EffectData, LeavesWithEqualParametersShareOneRoot) {
  context->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
  const auto image = Tool::WriteInstanceRecord(Tool::SampleEffect());
  auto data = context->CreateEffectData(image.data(), image.size(), nullptr);
  ASSERT_NE(data, nullptr);
  const std::vector<Vek::Data::LeafParameter> params = {
      {-3, 0, context->FindControlModule(Vek::kLeafLifePath)},
      {-1, 0, context->FindControlModule(Vek::kMatrixLeafPath)}};
  Vek::Data::LeafRoot* a = data->GetLeafRoot(params);
  Vek::Data::LeafRoot* b = data->GetLeafRoot(params);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->unit.controls.size(), 2u);
  auto other = params;
  other[0].value = 7;
  Vek::Data::LeafRoot* c = data->GetLeafRoot(other);
  EXPECT_NE(c, a);
  EXPECT_EQ(data->GetLeafRootCount(), 2u);
  data->ReleaseLeafRoot(a);
  EXPECT_EQ(data->GetLeafRootCount(), 2u);
  data->ReleaseLeafRoot(b);
  EXPECT_EQ(data->GetLeafRootCount(), 1u);
  data->ReleaseLeafRoot(c);
  EXPECT_EQ(data->GetLeafRootCount(), 0u);
  EXPECT_EQ(data->GetLeafRoot({{-3, 0, nullptr}}), nullptr);
}

// ---- frame passes ----

// An effect double that records the hooks the passes call.
class Probe : public BaseUpdatableEffect {
 public:
  Probe(Vek::Context& c, BaseUpdatableEffect* parent, std::vector<std::string>* log = nullptr)
      : BaseUpdatableEffect(c, parent), log_(log) {}
  UpdateResult Update(std::int64_t ticks) override {
    steps.push_back(ticks);
    elapsed += ticks;
    updates.fetch_add(1);
    if (log_ != nullptr) log_->push_back("update");
    if (onUpdate) onUpdate();
    return endAfter >= 0 && elapsed >= endAfter ? UpdateResult::Ended : UpdateResult::Running;
  }
  UpdateResult UpdateUnits() override {
    late.fetch_add(1);
    if (log_ != nullptr) log_->push_back("late");
    return UpdateResult::Running;
  }
  void AdvanceUnitAnimations() override {
    graph.fetch_add(1);
    if (log_ != nullptr) log_->push_back("graph");
  }
  void RunPostUpdate() override { draws.fetch_add(1); }
  std::uint32_t CommittedVisibility() const override { return hidden ? 1u : 0u; }
  void MarkEnded() override {
    ended += 1;
    if (onEnded) onEnded();
  }
  void StartClock(std::int64_t t) override { elapsed = t; }

  std::vector<std::int64_t> steps;
  std::atomic<int> updates{0}, late{0}, graph{0}, draws{0};
  int ended = 0;
  bool hidden = false;
  std::int64_t endAfter = -1;
  std::function<void()> onUpdate;
  std::function<void()> onEnded;

 private:
  std::vector<std::string>* log_;
};

struct Passes : Fixture {
  Passes() { context->SetControlModuleTable(VC::Controls::EngineControlModuleTable()); }
  Probe* Add(std::vector<std::string>* log = nullptr) {
    auto* p = new Probe(*context, context->GetRootEffect(), log);
    p->Register();
    p->Play();
    return p;
  }
  void Frame(std::int64_t ticks) {
    manager.UpdateRoot(ticks);
    manager.UpdateGraph();
    manager.UpdateLate();
    manager.ConstructDraw();
    context->BuildDrawData();
    manager.Settle();
  }
};

TEST_F(Passes, PhasesRunInOrderAndCountUpdatesAndDraws) {
  std::vector<std::string> log;
  Probe* shown = Add(&log);
  Probe* hidden = Add();
  hidden->hidden = true;
  Frame(5000);
  EXPECT_EQ(log, (std::vector<std::string>{"update", "graph", "late"}));
  EXPECT_EQ(context->GetUpdateCount(), 3);  // the root too
  EXPECT_EQ(context->GetDrawCount(), 2);
  EXPECT_EQ(shown->draws.load(), 1);
  EXPECT_EQ(hidden->draws.load(), 0);
  EXPECT_EQ(hidden->late.load(), 1);
  EXPECT_TRUE(manager.IsIdle());
  EXPECT_EQ(manager.GetPhase(), Vek::Phase::kSettle + 1);
  // Update(0) still advances updating effects by 0 ticks.
  Frame(0);
  EXPECT_EQ(shown->steps.back(), 0);
}

// The debug phases reach the installed hooks in the frame's order: the
// player's step after the external-resource finish (with the frame's ticks),
// the overlay's end of frame after the settle, the 3D step only while the
// hooks want it, the 2D step, which leaves the manager idle at phase 0.
TEST_F(Passes, DebugPhasesReachTheHooks) {
  struct Hooks : Vek::IDebugHooks {
    void Update(std::int64_t ticks) override { log.push_back("update " + std::to_string(ticks)); }
    void EndOfFrame() override { log.push_back("end"); }
    bool Wants3D() const override { return wants3D; }
    void Draw3D() override { log.push_back("3d"); }
    void Draw2D() override { log.push_back("2d"); }
    Vek::IBoundsDrawer* GetBoundsDrawer() override {
      log.push_back("drawer");
      return nullptr;
    }
    bool ForcesBounds() const override { return false; }
    bool wants3D = false;
    std::vector<std::string> log;
  } hooks;
  const struct {
    const char* name;
    bool installed;
    bool wants3D;
    std::vector<std::string> log;
  } cases[] = {
      {"no hooks", false, false, {}},
      {"bounds off", true, false, {"end", "update 5000", "2d"}},
      {"bounds on", true, true, {"end", "update 5000", "3d", "drawer", "2d"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hooks.log.clear();
    hooks.wants3D = c.wants3D;
    manager.SetDebugHooks(c.installed ? &hooks : nullptr);
    Frame(5000);
    manager.FinishExResources();
    EXPECT_EQ(manager.GetPhase(), Vek::Phase::kFinishExResources + 1);
    manager.DrawDebug3D();
    EXPECT_EQ(manager.GetPhase(), Vek::Phase::kDrawDebug3D + 1);
    manager.DrawDebug2D();
    EXPECT_EQ(manager.GetPhase(), Vek::Phase::kIdle);
    EXPECT_TRUE(manager.IsIdle());
    EXPECT_EQ(hooks.log, c.log);
  }
  manager.SetDebugHooks(nullptr);
}

// The context's sprite advances by each frame's ticks in the late update,
// while it is the context's sprite.
TEST_F(Passes, TheContextsSpriteAdvancesInTheLateUpdate) {
  struct Sprite : Vek::IContextSprite {
    void AdvanceClock(std::int32_t frames) override { steps.push_back(frames); }
    std::vector<std::int32_t> steps;
  } sprite;
  EXPECT_EQ(context->GetSprite(), nullptr);
  context->SetSprite(&sprite);
  EXPECT_EQ(context->GetSprite(), &sprite);
  Frame(5000);
  Frame(2500);
  context->SetSprite(nullptr);
  Frame(5000);
  EXPECT_EQ(sprite.steps, (std::vector<std::int32_t>{5000, 2500}));
}

TEST_F(Passes, DelayedStartsTable) {
  struct Case {
    const char* name;
    std::int64_t frame;
    std::int64_t startElapsed;  // set when the delay runs out
    std::int64_t afterPass;     // after that frame's running pass
  };
  const Case cases[] = {{"5000-tick frames", 5000, -5000, 0}, {"6000-tick frames", 6000, -4000, 2000}};
  for (const Case& c : cases) {
    auto* p = new Probe(*context, context->GetRootEffect());
    p->Register();
    p->Play();
    p->delayFrames = 10000;
    std::int64_t seenAtStart = 1;
    p->onUpdate = [&] {
      if (p->steps.size() == 1) seenAtStart = p->elapsed - p->steps[0];
    };
    Frame(c.frame);
    EXPECT_EQ(p->updates.load(), 0) << c.name;
    Frame(c.frame);
    EXPECT_EQ(seenAtStart, c.startElapsed) << c.name;
    EXPECT_EQ(p->elapsed, c.afterPass) << c.name;
    delete p;
  }
}

TEST_F(Passes, PrerollStepsAtMostOneFrame) {
  Probe* p = Add();
  Frame(5000);
  p->steps.clear();
  p->remainingFrames = 12000;
  std::int64_t ticks = 5000;
  manager.UpdateRoot(ticks);
  p->steps.clear();
  manager.ConstructDraw();
  EXPECT_EQ(p->steps, (std::vector<std::int64_t>{5000, 5000, 2000}));
  EXPECT_EQ(p->remainingFrames, 0);
  EXPECT_EQ(p->State() & State::kFastForwarding, 0u);
  manager.Settle();
}

TEST_F(Passes, EndedEffectsAreTakenOutDuringThePass) {
  Probe* a = Add();
  Probe* b = Add();
  Probe* c = Add();
  // a's update takes c out before c is reached: c is not advanced.
  a->onUpdate = [&] { context->TakeOut(c, true); };
  b->endAfter = 0;
  Frame(5000);
  EXPECT_EQ(a->updates.load(), 1);
  EXPECT_EQ(b->updates.load(), 1);
  EXPECT_EQ(c->updates.load(), 0);
  EXPECT_FALSE(context->IsInList(2, b));
  EXPECT_TRUE(context->IsInList(1, b));
  EXPECT_FALSE(context->MoveToWaiting(b, true));  // already waiting
  Frame(5000);
  EXPECT_EQ(b->updates.load(), 1);
}

TEST_F(Passes, SettleSkipsAnEffectAListenerDestroys) {
  Probe* a = Add();
  Probe* b = Add();
  Probe* c = Add();
  Frame(5000);
  a->SetState(State::kEnded);
  b->SetState(State::kEnded);
  a->onEnded = [&] { delete b; };
  manager.Settle();
  EXPECT_EQ(a->ended, 1);
  EXPECT_EQ(context->GetListLength(0), 3u);  // root, a, c
  EXPECT_TRUE(context->IsInList(0, c));
  // Killed effects are deleted at the end of the frame.
  c->Kill();
  manager.Settle();
  EXPECT_EQ(context->GetListLength(0), 2u);
}

TEST_F(Passes, EffectWideActionsAndCounts) {
  Probe* a = Add();
  Probe* b = Add();
  Probe* c = Add();
  b->SetState(State::kNotCounted);
  std::int32_t phaseSeen = -1;
  bool idleSeen = true;
  a->onUpdate = [&] {
    phaseSeen = manager.GetPhase();
    idleSeen = manager.IsIdle();
  };
  Frame(5000);
  EXPECT_EQ(phaseSeen, Vek::Phase::kUpdateRoot);
  EXPECT_FALSE(idleSeen);
  context->RecountLiveEffects();
  EXPECT_EQ(context->GetLiveEffectCount(), 2u);
  BaseUpdatableEffect* out[4] = {};
  // Each new child of the root follows the root directly: newest first.
  EXPECT_EQ(context->GetEffects(out, 4, 0), 2u);
  EXPECT_EQ(out[0], c);
  EXPECT_EQ(out[1], a);
  EXPECT_EQ(context->GetEffects(out, 1, 1), 1u);
  EXPECT_EQ(out[0], a);
  EXPECT_EQ(context->GetEffects(out, 4, 5), 0u);
  context->StopAllEffects();
  EXPECT_EQ(context->GetListLength(0), 1u);
  EXPECT_EQ(a->State() & State::kAlive, 0u);
  EXPECT_FALSE(context->IsInList(2, c));
  delete a;
  delete b;
  delete c;
  Probe* d = Add();
  (void)d;
  context->DestroyAllEffects();
  EXPECT_EQ(context->GetListLength(0), 1u);
  EXPECT_EQ(context->GetListLength(1) + context->GetListLength(2), 1u);  // the root
}

// Frame statistics: each phase times itself in its slot while the switch is
// on, the watched effect's share is kept per slot, and every frame's start
// tells the listeners and clears the frame's times.
struct StatisticsSwitch {
  explicit StatisticsSwitch(bool on) { Vek::FrameStatistics::SetEnabled(on); }
  ~StatisticsSwitch() { Vek::FrameStatistics::SetEnabled(false); }
};

void SpinMicroseconds(std::uint64_t microseconds) {
  const std::uint64_t start = Vek::FrameStatistics::Now();
  while (Vek::FrameStatistics::Now() - start < microseconds) {
  }
}

struct StatisticsListener : Vek::FrameStatistics::IListener {
  void OnFrameStatisticsReset(bool enabled) override { heard.push_back(enabled); }
  std::vector<bool> heard;
};

TEST_F(Passes, FrameStatisticsTimeThePhasesAndTheWatchedEffect) {
  constexpr std::uint64_t kSpin = 2000;
  Vek::FrameStatistics& statistics = manager.GetFrameStatistics();
  StatisticsListener listener;
  statistics.AddListener(&listener);
  statistics.AddListener(&listener);  // kept once
  Probe* watched = Add();
  Probe* other = Add();
  watched->onUpdate = [] { SpinMicroseconds(kSpin); };
  other->onUpdate = [] { SpinMicroseconds(kSpin); };
  statistics.Watch(static_cast<BaseUpdatableEffect*>(watched));
  ASSERT_NE(Vek::FrameStatistics::Now(), 0u);

  {
    // Off: nothing is timed, the listeners still hear of the frame.
    const StatisticsSwitch off(false);
    Frame(5000);
    for (std::int32_t slot = 0; slot < Vek::FrameStatistics::kSlotCount; ++slot) {
      EXPECT_EQ(statistics.GetDuration(slot), 0u) << slot;
      EXPECT_EQ(statistics.GetWatchedTime(slot), 0u) << slot;
    }
    EXPECT_EQ(listener.heard, (std::vector<bool>{false}));
  }
  {
    const StatisticsSwitch on(true);
    Frame(5000);
    EXPECT_EQ(listener.heard, (std::vector<bool>{false, true}));
    // Both effects spin in the root update; only the watched one's time is
    // its share, which lies inside the slot's time with the other's spin.
    const std::uint64_t root = statistics.GetDuration(Vek::FrameStatistics::kRootUpdate);
    const std::uint64_t share = statistics.GetWatchedTime(Vek::FrameStatistics::kRootUpdate);
    EXPECT_GE(share, kSpin);
    EXPECT_LE(share + kSpin, root);
    std::uint64_t later = 0;
    for (std::int32_t slot = 1; slot < Vek::FrameStatistics::kSlotCount; ++slot) {
      later += statistics.GetDuration(slot);
      // The phases ran in slot order, the draw-data build between draw
      // construction and settle.
      EXPECT_GE(statistics.GetStart(slot), statistics.GetStart(slot - 1)) << slot;
      EXPECT_NE(statistics.GetStart(slot), 0u) << slot;
    }
    EXPECT_EQ(statistics.GetSum(), later);  // the root update is not summed
    EXPECT_EQ(statistics.GetCurrentSlot(), Vek::FrameStatistics::kNoSlot);

    // A frame without updates: the frame's start cleared the share.
    watched->onUpdate = nullptr;
    other->onUpdate = nullptr;
    Frame(5000);
    EXPECT_LT(statistics.GetWatchedTime(Vek::FrameStatistics::kRootUpdate), kSpin);
    EXPECT_EQ(statistics.GetWatched(), static_cast<const void*>(static_cast<BaseUpdatableEffect*>(watched)));
    statistics.Reset();
    EXPECT_EQ(statistics.GetWatched(), nullptr);
    EXPECT_EQ(statistics.GetDuration(Vek::FrameStatistics::kSettle), 0u);
  }
  statistics.RemoveListener(&listener);
  Frame(5000);
  EXPECT_EQ(listener.heard.size(), 3u);
}

// Work cycles over 1, 4 and 16 threads hand every effect to exactly one
// participant in every pass.
TEST(EffectThreads, EveryEffectToExactlyOneParticipant) {
  for (std::uint32_t mask : {0x1u, 0xFu, 0xFFFFu}) {
    Vek::ManagerStartOptions options;
    options.processorMask = mask;
    options.effectThreads = true;
    Vek::Manager manager(&options);
    Vek::Context* context = manager.CreateDefaultContext();
    context->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
    const int expectedThreads = __builtin_popcount(mask);
    EXPECT_EQ(context->GetThreadManager().GetThreadCount(), expectedThreads);
    std::vector<Probe*> probes;
    for (int i = 0; i < 200; ++i) {
      auto* p = new Probe(*context, context->GetRootEffect());
      p->Register();
      p->Play();
      probes.push_back(p);
    }
    for (int frame = 0; frame < 3; ++frame) {
      std::int64_t ticks = 5000;
      manager.UpdateRoot(ticks);
      manager.UpdateGraph();
      manager.UpdateLate();
      manager.ConstructDraw();
      context->BuildDrawData();
      manager.Settle();
    }
    for (Probe* p : probes) {
      EXPECT_EQ(p->updates.load(), 3);
      EXPECT_EQ(p->graph.load(), 3);
      EXPECT_EQ(p->late.load(), 3);
      EXPECT_EQ(p->draws.load(), 3);
      EXPECT_GE(p->workerIndex, 0);
      EXPECT_LT(p->workerIndex, expectedThreads);
    }
  }
}

// Effects that end on threads at different frames are taken out during the
// running pass and killed by their end notice; nothing stays behind.
TEST(EffectThreads, TakeOutsAndKillsDuringThreadedPasses) {
  Vek::ManagerStartOptions options;
  options.processorMask = 0xF;
  options.effectThreads = true;
  Vek::Manager manager(&options);
  Vek::Context* context = manager.CreateDefaultContext();
  context->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
  constexpr int kCount = 64;
  std::vector<int> updates(kCount, 0);
  for (int i = 0; i < kCount; ++i) {
    auto* p = new Probe(*context, context->GetRootEffect());
    p->endAfter = 5000 * (1 + i % 5);
    p->onUpdate = [p, &updates, i] {
      updates[i] = p->updates.load();
      if (p->elapsed >= p->endAfter) p->SetState(State::kEnded);
    };
    p->onEnded = [p] { p->Kill(); };
    p->Register();
    p->Play();
  }
  for (int frame = 0; frame < 8; ++frame) {
    std::int64_t ticks = 5000;
    manager.UpdateRoot(ticks);
    manager.UpdateGraph();
    manager.UpdateLate();
    manager.ConstructDraw();
    context->BuildDrawData();
    manager.Settle();
  }
  // The first pass brings a new effect's clock from -5000 to 0.
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(updates[i], 2 + i % 5) << i;
  EXPECT_EQ(context->GetListLength(0), 1u);  // the root alone
}

TEST(EffectThreads, ModeSwitchAndNames) {
  struct Nothing : Vek::Thread::IWorkTarget {
    std::int32_t RunWork(Vek::Thread::WorkKind, std::int32_t, std::int32_t, std::int64_t) override {
      return 1;
    }
    bool HasWork(Vek::Thread::WorkKind) const override { return true; }
  } target;
  Vek::Thread::ThreadManager threads(target);
  threads.StartThreads(0);
  EXPECT_EQ(threads.GetThreadCount(), 0);  // threaded mode is off by default
  EXPECT_EQ(threads.Run(Vek::Thread::WorkKind::Late, 0), 1);
  threads.SetThreadMode(Vek::Thread::ThreadManager::kThreaded);
  EXPECT_EQ(threads.GetThreadCount(), 1);  // mask 0 counts as bit 0
  for (int index : {0, 2, 3, 4}) {
    threads.SetThreadModeIndex(index);
    EXPECT_EQ(threads.GetThreadCount(), 0) << index;
  }
  threads.SetThreadModeIndex(1);
  EXPECT_EQ(threads.GetThreadCount(), 1);
  char name[32];
  Vek::Thread::ThreadManager::FormatThreadName(name, "", 3);
  EXPECT_STREQ(name, "Vfx-Vek-Thread.3");
  Vek::Thread::ThreadManager::FormatThreadName(name, "0123456789012345678901234567890123456789", 0);
  EXPECT_EQ(std::strlen(name), 31u);
}

// A work cycle runs the pass body once on every effect thread, each with its
// own index and the thread count; the caller waits for all of them and gets
// the sum of their results. Threads are named after their index and keep
// their last result per kind until their states are reset.
TEST(EffectThreads, WorkCyclesRunOnceOnEveryEffectThread) {
  struct Recorder : Vek::Thread::IWorkTarget {
    std::int32_t RunWork(Vek::Thread::WorkKind, std::int32_t thread, std::int32_t participants,
                         std::int64_t value) override {
      std::lock_guard lock(mutex);
      seen.push_back(thread);
      counts.push_back(participants);
      values.push_back(value);
      return thread + 1;
    }
    bool HasWork(Vek::Thread::WorkKind kind) const override { return kind != Vek::Thread::WorkKind::Graph; }
    std::mutex mutex;
    std::vector<std::int32_t> seen, counts;
    std::vector<std::int64_t> values;
  };
  const struct {
    const char* name;
    std::uint32_t mask;
    std::int32_t threads;
  } cases[] = {{"one", 0x1u, 1}, {"four", 0xF0u, 4}, {"sixteen of twenty", 0xFFFFFu, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder target;
    Vek::Thread::ThreadManager threads(target);
    threads.SetThreadMode(Vek::Thread::ThreadManager::kThreaded);
    threads.SetEffectThreadParameters(2, 0x20000);
    threads.StartThreads(c.mask);
    ASSERT_EQ(threads.GetThreadCount(), c.threads);
    EXPECT_EQ(threads.GetSyncInUse(), Vek::Thread::ThreadManager::kSyncInUse);
    for (std::int32_t i = 0; i < c.threads; ++i) {
      const Vek::Thread::EffectThread* t = threads.GetThread(i);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->GetName(), "vfx-vek-effect-thread-" + std::to_string(i));
      EXPECT_EQ(t->GetStackSize(), 0x20000);
      EXPECT_EQ(t->GetPriority(), 2);
    }
    EXPECT_EQ(threads.GetThread(c.threads), nullptr);
    std::int32_t expectedSum = 0;
    for (std::int32_t i = 0; i < c.threads; ++i) expectedSum += i + 1;
    for (int cycle = 0; cycle < 3; ++cycle) {
      EXPECT_EQ(threads.Run(Vek::Thread::WorkKind::Late, 77), expectedSum);
      EXPECT_EQ(threads.Run(Vek::Thread::WorkKind::DrawData, 77), expectedSum);
    }
    // An empty list starts no cycle; waiting then returns at once.
    threads.StartWork(Vek::Thread::WorkKind::Graph, 1);
    threads.WaitWork();
    std::vector<std::int32_t> order = target.seen;
    std::sort(order.begin(), order.end());
    for (std::int32_t i = 0; i < c.threads; ++i) EXPECT_EQ(std::count(order.begin(), order.end(), i), 6) << i;
    EXPECT_EQ(order.size(), static_cast<std::size_t>(6 * c.threads));
    EXPECT_TRUE(std::all_of(target.counts.begin(), target.counts.end(),
                            [&](std::int32_t n) { return n == c.threads; }));
    // The draw-data pass gets no value.
    EXPECT_EQ(std::count(target.values.begin(), target.values.end(), 77), 3 * c.threads);
    const Vek::Thread::EffectThread* last = threads.GetThread(c.threads - 1);
    EXPECT_EQ(last->GetResult(static_cast<std::int32_t>(Vek::Thread::WorkKind::Late)), c.threads);
    threads.ResetThreadStates();
    EXPECT_EQ(last->GetResult(static_cast<std::int32_t>(Vek::Thread::WorkKind::Late)), 0);
    threads.StopThreads();
    EXPECT_EQ(threads.GetThreadCount(), 0);
    EXPECT_EQ(threads.GetSyncInUse(), 0);
  }
}

// While the manager times the work, each effect thread keeps what its last
// pass of each kind took (the debug aids' thread page); off, every time
// stays 0. The pass body here holds its thread until the steady clock has
// moved on by a known span, so the time kept is at least that span.
TEST(EffectThreads, TimedWorkKeepsEachThreadsLastPassOfEachKind) {
  static constexpr std::int64_t kHeldMicroseconds = 2000;
  struct Holding : Vek::Thread::IWorkTarget {
    std::int32_t RunWork(Vek::Thread::WorkKind kind, std::int32_t, std::int32_t, std::int64_t) override {
      if (kind == Vek::Thread::WorkKind::Late) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kHeldMicroseconds);
        while (std::chrono::steady_clock::now() < until) {
        }
      }
      return 1;
    }
    bool HasWork(Vek::Thread::WorkKind) const override { return true; }
  } target;
  Vek::Thread::ThreadManager threads(target);
  threads.SetThreadMode(Vek::Thread::ThreadManager::kThreaded);
  threads.StartThreads(0x3u);
  ASSERT_EQ(threads.GetThreadCount(), 2);
  const auto late = static_cast<std::int32_t>(Vek::Thread::WorkKind::Late);
  EXPECT_FALSE(threads.IsWorkTiming());
  threads.Run(Vek::Thread::WorkKind::Late, 0);
  for (std::int32_t i = 0; i < 2; ++i) EXPECT_EQ(threads.GetThread(i)->GetWorkTime(late), 0u) << "not timed";
  threads.SetWorkTiming(true);
  threads.Run(Vek::Thread::WorkKind::Late, 0);
  for (std::int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Vek::Thread::EffectThread* t = threads.GetThread(i);
    EXPECT_GE(t->GetWorkTime(late), static_cast<std::uint32_t>(kHeldMicroseconds));
    EXPECT_EQ(t->GetWorkTime(-1), 0u);
    EXPECT_EQ(t->GetWorkTime(Vek::Thread::EffectThread::kKindCount), 0u);
  }
  threads.ResetThreadStates();
  EXPECT_EQ(threads.GetThread(0)->GetWorkTime(late), 0u);
  threads.StopThreads();
}

// ---- default context ----

TEST(DefaultContext, GeneratorSeededFromTheOptionAndClearedWithTheContext) {
  std::vector<std::uint32_t> draws[2];
  for (auto& run : draws) {
    Vek::ManagerStartOptions options;
    options.randomSeed = 1234;
    Vek::Manager manager(&options);
    manager.CreateDefaultContext();
    ASSERT_NE(Vek::GetRandomGenerator(), nullptr);
    for (int i = 0; i < 4; ++i) run.push_back(Vek::GetRandomGenerator()->GenerateUInt32());
  }
  EXPECT_EQ(draws[0], draws[1]);
  EXPECT_EQ(Vek::GetRandomGenerator(), nullptr);
  Vek::CreateRandomGenerator(1);
  Vek::ReleaseRandomGenerator();
  EXPECT_EQ(Vek::GetRandomGenerator(), nullptr);
}

TEST(Manager, OptionsGroupsAndBuffer) {
  Vek::ManagerStartOptions options;
  options.groupMask = Vek::ManagerStartOptions::kBufferGroup;
  options.processorMask = 3;
  options.temporaryBufferSize = 0x10000;
  Vek::Manager manager(&options);
  EXPECT_EQ(manager.GetOptions().processorMask, 0xFFFFFFFFu);
  EXPECT_EQ(manager.GetTemporalBufferSize(), 0x20000u);
  EXPECT_EQ(Vek::GetManager(), &manager);
  Vek::Context* first = manager.CreateDefaultContext();
  EXPECT_EQ(manager.CreateDefaultContext(), first);
}

}  // namespace
