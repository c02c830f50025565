#include "src/Lay/Default/External/LayDefaultDisplayManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Lay/Interfaces/LayoutResourceInterfaces.h"
#include "tests/support/LayoutDoubles.h"

namespace {

namespace Dw = YORB::Ulka::Engine::Lay::Default::External::Dw;
namespace D = YORB::Ulka::Engine::Lay::Parvel::Display;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;

// Logs its passes and its destruction as "<name>.<step>".
class LoggingFrame : public D::ILayoutRenderFrame {
 public:
  LoggingFrame(std::string name, std::int32_t priority, std::vector<std::string>* log)
      : name_(std::move(name)), priority_(priority), log_(log) {}
  ~LoggingFrame() override { log_->push_back(name_ + ".deleted"); }
  std::int32_t GetPriority() const override { return priority_; }
  void BeginDraw() override { log_->push_back(name_ + ".begin"); }
  void Draw() override { log_->push_back(name_ + ".draw"); }
  void BeginPostDraw() override { log_->push_back(name_ + ".beginPost"); }
  void PostDraw() override { log_->push_back(name_ + ".post"); }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  std::int32_t priority_;
  std::vector<std::string>* log_;
};

class CountingFactory : public D::ILayoutDrawableFactory {
 public:
  CountingFactory(std::uint32_t kind, L::ILayoutDrawable* drawable, int* deletions)
      : kind_(kind), drawable_(drawable), deletions_(deletions) {}
  ~CountingFactory() override { ++*deletions_; }
  std::uint32_t GetKind() const override { return kind_; }
  L::ILayoutDrawable* CreateDrawable() override { return drawable_; }

 private:
  std::uint32_t kind_;
  L::ILayoutDrawable* drawable_;
  int* deletions_;
};

class DisplayManagerTest : public ::testing::Test {
 protected:
  // The frames' names in list order (the null frame as "null").
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < manager->GetRenderFrameCount(); ++i) {
      auto* frame = dynamic_cast<LoggingFrame*>(manager->GetRenderFrame(i));
      names.push_back(frame != nullptr ? frame->Name() : "null");
    }
    return names;
  }
  LoggingFrame* Add(const std::string& name, std::int32_t priority) {
    auto* frame = new LoggingFrame(name, priority, &log);
    EXPECT_TRUE(manager->AddRenderFrame(frame));
    return frame;
  }

  LayoutDoubles::LayoutMemoryScope memory;
  std::vector<std::string> log;
  Dw::LayDefaultDisplayManager* manager =
      new (Dw::LayDefaultDisplayManager::kCategory) Dw::LayDefaultDisplayManager();
  void TearDown() override { delete manager; }
};

TEST_F(DisplayManagerTest, StartsWithTheNullRendererAndOneNullFrameOfPriorityZero) {
  ASSERT_EQ(manager->GetRenderFrameCount(), 1u);
  EXPECT_EQ(manager->GetRenderFrame(0)->GetPriority(), 0);
  EXPECT_NE(manager->GetInstanceObjectRenderer(), nullptr);
  EXPECT_EQ(manager->GetRenderFrame(1), nullptr);
  EXPECT_EQ(manager->GetDisplayUtils(), manager->GetDisplayUtils());
  EXPECT_NE(manager->GetDisplayUtils(), nullptr);
}

TEST_F(DisplayManagerTest, FramesKeepAscendingPriorityNewestFirstAmongEquals) {
  manager->ClearRenderFrames();
  Add("a5", 5);
  Add("b1", 1);
  Add("c5", 5);
  Add("d-2", -2);
  EXPECT_EQ(Order(), (std::vector<std::string>{"d-2", "b1", "c5", "a5"}));
  EXPECT_FALSE(manager->AddRenderFrame(nullptr));
}

// Removing a frame used to move the last frame into its place, so frames
// drew out of priority order; the rest now keep their order.
TEST_F(DisplayManagerTest, RemovingAFrameKeepsTheOthersInPriorityOrder) {
  struct Case {
    const char* name;
    const char* remove;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"first", "p1", {"null", "p2", "p3"}},
      {"middle", "p2", {"null", "p1", "p3"}},
      {"last", "p3", {"null", "p1", "p2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->ClearRenderFrames();
    manager->AddRenderFrame(new (Dw::NullLayoutRenderFrame::kCategory) Dw::NullLayoutRenderFrame());
    LoggingFrame* frames[] = {Add("p1", 1), Add("p2", 2), Add("p3", 3)};
    LoggingFrame* target = nullptr;
    for (LoggingFrame* frame : frames)
      if (frame->Name() == c.remove) target = frame;
    log.clear();
    ASSERT_TRUE(manager->RemoveRenderFrame(target));
    EXPECT_EQ(log, (std::vector<std::string>{std::string(c.remove) + ".deleted"}));
    EXPECT_EQ(Order(), c.left);
  }
  LoggingFrame stranger("stranger", 0, &log);
  EXPECT_FALSE(manager->RemoveRenderFrame(&stranger));
  EXPECT_FALSE(manager->RemoveRenderFrame(nullptr));
  EXPECT_EQ(manager->GetRenderFrameCount(), 3u);
}

TEST_F(DisplayManagerTest, DrawPassesBeginEveryFrameBeforeDrawingAny) {
  manager->ClearRenderFrames();
  Add("late", 9);
  Add("early", 1);
  log.clear();
  manager->Draw(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"early.begin", "late.begin", "early.draw", "late.draw"}));
  log.clear();
  manager->PostDraw(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"early.beginPost", "late.beginPost", "early.post", "late.post"}));
  log.clear();
  delete manager;
  manager = nullptr;
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(DisplayManagerTest, OneFactoryPerKindAndTheReplacedOneIsDestroyed) {
  class Drawable : public L::ILayoutDrawable {
   public:
    bool GetBoundingBox(YORB::Ulka::Engine::Math::Vector&, YORB::Ulka::Engine::Math::Vector&) const override {
      return false;
    }
    void SetWorldMatrix(const YORB::Ulka::Engine::Math::Matrix&) override {}
    bool Request(std::uint32_t) override { return false; }
  } first, second, other;
  int deletions = 0;
  EXPECT_EQ(manager->CreateDrawable(0), nullptr);
  auto* engine = new CountingFactory(0, &first, &deletions);
  ASSERT_TRUE(manager->RegisterDrawableFactory(engine));
  ASSERT_TRUE(manager->RegisterDrawableFactory(engine));  // the same one again is kept
  EXPECT_EQ(deletions, 0);
  ASSERT_TRUE(manager->RegisterDrawableFactory(new CountingFactory(3, &other, &deletions)));
  EXPECT_EQ(manager->CreateDrawable(0), &first);
  ASSERT_TRUE(manager->RegisterDrawableFactory(new CountingFactory(0, &second, &deletions)));
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(manager->GetDrawableFactoryCount(), 2u);
  EXPECT_EQ(manager->CreateDrawable(0), &second);
  EXPECT_EQ(manager->CreateDrawable(3), &other);
  EXPECT_EQ(manager->CreateDrawable(1), nullptr);
  EXPECT_FALSE(manager->RegisterDrawableFactory(nullptr));
  manager->ClearDrawableFactories();
  EXPECT_EQ(deletions, 3);
  EXPECT_EQ(manager->CreateDrawable(0), nullptr);
  ASSERT_TRUE(manager->RegisterDrawableFactory(new CountingFactory(7, &other, &deletions)));
  delete manager;
  manager = nullptr;
  EXPECT_EQ(deletions, 4);
}

}  // namespace
