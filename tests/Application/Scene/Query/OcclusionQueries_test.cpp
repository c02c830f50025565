// The occlusion pass against a device double whose queries answer after a
// few polls (or never), and its states, boundaries and cancellations.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Query/OcclusionBoundary.h"
#include "Application/Scene/Query/OcclusionQuerySystem.h"
#include "Application/Scene/Query/QueryHandle.h"

namespace Application::Scene::Query {
namespace {

// Every query measures the x of the last box drawn inside it and answers it
// as the pixel count after `pollsToAnswer` polls (never when negative).
class RendererDouble : public IQueryRenderer {
 public:
  struct Query : IOcclusionQueryObject {
    explicit Query(RendererDouble& r) : renderer(r) {}
    void Begin() override {
      polls = 0;
      open = true;
      renderer.events.push_back("begin");
    }
    void End() override {
      open = false;
      pixels = renderer.lastBoxX;
    }
    bool Poll(std::uint32_t& out) override {
      ++renderer.totalPolls;
      renderer.events.push_back("poll");
      if (renderer.pollsToAnswer < 0 || ++polls < renderer.pollsToAnswer) return false;
      out = pixels;
      return true;
    }
    RendererDouble& renderer;
    int polls = 0;
    bool open = false;
    std::uint32_t pixels = 0;
  };

  std::unique_ptr<IOcclusionQueryObject> CreateQuery() override { return std::make_unique<Query>(*this); }
  void SetRenderState(std::uint32_t s, std::uint32_t v) override {
    states[s] = v;
    events.push_back("state " + std::to_string(s) + "=" + std::to_string(v));
  }
  void SetBlendFactors(std::uint32_t s, std::uint32_t d) override { blend = {s, d}; }
  void SetDefaultPrograms(int index) override { program = index; }
  Matrix GetViewTransform() override { return view; }
  void SetViewTransform(const Matrix& v) override {
    view = v;
    ++viewChanges;
  }
  Vector GetViewCameraPosition() override { return Vector{0, 0, 10, 1}; }
  void DrawBox(const Vector& minimum, const Vector&, const Matrix* transform) override {
    lastBoxX = static_cast<std::uint32_t>(minimum.x);
    drawnDepth.push_back({states[RenderState::kZEnable], states[RenderState::kZFunc]});
    drawnWithMatrix.push_back(transform != nullptr);
  }
  void Flush() override { ++flushes; }
  void MarkRenderStateDirty() override { ++dirtyMarks; }

  int pollsToAnswer = 3;
  int totalPolls = 0;
  int flushes = 0;
  int dirtyMarks = 0;
  int viewChanges = 0;
  int program = -1;
  std::pair<std::uint32_t, std::uint32_t> blend{};
  std::uint32_t states[256] = {};
  std::uint32_t lastBoxX = 0;
  Matrix view{};
  std::vector<std::pair<std::uint32_t, std::uint32_t>> drawnDepth;
  std::vector<bool> drawnWithMatrix;
  std::vector<std::string> events;
};

class CountingHandle : public OcclusionQueryHandle {
 public:
  CountingHandle(OcclusionQuerySystem& system, int* received)
      : OcclusionQueryHandle(system), received_(received) {}
  void ReceiveResult(std::uint32_t pixels) override {
    ++*received_;
    OcclusionQueryHandle::ReceiveResult(pixels);
  }

