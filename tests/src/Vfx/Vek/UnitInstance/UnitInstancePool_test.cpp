#include <gtest/gtest.h>

#include "src/Vfx/Vek/UnitInstance/UnitInstancePool.h"

namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance {
namespace {

struct Modules : IControlModuleNumbers {
  std::int32_t ModuleNumber(std::uint32_t classId) const override {
    return static_cast<std::int32_t>(classId % 100);
  }
};

TEST(UnitInstancePool, KeysPadAndDifferByValue) {
  Modules modules;
  const ConfigurationItem a[2] = {{105, 3}, {7, -1}};
  UnitInstancePool::Key key;
  ASSERT_TRUE(UnitInstancePool::BuildKey(modules, a, 2, key));
  EXPECT_EQ(key[0], (5 << 16) | 3);
  EXPECT_EQ(key[1], static_cast<std::int32_t>((7u << 16) | 0xFFFFu));
  for (int i = 2; i < 8; ++i) EXPECT_EQ(key[i], -32768);
  ConfigurationItem nine[9] = {};
  EXPECT_FALSE(UnitInstancePool::BuildKey(modules, nine, 9, key));
}

TEST(UnitInstancePool, FindInsertAndInstances) {
  Modules modules;
  UnitInstancePool pool(1, 32);
  ASSERT_TRUE(pool.HasStorage());
  const auto bucket = pool.CreateList();
  const ConfigurationItem a[1] = {{1, 1}};
  const ConfigurationItem b[1] = {{1, 2}};
  int x = 0, y = 0;
  EXPECT_EQ(pool.Find(0, modules, a, 1), 0u);
  EXPECT_EQ(pool.Insert(0, modules, a, 1, &x), 0u);
  EXPECT_EQ(pool.Find(bucket, modules, a, 1), 0u);
  const std::uint32_t ia = pool.Insert(bucket, modules, a, 1, &x);
  const std::uint32_t ib = pool.Insert(bucket, modules, b, 1, &y);
  EXPECT_EQ(pool.Find(bucket, modules, a, 1), ia);
  EXPECT_EQ(pool.Find(bucket, modules, b, 1), ib);
  EXPECT_EQ(pool.GetInstance(ib), &y);
  EXPECT_EQ(pool.FindInstance(bucket, &y), ib);
  EXPECT_EQ(pool.FindInstance(0, &y), 0u);
  ConfigurationItem nine[9] = {};
  EXPECT_EQ(pool.Insert(bucket, modules, nine, 9, &x), 0u);
  EXPECT_EQ(UnitInstancePool::GetMemorySize(32),
            UnitInstancePool::GetRequiredSize(32, sizeof(UnitInstancePool::Record)));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance
