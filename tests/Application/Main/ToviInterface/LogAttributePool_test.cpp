// The log's line attributes take recycled memory from the pool of the start
// attribute they descend from, and give it back however the owner and the
// attributes go.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Main/ToviInterface/LogAttribute.h"
#include "Application/Main/ToviInterface/LogAttributePool.h"
#include "Component/source/Tovi/FontAttribute.h"

namespace Application::Main::ToviInterface::log_attribute_pool_test {

std::unique_ptr<::Tovi::FontAttribute> LineOf(const LogAttribute& base) {
  return std::unique_ptr<::Tovi::FontAttribute>(base.MakeLineAttribute());
}

TEST(LogAttributePool, LineAttributesReuseTheMemoryOfDeletedOnesAndKeepTheirParameters) {
  LogAttribute start;
  start.OwnPool();
  start.parameters.flags = 6;
  start.parameters.textColour[0] = 0.5f;
  LogAttributePool* const pool = start.GetPool();
  ASSERT_NE(pool, nullptr);

  std::vector<std::unique_ptr<::Tovi::FontAttribute>> lines;
  for (int i = 0; i < 3; ++i) lines.push_back(LineOf(start));
  EXPECT_EQ(pool->GetOutstanding(), 3u);
  const void* const freed = lines[1].get();
  lines[1].reset();
  EXPECT_EQ(pool->GetOutstanding(), 2u);
  EXPECT_EQ(pool->GetFreeCount(), 1u);

  // A line made from a line: the same pool, the freed block, the parameters
  // carried on and a fresh pacing state.
  auto* from = static_cast<LogAttribute*>(lines[0].get());
  from->waitMilliseconds = 500;
  from->signals = 2;
  from->startTime = 9;
  lines[1] = LineOf(*from);
  EXPECT_EQ(lines[1].get(), freed);
  EXPECT_EQ(pool->GetFreeCount(), 0u);
  auto* made = static_cast<LogAttribute*>(lines[1].get());
  EXPECT_EQ(made->GetPool(), pool);
  EXPECT_EQ(made->parameters.flags, 6u);
  EXPECT_EQ(made->parameters.textColour[0], 0.5f);
  EXPECT_EQ(made->waitMilliseconds, 0);
  EXPECT_EQ(made->signals, 0);
  EXPECT_EQ(made->startTime, 0);

  // Heap copies made without a pool are plain memory and make plain lines.
  auto plain = std::make_unique<LogAttribute>();
  EXPECT_EQ(plain->GetPool(), nullptr);
  EXPECT_EQ(static_cast<LogAttribute*>(LineOf(*plain).get())->GetPool(), nullptr);
  lines.clear();
  EXPECT_EQ(pool->GetOutstanding(), 0u);
  EXPECT_EQ(pool->GetFreeCount(), 3u);
}

// The wrapping document's lines are destroyed after the document and the
// control's start attribute: the pool lives on until its last block is back
// (the sanitizer build reports a leak or a use after free otherwise).
TEST(LogAttributePool, BlocksOutlivingTheOwnerStillGoBackAndMakeLines) {
  std::vector<std::unique_ptr<::Tovi::FontAttribute>> lines;
  {
    LogAttribute start;
    start.OwnPool();
    for (int i = 0; i < 4; ++i) lines.push_back(LineOf(start));
    lines.pop_back();
  }
  lines.push_back(LineOf(*static_cast<LogAttribute*>(lines.front().get())));
  lines.erase(lines.begin());
  lines.clear();

  // An owner whose pool never gave out a block.
  LogAttribute idle;
  idle.OwnPool();
  idle.OwnPool();
  EXPECT_EQ(idle.GetPool()->GetOutstanding(), 0u);
}

}  // namespace Application::Main::ToviInterface::log_attribute_pool_test
