#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/DataLeaf.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "src/Vfx/VekControl/Controls/LeafModules.h"
#include "tools/EffectData/EffectRecordWriter.h"

namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace Data = Vek::Data;
namespace Controls = YORB::Ulka::Engine::Vfx::VekControl::Controls;
namespace Tool = Corvane::Tools::EffectData;

struct Leaves : ::testing::Test {
  Leaves() {
    context = manager.CreateDefaultContext();
    context->SetControlModuleTable(Controls::EngineControlModuleTable());
    Tool::EffectDescription d = Tool::SampleEffect();
    d.boxMin = {-1.0f, -2.0f, -3.0f, 1.0f};
    d.boxMax = {1.0f, 2.0f, 3.0f, 1.0f};
    image = Tool::WriteInstanceRecord(d);
    definition = context->CreateEffectData(image.data(), image.size(), nullptr);
  }
  Vek::Manager manager;
  Vek::Context* context = nullptr;
  std::vector<std::uint8_t> image;
  std::unique_ptr<Data::Effect> definition;
};

TEST_F(Leaves, WithoutDescriptionTheThreeDefaultControls) {
  ASSERT_NE(definition, nullptr);
  auto leaf = Data::Leaf::Create(*context, *definition, nullptr, nullptr);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->GetControlCount(), 3);
  EXPECT_EQ(leaf->GetActorIdCount(), 0);
  EXPECT_EQ(leaf->GetActorId(0), nullptr);
  EXPECT_EQ(leaf->FindActorId(1), -1);
  std::vector<Data::LeafParameter> parameters;
  leaf->GetParameters(parameters);
  ASSERT_EQ(parameters.size(), 3u);
  EXPECT_EQ(parameters[0].id, -3);
  EXPECT_EQ(parameters[1].id, -1);
  EXPECT_EQ(parameters[2].id, -2);
  // The default matrix is neutral; the colour leaf answers -1.0 twice.
  float box[2][4];
  float a = 5.0f, b = 5.0f;
  EXPECT_TRUE(leaf->GetPlacement(box, a, b));
  EXPECT_FLOAT_EQ(box[0][1], -2.0f);
  EXPECT_FLOAT_EQ(box[1][2], 3.0f);
  EXPECT_EQ(a, -1.0f);
  EXPECT_EQ(b, -1.0f);
}

// Leaves and leaf instances hand out their definition's life length as
// their source information; a refresh reads it again.
TEST_F(Leaves, SourceInformationIsTheDefinitionsLifeLength) {
  const struct {
    const char* name;
    std::uint32_t life;
    std::int32_t expected;
  } cases[] = {
      {"ten seconds", 3000000, 3000000},
      {"never ends by life", Data::kLifeNever, 0x7FFFFFFF},
      {"no life", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tool::EffectDescription d = Tool::SampleEffect();
    d.lifeLength = c.life;
    const std::vector<std::uint8_t> bytes = Tool::WriteInstanceRecord(d);
    auto data = context->CreateEffectData(bytes.data(), bytes.size(), nullptr);
    ASSERT_NE(data, nullptr);
    auto leaf = Data::Leaf::Create(*context, *data, nullptr, nullptr);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetSourceInfo(), c.expected);
    Data::LeafDescription description;
    std::vector<Data::LeafParameter> parameters;
    leaf->GetParameters(parameters);
    for (const Data::LeafParameter& p : parameters)
      description.controls.push_back({p.module->classPath, p.id, p.value});
    auto instance = Data::Leafins::Create(*leaf, description, nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetSourceInfo(), c.expected);
    data->lifeLength = 12345;
    EXPECT_EQ(leaf->GetSourceInfo(), c.expected);
    leaf->RefreshSourceValue();
    instance->RefreshSourceValue();
    EXPECT_EQ(leaf->GetSourceInfo(), 12345);
    EXPECT_EQ(instance->GetSourceInfo(), 12345);
  }
}

