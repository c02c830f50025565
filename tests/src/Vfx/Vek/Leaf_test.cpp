#include <gtest/gtest.h>

#include <vector>

#include "src/Vfx/Vek/Leaf.h"

namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
using Effect = YORB::Ulka::Engine::Common::ISceneObject::IEffect;

// A table that answers a distinct fake effect per item (null for odd ids)
// and records the resolver it was given.
class Table : public Vek::ILeafEffectTable {
 public:
  explicit Table(std::uintptr_t base) : base_(base) {}
  Effect* CreateEffect(std::int32_t itemId,
                       YORB::Ulka::Engine::Vfx::IVfxObject::IEffectResolver* resolver) override {
    resolver_ = resolver;
    ++calls;
    return itemId % 2 != 0 ? nullptr
                           : reinterpret_cast<Effect*>(base_ + 16 * static_cast<std::uintptr_t>(itemId));
  }
  bool CollectLeafTableIds(std::int32_t itemId, std::vector<std::int32_t>& ids) override {
    ids.push_back(itemId + 100);
    return true;
  }
  YORB::Ulka::Engine::Vfx::IVfxObject::IEffectResolver* resolver_ = nullptr;
  int calls = 0;

 private:
  std::uintptr_t base_;
};

class TestLeaf : public Vek::Leaf {
 public:
  using Leaf::SetLeafinsTable;
  using Leaf::SetLeafTable;
  std::int32_t GetEffectMemoryCategory() const override { return 0; }
};

TEST(Leaf, TablesDecideWhereEffectsComeFrom) {
  TestLeaf leaf;
  EXPECT_EQ(leaf.CreateEffectFromTables(2), nullptr);
  std::vector<std::int32_t> ids;
  EXPECT_FALSE(leaf.CollectLeafTableIds(1, ids));
  Table leafTable(0x1000), leafinsTable(0x8000);
  leaf.SetLeafTable(&leafTable);
  EXPECT_EQ(leaf.CreateEffectFromTables(2), reinterpret_cast<Effect*>(0x1000 + 32));
  EXPECT_EQ(leafTable.resolver_, &leaf);
  EXPECT_FALSE(leaf.CollectLeafTableIds(1, ids));  // only a leaf-instance table collects
  leaf.SetLeafinsTable(&leafinsTable);
  EXPECT_EQ(leaf.CreateEffectFromTables(2), reinterpret_cast<Effect*>(0x8000 + 32));
  EXPECT_EQ(leafTable.calls, 1);
  EXPECT_TRUE(leaf.CollectLeafTableIds(1, ids));
  EXPECT_EQ(ids, std::vector<std::int32_t>{101});
  // Ids that make no effect add nothing.
  const std::int32_t list[] = {0, 1, 2, 3, 4};
  std::vector<Effect*> effects;
  leaf.CreateEffectsForIds(list, 5, effects);
  EXPECT_EQ(effects.size(), 3u);
  leaf.CreateEffectsForIds(list, 0, effects);
  EXPECT_EQ(effects.size(), 3u);
}

}  // namespace