 private:
  int* received_;
};

struct Measured {
  explicit Measured(OcclusionQuerySystem& system, int id) : handle(system) {
    boundary.SetBox(Vector{static_cast<float>(id), 0, 0, 1}, Vector{static_cast<float>(id) + 1, 1, 1, 1});
    handle.SetBoundary(&boundary);
  }
  OcclusionBoundaryAABB boundary;
  OcclusionQueryHandle handle;
};

class OcclusionPassTest : public ::testing::Test {
 protected:
  void SetUp() override { system.Start(); }
  std::vector<std::unique_ptr<Measured>> Make(int count) {
    std::vector<std::unique_ptr<Measured>> out;
    for (int i = 0; i < count; ++i) out.push_back(std::make_unique<Measured>(system, 1000 + i));
    return out;
  }
  RendererDouble renderer;
  OcclusionQuerySystem system{renderer};
};

TEST_F(OcclusionPassTest, ThreeHundredHandlesWaitForTheOldestBeyond256AndAllGetTheirCounts) {
  auto handles = Make(300);
  for (auto& m : handles) m->handle.Request();
  EXPECT_EQ(system.GetPendingCount(), 300u);
  system.Pass();
  EXPECT_EQ(system.GetPendingCount(), 0u);
  // The first 256 are issued without a poll; each further one waited for the oldest.
  int begins = 0;
  for (const std::string& e : renderer.events) begins += e == "begin";
  EXPECT_EQ(begins, 300);
  for (int i = 0; i < 44; ++i)
    EXPECT_EQ(handles[static_cast<std::size_t>(i)]->handle.GetResult(), 1000 + i) << i;
  for (int i = 44; i < 300; ++i) EXPECT_EQ(handles[static_cast<std::size_t>(i)]->handle.GetResult(), -1) << i;
  EXPECT_EQ(renderer.flushes, 0) << "a device that answers needs no flush";
  // Later passes collect the rest in node order (each pass polls the oldest
  // until it is not yet answered).
  for (int pass = 0; pass < 1000 && handles.back()->handle.GetResult() == -1; ++pass) system.Pass();
  for (int i = 0; i < 300; ++i)
    EXPECT_EQ(handles[static_cast<std::size_t>(i)]->handle.GetResult(), 1000 + i) << i;
  EXPECT_EQ(system.GetGivenUpCount(), 0);
}

TEST_F(OcclusionPassTest, TheFirst256AreIssuedBeforeAnyWait) {
  auto handles = Make(257);
  for (auto& m : handles) m->handle.Request();
  system.Pass();
  int begins = 0, firstPollAfter = -1, begin257 = -1;
  for (const std::string& e : renderer.events) {
    if (e == "begin" && ++begins == 257) begin257 = begins;
    if (e == "poll" && firstPollAfter < 0) firstPollAfter = begins;
  }
  EXPECT_EQ(firstPollAfter, 256) << "the first poll comes after the 256th issue";
  EXPECT_EQ(begin257, 257);
  EXPECT_EQ(handles[0]->handle.GetResult(), 1000) << "the 257th waited for the oldest";
}

TEST_F(OcclusionPassTest, ALostDeviceCannotHangThePass) {
  renderer.pollsToAnswer = -1;
  auto handles = Make(258);
  for (auto& m : handles) m->handle.Request();
  system.Pass();
  EXPECT_EQ(system.GetPendingCount(), 0u) << "the pass returned";
  EXPECT_EQ(system.GetGivenUpCount(), 2);
  EXPECT_GE(renderer.flushes, 2) << "the device is flushed before a node is given up";
  EXPECT_EQ(handles[0]->handle.GetResult(), -1);
  EXPECT_EQ(handles[1]->handle.GetResult(), -1);
  // The device comes back: the later handles still get their counts.
  renderer.pollsToAnswer = 1;
  system.Pass();
  EXPECT_EQ(handles[257]->handle.GetResult(), 1257);
  EXPECT_EQ(handles[2]->handle.GetResult(), 1002);
}

TEST_F(OcclusionPassTest, AHandleDestroyedInFlightGetsNothingAndItsNodeIsFreedAtTheNextCollect) {
  int received = 0;
  OcclusionBoundaryAABB boundary;
  auto handle = std::make_unique<CountingHandle>(system, &received);
  handle->SetBoundary(&boundary);
  handle->Request();
  system.Pass();
  EXPECT_EQ(system.GetNode(0).GetState(), QueryNode::kIssued);
  handle.reset();
  EXPECT_EQ(system.GetNode(0).GetState(), QueryNode::kCancelled);
  system.Pass();
  EXPECT_EQ(system.GetNode(0).GetState(), QueryNode::kIdle);
  EXPECT_EQ(received, 0);
}

TEST_F(OcclusionPassTest, PendingCancelsAndDoubleRequests) {
  auto handles = Make(3);
  handles[0]->handle.Request();
  handles[1]->handle.Request();
  handles[1]->handle.Request();
  handles[2]->handle.Request();
  handles[0].reset();
  EXPECT_EQ(system.GetPendingCount(), 3u);
  system.Pass();
  EXPECT_EQ(renderer.drawnDepth.size(), 3u)
      << "the destroyed handle is not drawn, the twice-requested one twice";
}

TEST_F(OcclusionPassTest, ThePassSetsItsStatesAndMarksTheRendererDirty) {
  auto handles = Make(1);
  handles[0]->handle.Request();
  system.Pass();
  const std::pair<std::uint32_t, std::uint32_t> expected[] = {{7, 1},  {23, 4}, {14, 0}, {52, 0},
                                                              {15, 0}, {22, 1}, {27, 1}};
  for (const auto& [state, value] : expected) EXPECT_EQ(renderer.states[state], value) << state;
  EXPECT_EQ(renderer.blend, (std::pair<std::uint32_t, std::uint32_t>{6, 7}));
  EXPECT_EQ(renderer.program, 0);
  EXPECT_EQ(renderer.dirtyMarks, 1);
}

TEST_F(OcclusionPassTest, ALookAtBoundaryLeavesTheDepthTestOnForTheBoundariesAfterIt) {
  OcclusionBoundaryLookAtAABB lookAt;
  Matrix placed;
  placed.SetIdentity();
  placed.m[3][0] = 3.0f;
  lookAt.SetMatrix(placed);
  OcclusionBoundaryMatrixAABB matrixBox;
  OcclusionBoundaryAABB plain;
  OcclusionQueryHandle a(system), b(system), c(system);
  a.SetBoundary(&lookAt);
  b.SetBoundary(&matrixBox);
  c.SetBoundary(&plain);
  a.Request();
  b.Request();
  c.Request();
  renderer.view.SetIdentity();
  renderer.view.m[3][2] = -7.0f;
  system.Pass();
  ASSERT_EQ(renderer.drawnDepth.size(), 3u);
  EXPECT_EQ(renderer.drawnDepth[0],
            (std::pair<std::uint32_t, std::uint32_t>{0, RenderState::kCompareAlways}));
  EXPECT_EQ(renderer.drawnDepth[1],
            (std::pair<std::uint32_t, std::uint32_t>{1, RenderState::kCompareLessEqual}));
  EXPECT_EQ(renderer.drawnDepth[2],
            (std::pair<std::uint32_t, std::uint32_t>{1, RenderState::kCompareLessEqual}));
  EXPECT_EQ(renderer.drawnWithMatrix, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(renderer.viewChanges, 2);
  EXPECT_EQ(renderer.view.m[3][2], -7.0f) << "the view comes back";
}

TEST_F(OcclusionPassTest, ShutdownEmptiesThePendingList) {
  auto handles = Make(2);
  for (auto& m : handles) m->handle.Request();
  system.Shutdown();
  EXPECT_EQ(system.GetPendingCount(), 0u);
}

}  // namespace
}  // namespace Application::Scene::Query