// A leaf's memory counts its id tables: a 4-byte header and 8 bytes per id,
// none for a list without ids (a leaf instance with its parent's controls
// builds no leaf unit of its own).
TEST_F(Leaves, IdTablesCountInTheLeafsMemory) {
  ASSERT_NE(definition, nullptr);
  auto leaf = Data::Leaf::Create(*context, *definition, nullptr, nullptr);
  ASSERT_NE(leaf, nullptr);
  std::vector<Data::LeafParameter> parameters;
  leaf->GetParameters(parameters);
  const struct {
    const char* name;
    std::vector<std::vector<std::uint8_t>> actors, targets;
    std::int32_t memory;
  } cases[] = {
      {"no ids", {}, {}, 4},
      {"two actors", {{'A'}, {'B', 'C'}}, {}, 4 + 4 + 2 * 8},
      {"two actors and a target", {{'A'}, {'B', 'C'}}, {{'T'}}, 4 + 4 + 2 * 8 + 4 + 8},
  };
  for (const auto& c : cases) {
    Data::LeafDescription description;
    for (const Data::LeafParameter& p : parameters)
      description.controls.push_back({p.module->classPath, p.id, p.value});
    description.actorIds = c.actors;
    description.targetIds = c.targets;
    auto instance = Data::Leafins::Create(*leaf, description, nullptr);
    ASSERT_NE(instance, nullptr) << c.name;
    EXPECT_EQ(instance->GetMemorySize(), c.memory) << c.name;
    EXPECT_EQ(instance->GetActorIdHeader() == nullptr, c.actors.empty()) << c.name;
    EXPECT_EQ(instance->GetTargetIdCount(), static_cast<std::int32_t>(c.targets.size())) << c.name;
  }
}

