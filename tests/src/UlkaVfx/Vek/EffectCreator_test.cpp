#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "src/UlkaVfx/Vek/EffectCreator.h"
#include "src/UlkaVfx/Vek/ILeafTableNode.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "tests/src/UlkaVfx/Vek/EffectDoubles.h"

namespace CorvaneTestDoubles = YORB::Ulka::Engine::UlkaVfx::Vek::CorvaneTestDoubles;

namespace {

namespace UV = YORB::Ulka::Engine::UlkaVfx::Vek;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;
namespace VI = YORB::Ulka::Engine::Vfx::IVfxObject;

// A table node that makes a NeutralEffect for item ids below its count and
// remembers who asked.
class TableDouble : public UV::ILeafTableNode {
 public:
  TableDouble(bool instances, std::int32_t items) : instances_(instances), items_(items) {}
  bool IsLeafInstanceTable() const override { return instances_; }
  ISO::IEffect* CreateEffect(std::int32_t itemId, VI::IEffectResolver* resolver) override {
    asked.push_back(itemId);
    resolvers.push_back(resolver);
    if (itemId < 0 || itemId >= items_) return nullptr;
    made.push_back(std::make_unique<CorvaneTestDoubles::NeutralEffect>());
    return made.back().get();
  }
  bool CollectLeafTableIds(std::int32_t itemId, std::uint8_t (*ids)[16], std::int32_t capacity,
                           std::int32_t* found) override {
    if (itemId != 0) return false;
    if (capacity > 0) std::memcpy(ids[0], "fire", 5);
    *found = 1;
    return true;
  }
  std::vector<std::int32_t> asked;
  std::vector<VI::IEffectResolver*> resolvers;
  std::vector<std::unique_ptr<CorvaneTestDoubles::NeutralEffect>> made;

 private:
  bool instances_;
  std::int32_t items_;
};

UV::EffectCreator* NewCreator() {
  return new (YORB::Ulka::Engine::Vfx::Common::Memory::kVfxCategoryFrameworkVfx) UV::EffectCreator();
}

TEST(EffectCreator, UnboundMakesNothing) {
  UV::EffectCreator* creator = NewCreator();
  EXPECT_EQ(creator->CreateEffect(0), nullptr);
  std::uint8_t ids[2][16];
  std::int32_t found = -1;
  EXPECT_FALSE(creator->CollectLeafTableIds(0, ids, 2, &found));
  delete creator;
}

TEST(EffectCreator, ALeafTableMakesEffectsWithTheCreatorAsResolver) {
  TableDouble leaves(false, 2);
  UV::EffectCreator* creator = NewCreator();
  creator->Initialize(&leaves);
  EXPECT_EQ(creator->GetLeafNode(), &leaves);
  EXPECT_EQ(creator->GetLeafinsNode(), nullptr);
  ISO::IEffect* effect = creator->CreateEffect(1);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(creator->CreateEffect(5), nullptr);
  EXPECT_EQ(leaves.asked, (std::vector<std::int32_t>{1, 5}));
  EXPECT_EQ(leaves.resolvers[0], static_cast<VI::IEffectResolver*>(creator));
  // Leaf tables list no leaf-table ids.
  std::uint8_t ids[2][16];
  std::int32_t found = -1;
  EXPECT_FALSE(creator->CollectLeafTableIds(0, ids, 2, &found));
  delete creator;
}

TEST(EffectCreator, ALeafInstanceTableIsTheOnlyOneAsked) {
  TableDouble leaves(false, 2);
  TableDouble instances(true, 2);
  UV::EffectCreator* creator = NewCreator();
  creator->Initialize(&leaves);
  creator->Initialize(&instances);  // rebinding clears the leaf table
  EXPECT_EQ(creator->GetLeafNode(), nullptr);
  EXPECT_NE(creator->CreateEffect(0), nullptr);
  EXPECT_TRUE(leaves.asked.empty());
  EXPECT_EQ(instances.asked.size(), 1u);
  std::uint8_t ids[2][16];
  std::int32_t found = 0;
  EXPECT_TRUE(creator->CollectLeafTableIds(0, ids, 2, &found));
  EXPECT_EQ(found, 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(ids[0]), "fire");
  delete creator;
}

TEST(EffectCreator, ResolverAnswers) {
  UV::EffectCreator* creator = NewCreator();
  const std::uint8_t reference[4] = {1, 2, 3, 4};
  EXPECT_EQ(creator->ResolveAttachment(reference, 0), 0u);
  EXPECT_EQ(creator->GetEffectMemoryCategory(), 97);
  EXPECT_EQ(creator->ResolverQuery3(), nullptr);
  EXPECT_EQ(creator->ResolverQuery4(), 128);
  EXPECT_FALSE(creator->ResolverQuery5());
  EXPECT_EQ(creator->ResolverQuery6(1, 2), 0);
  EXPECT_FALSE(creator->ResolverQuery7());
  EXPECT_FALSE(creator->ResolverQuery8());
  delete static_cast<VI::IEffectResolver*>(creator);
}

}  // namespace
