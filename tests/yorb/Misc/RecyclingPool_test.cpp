#include "yorb/Misc/RecyclingPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Yorb::Misc::RecyclingPool;

namespace {

class Job {
 public:
  virtual ~Job() = default;
  virtual int Value() const = 0;
};

// Counts what happens to it; holds heap memory of its own so that the
// sanitizer sees a lost or doubly freed object.
class PooledJob final : public Job {
 public:
  struct Counts {
    int made = 0;
    int reused = 0;
    int recycled = 0;
    int destroyed = 0;
  };

  PooledJob(Counts& counts, int value) : counts_(&counts), value_(value), text_(100, 'x') {
    ++counts_->made;
    room_.reserve(16);
  }
  ~PooledJob() override { ++counts_->destroyed; }
  static void operator delete(PooledJob* self, std::destroying_delete_t) {
    RecyclingPool<PooledJob>::Dispose(self);
  }

  void Reuse(Counts& counts, int value) {
    counts_ = &counts;
    value_ = value;
    ++counts_->reused;
  }
  void Recycle() {
    room_.clear();
    ++counts_->recycled;
  }
  int Value() const override { return value_; }
  std::vector<int>& Room() { return room_; }

 private:
  friend class RecyclingPool<PooledJob>;
  RecyclingPool<PooledJob>::Link recycling_;
  Counts* counts_;
  int value_;
  std::string text_;
  std::vector<int> room_;
};

TEST(RecyclingPoolTest, ASpentObjectIsReusedInPlaceWithItsRoom) {
  PooledJob::Counts counts;
  RecyclingPool<PooledJob> pool(4);
  std::unique_ptr<PooledJob> first = pool.Make(counts, 1);
  first->Room().push_back(7);
  const PooledJob* address = first.get();
  const int* room = first->Room().data();
  first.reset();
  EXPECT_EQ(pool.SpareCount(), 1u);
  EXPECT_EQ(counts.recycled, 1);
  EXPECT_EQ(counts.destroyed, 0);

  std::unique_ptr<PooledJob> second = pool.Make(counts, 2);
  EXPECT_EQ(second.get(), address);
  EXPECT_EQ(second->Value(), 2);
  EXPECT_TRUE(second->Room().empty());
  EXPECT_EQ(second->Room().data(), room);
  EXPECT_EQ(counts.made, 1);
  EXPECT_EQ(counts.reused, 1);
  EXPECT_EQ(pool.OutCount(), 1u);
}

TEST(RecyclingPoolTest, DeletionThroughABasePointerGoesBackToThePool) {
  PooledJob::Counts counts;
  RecyclingPool<PooledJob> pool(4);
  std::vector<std::unique_ptr<Job>> queue;
  for (int i = 0; i < 3; ++i) queue.push_back(pool.Make(counts, i));
  queue.clear();
  EXPECT_EQ(pool.SpareCount(), 3u);
  EXPECT_EQ(pool.OutCount(), 0u);
  EXPECT_EQ(counts.destroyed, 0);
}

TEST(RecyclingPoolTest, SparesBeyondTheLimitAreDestroyed) {
  PooledJob::Counts counts;
  RecyclingPool<PooledJob> pool(2);
  std::vector<std::unique_ptr<PooledJob>> out;
  for (int i = 0; i < 5; ++i) out.push_back(pool.Make(counts, i));
  out.clear();
  EXPECT_EQ(pool.SpareCount(), 2u);
  EXPECT_EQ(counts.destroyed, 3);
}

TEST(RecyclingPoolTest, ObjectsOutliveTheirPoolAndAreFreedWithTheLastOne) {
  PooledJob::Counts counts;
  std::unique_ptr<Job> kept;
  std::unique_ptr<PooledJob> other;
  {
    RecyclingPool<PooledJob> pool(4);
    pool.Make(counts, 0).reset();  // a spare, destroyed with the pool
    kept = pool.Make(counts, 1);
    other = pool.Make(counts, 2);
  }
  EXPECT_EQ(counts.destroyed, 0);  // the spare was reused for `kept`
  EXPECT_EQ(kept->Value(), 1);
  kept.reset();
  EXPECT_EQ(counts.destroyed, 1);
  other.reset();  // the pool's bookkeeping goes here (the sanitizer checks)
  EXPECT_EQ(counts.destroyed, 2);
}

TEST(RecyclingPoolTest, ObjectsMadeWithoutAPoolAreSimplyDeleted) {
  PooledJob::Counts counts;
  auto alone = std::make_unique<PooledJob>(counts, 3);
  alone.reset();
  EXPECT_EQ(counts.destroyed, 1);
  EXPECT_EQ(counts.recycled, 0);
}

}  // namespace