// A leaf borrows its description's id bytes: when the owner moves the
// description (a copy in a new place, the old one freed), the borrowed ids
// follow the displacement; reading the old place would be a use after free.
TEST_F(Leaves, BorrowedIdsFollowAMovedDescription) {
  ASSERT_NE(definition, nullptr);
  auto leaf = Data::Leaf::Create(*context, *definition, nullptr, nullptr);
  ASSERT_NE(leaf, nullptr);
  const struct {
    const char* name;
    std::vector<std::uint8_t> actor, target;  // one id at most, so one block moves
  } cases[] = {
      {"an actor id", {'A', '1', 'x', 'y'}, {}},
      {"a target id", {}, {'T', '9'}},
      {"no ids", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto original = std::make_unique<Data::LeafDescription>();
    if (!c.actor.empty()) original->actorIds.push_back(c.actor);
    if (!c.target.empty()) original->targetIds.push_back(c.target);
    auto instance = Data::Leafins::Create(*leaf, *original, nullptr);
    ASSERT_NE(instance, nullptr);
    const Data::LeafDescription moved = *original;
    const std::vector<std::uint8_t>* from = !c.actor.empty()    ? &original->actorIds[0]
                                            : !c.target.empty() ? &original->targetIds[0]
                                                                : nullptr;
    const std::vector<std::uint8_t>* to = !c.actor.empty()    ? &moved.actorIds[0]
                                          : !c.target.empty() ? &moved.targetIds[0]
                                                              : nullptr;
    const std::ptrdiff_t delta = from != nullptr ? reinterpret_cast<std::intptr_t>(to->data()) -
                                                       reinterpret_cast<std::intptr_t>(from->data())
                                                 : 64;
    original.reset();
    instance->Relocate(delta);
    if (!c.actor.empty()) {
      ASSERT_NE(instance->GetActorIds(), nullptr);
      EXPECT_EQ(instance->GetActorIds()->GetId(0), moved.actorIds[0].data());
      EXPECT_EQ(instance->GetActorIds()->FindBytes(c.actor.data(), c.actor.size()), 0);
    }
    if (!c.target.empty()) {
      ASSERT_NE(instance->GetTargetIds(), nullptr);
      EXPECT_EQ(instance->GetTargetIds()->GetId(0), moved.targetIds[0].data());
      EXPECT_EQ(instance->GetTargetIds()->FindBytes(c.target.data(), c.target.size()), 0);
    }
    if (c.actor.empty()) EXPECT_EQ(instance->GetActorIds(), nullptr);
  }
}

// Leaves and leaf instances go through the engine's leaf interface, whose
// one operation is their destruction (checked by the address sanitizer).
TEST_F(Leaves, DestroyedThroughTheEnginesLeafInterface) {
  static_assert(std::is_base_of_v<YORB::Ulka::Engine::Vfx::IVfxObject::ILeaf, Data::Leafins>);
  static_assert(std::is_base_of_v<Data::ILeaf, Data::Leaf>);
  ASSERT_NE(definition, nullptr);
  auto leaf = Data::Leaf::Create(*context, *definition, nullptr, nullptr);
  ASSERT_NE(leaf, nullptr);
  Data::LeafDescription description;
  std::vector<Data::LeafParameter> parameters;
  leaf->GetParameters(parameters);
  for (const Data::LeafParameter& p : parameters)
    description.controls.push_back({p.module->classPath, p.id, p.value});
  description.actorIds = {{'A', '1'}};
  std::unique_ptr<YORB::Ulka::Engine::Vfx::IVfxObject::ILeaf> instance(
      Data::Leafins::Create(*leaf, description, nullptr).release());
  ASSERT_NE(instance, nullptr);
  instance.reset();
  std::unique_ptr<YORB::Ulka::Engine::Vfx::IVfxObject::ILeaf> plain(leaf.release());
  plain.reset();
}

// The control list by class path, the id headers, and the placement of a
// usable leaf only (a leaf instance's only over data with units).
TEST_F(Leaves, ControlPathsHeadersAndPlacementIfUsable) {
  ASSERT_NE(definition, nullptr);
  auto leaf = Data::Leaf::Create(*context, *definition, nullptr, nullptr);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->GetControlTotal(), 3);
  for (std::int32_t i = 0; i < leaf->GetControlTotal(); ++i) {
    ASSERT_NE(leaf->GetControlPath(i), nullptr);
    EXPECT_STREQ(leaf->GetControlPath(i), leaf->GetControl(i)->classPath);
  }
  EXPECT_EQ(leaf->GetControlPath(-1), nullptr);
  EXPECT_EQ(leaf->GetControlPath(3), nullptr);
  // An instance with the same three controls and an actor id.
  Data::LeafDescription description;
  std::vector<Data::LeafParameter> parameters;
  leaf->GetParameters(parameters);
  for (const Data::LeafParameter& p : parameters)
    description.controls.push_back({p.module->classPath, p.id, p.value});
  description.actorIds = {{'A', '1'}};
  auto instance = Data::Leafins::Create(*leaf, description, nullptr);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(leaf->GetActorIdHeader(), nullptr);
  ASSERT_NE(instance->GetActorIdHeader(), nullptr);
  EXPECT_EQ(instance->GetActorIdHeader(), instance->GetActorIds());
  EXPECT_EQ(instance->GetTargetIdHeader(), nullptr);

  float box[2][4] = {};
  float a = 5.0f, b = 5.0f;
  EXPECT_TRUE(leaf->PlacementIfUsable(box, a, b));
  EXPECT_FLOAT_EQ(box[1][2], 3.0f);
  box[1][2] = 42.0f;
  a = b = 5.0f;
  leaf->SetUsable(false);
  EXPECT_FALSE(leaf->PlacementIfUsable(box, a, b));
  EXPECT_FLOAT_EQ(box[1][2], 42.0f);  // nothing written
  EXPECT_EQ(a, 5.0f);
  leaf->SetUsable(true);

  EXPECT_TRUE(instance->PlacementIfUsable(box, a, b));
  // Over fallback data (no units) an instance has no placement.
  auto fallback = context->CreateFallbackEffectData(image.data(), image.size());
  ASSERT_NE(fallback, nullptr);
  auto plain = Data::Leaf::Create(*context, *fallback, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  auto overFallback = Data::Leafins::Create(*plain, description, nullptr);
  ASSERT_NE(overFallback, nullptr);
  EXPECT_TRUE(plain->PlacementIfUsable(box, a, b));
  EXPECT_FALSE(overFallback->PlacementIfUsable(box, a, b));
}

TEST_F(Leaves, EqualParametersShareOneLeafUnitUntilTheLastRelease) {
  ASSERT_NE(definition, nullptr);
  Controls::MatrixParts moved{};
  moved.scale = {1.0f, 1.0f, 1.0f, 0.0f};
  moved.translation = {10.0f, 0.0f, 0.0f, 1.0f};
  Data::LeafDescription description;
  description.controls = {{Controls::kMatrixLeafPath, -1, reinterpret_cast<std::intptr_t>(&moved)},
                          {Controls::kLeafLifePath, -3, 0}};
  auto first = Data::Leaf::Create(*context, *definition, &description, nullptr);
  auto second = Data::Leaf::Create(*context, *definition, &description, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetLeafUnit(), second->GetLeafUnit());
  EXPECT_EQ(definition->GetLeafRootCount(), 1u);
  // Reserved ids first, in the order -3, -1.
  std::vector<Data::LeafParameter> parameters;
  first->GetParameters(parameters);
  EXPECT_EQ(parameters[0].id, -3);
  float box[2][4];
  float a = 0.0f, b = 0.0f;
  EXPECT_TRUE(first->GetPlacement(box, a, b));
  EXPECT_FLOAT_EQ(box[0][0], 9.0f);
  EXPECT_FLOAT_EQ(box[1][0], 11.0f);
  EXPECT_EQ(a, 0.0f);  // no colour control
  first.reset();
  EXPECT_EQ(definition->GetLeafRootCount(), 1u);
  second.reset();
  EXPECT_EQ(definition->GetLeafRootCount(), 0u);
}

TEST_F(Leaves, UnknownModulesAreRefusedWithTheirPath) {
  ASSERT_NE(definition, nullptr);
  Data::LeafDescription description;
  description.controls = {{"YORB/No/Such", 1, 0}};
  std::string error;
  EXPECT_EQ(Data::Leaf::Create(*context, *definition, &description, &error), nullptr);
  EXPECT_NE(error.find("YORB/No/Such"), std::string::npos);
}

TEST_F(Leaves, ActorIdsAndTheirResolution) {
  ASSERT_NE(definition, nullptr);
  const std::vector<Data::LeafControlDescription> controls = {{Controls::kLeafLifePath, -3, 0},
                                                              {Controls::kMatrixLeafPath, -1, 0},
                                                              {Controls::kColorRGBALeafPath, -2, 0}};
  Data::LeafDescription parentIds;
  parentIds.controls = controls;
  parentIds.actorIds = {{1, 2, 3, 4}, {}, {1, 2, 3, 4, 5}};
  auto parent = Data::Leaf::Create(*context, *definition, &parentIds, nullptr);
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->GetActorIdCount(), 3);
  EXPECT_EQ(parent->GetActorId(1), nullptr);
  const std::uint8_t five[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(parent->FindActorIdBytes(five, 5), 2);  // only entries of that length
  EXPECT_EQ(parent->FindActorIdBytes(five, 4), 0);
  EXPECT_EQ(parent->FindActorId(0x04030201u), 0);
  // A leaf instance with the parent's controls shares its leaf unit.
  Data::LeafDescription own;
  own.controls = {{Controls::kLeafLifePath, -3, 0},
                  {Controls::kMatrixLeafPath, -1, 0},
                  {Controls::kColorRGBALeafPath, -2, 0}};
  own.actorIds = {{}, {9, 9, 9, 9}};
  auto instance = Data::Leafins::Create(*parent, own, nullptr);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->GetDefinition(), definition.get());
  EXPECT_EQ(instance->GetLeafUnit(), parent->GetLeafUnit());
  EXPECT_TRUE(instance->IsUsable());
  parent->SetUsable(false);
  EXPECT_FALSE(instance->IsUsable());
  EXPECT_TRUE(instance->IsUsableSelf());
  // Slot 1 has an id; slot 0 has none: the parent's actor 2 is copied in
  // once, and found again by its tag.
  EXPECT_EQ(instance->ResolveActorId(*parent, 2, 1), 1);
  const std::int32_t added = instance->ResolveActorId(*parent, 2, 0);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(instance->GetActorIdCount(), 3);
  EXPECT_EQ(instance->FindActorIdBytes(five, 5), 2);
  EXPECT_EQ(instance->ResolveActorId(*parent, 2, 0), 2);
  EXPECT_EQ(instance->GetActorIdCount(), 3);
  // The parent's actor 1 has no id: the slot stays.
  EXPECT_EQ(instance->ResolveActorId(*parent, 1, 0), 0);
  // No target table: 0.
  EXPECT_EQ(instance->ResolveTargetId(*parent, 0, 4), 0);
}

}  // namespace
