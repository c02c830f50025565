#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "src/Dw/Device/RenderInterfaceListener.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/TaskBase.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Display/SceneServices.h"
#include "src/Dw/Threading/FrameArena.h"
#include "src/Dw/Threading/FrameServices.h"
#include "src/Dw/Threading/RenderTasks.h"
#include "src/Dw/Threading/ThreadedRenderDevice.h"
#include "src/Math/Matrix.h"
#include "src/Memory/SpaceHolder.h"
#include "tests/src/Dw/DeviceFixture.h"
#include "tests/src/Dw/QuietRenderListener.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

TEST(RenderScaleTest, StartsAtOneAndKeepsTheLastValue) {
  GRC::BeginFrame();  // does nothing
  EXPECT_EQ(GRC::GetRenderScale(), 1.0f);
  GRC::SetRenderScale(0.5f);
  GRC::SetRenderScale(0.5f);
  EXPECT_EQ(GRC::GetRenderScale(), 0.5f);
  GRC::SetRenderScale(1.0f);
  EXPECT_EQ(GRC::GetRenderScale(), 1.0f);
}

TEST(MemoryConfigurationTest, KeepsTheSevenValuesAndBindsAllVideoHolders) {
  GRC::SetMemoryConfiguration(1, 2, 3, 4, 5, 6, 7);
  const GRC::MemoryConfiguration& memory = GRC::GetMemoryConfiguration();
  for (int i = 0; i < GRC::kMemoryConfigurationValues; ++i)
    EXPECT_EQ(memory.values[i], static_cast<std::uintptr_t>(i + 1));
  auto* space = reinterpret_cast<Memory::Alternative::ISpace*>(std::uintptr_t{0x1000});
  GRC::SetVideoMemorySpace(space);
  for (int i = 0; i < GRC::kVideoMemoryHolders; ++i) EXPECT_EQ(GRC::GetVideoMemoryHolder(i).Get(), space);
  // "VideoSpace" could not be made: the holders keep their space.
  GRC::SetVideoMemorySpace(nullptr);
  EXPECT_EQ(GRC::GetVideoMemoryHolder(10).Get(), space);
  for (int i = 0; i < GRC::kVideoMemoryHolders; ++i) GRC::GetVideoMemoryHolder(i).Reset();
}

struct Recorder final : EndOfFrameObject {
  explicit Recorder(std::vector<int>* log, int id) : log(log), id(id) {}
  void OnEndOfFrame() override {
    log->push_back(id);
    if (action) action();
  }
  std::vector<int>* log;
  int id;
  std::function<void()> action;
};

TEST(EndOfFrameTest, ObjectsAreToldInRegistrationOrderUntilTheyGo) {
  std::vector<int> log;
  Recorder a(&log, 1), b(&log, 2), c(&log, 3);
  GRC::RegisterEndOfFrameObject(&b);
  GRC::RegisterEndOfFrameObject(&a);
  GRC::RegisterEndOfFrameObject(&c);
  GRC::RegisterEndOfFrameObject(&a);  // already listed
  GRC::NotifyEndOfFrame();
  EXPECT_EQ(log, (std::vector<int>{2, 1, 3}));
  log.clear();
  GRC::UnregisterEndOfFrameObject(&a);
  GRC::UnregisterEndOfFrameObject(&a);  // not listed any more: nothing
  GRC::NotifyEndOfFrame();
  EXPECT_EQ(log, (std::vector<int>{2, 3}));
  {
    Recorder gone(&log, 9);
    GRC::RegisterEndOfFrameObject(&gone);
  }  // the destructor unregisters
  log.clear();
  GRC::NotifyEndOfFrame();
  EXPECT_EQ(log, (std::vector<int>{2, 3}));
  GRC::UnregisterEndOfFrameObject(&b);
  GRC::UnregisterEndOfFrameObject(&c);
}

TEST(EndOfFrameTest, ChangesDuringTheWalkAreSafe) {
  std::vector<int> log;
  Recorder a(&log, 1), b(&log, 2), late(&log, 3);
  // a removes b (not yet told) and adds late, which is told from the next frame.
  a.action = [&] {
    GRC::UnregisterEndOfFrameObject(&b);
    GRC::RegisterEndOfFrameObject(&late);
  };
  GRC::RegisterEndOfFrameObject(&a);
  GRC::RegisterEndOfFrameObject(&b);
  GRC::NotifyEndOfFrame();
  EXPECT_EQ(log, (std::vector<int>{1}));
  a.action = nullptr;
  log.clear();
  GRC::NotifyEndOfFrame();
  EXPECT_EQ(log, (std::vector<int>{1, 3}));
  GRC::UnregisterEndOfFrameObject(&a);
  GRC::UnregisterEndOfFrameObject(&late);
}

class SceneServiceTest : public DeviceFixture {
 protected:
  void TearDown() override {
    GRC::SetDeviceUnready(false);  // before the device goes: the flag gates its use
    DeviceFixture::TearDown();
  }
};

TEST_F(SceneServiceTest, DeviceReadyFollowsTheDeviceAndTheUnreadyFlag) {
  EXPECT_TRUE(GRC::IsDeviceReady());
  GRC::SetDeviceUnready(true);
  EXPECT_FALSE(GRC::IsDeviceReady());
  EXPECT_TRUE(GRC::IsDeviceUnready());
  GRC::SetDeviceUnready(false);
  EXPECT_TRUE(GRC::IsDeviceReady());
  Platform::D3D9::IDirect3DDevice9* device = GRC::GetDevice();
  Platform::D3D9::IDirect3D9* d3d = GRC::GetDirect3D();
  GRC::SetDevice(nullptr, nullptr);
  EXPECT_FALSE(GRC::IsDeviceReady());
  GRC::SetDevice(device, d3d);
}

TEST_F(SceneServiceTest, MultisampleIndexIsTheEngineCodeOfTargetZero) {
  EXPECT_EQ(GRC::GetTargetMultisampleIndex(), 0u);  // empty slot
  Surface* plain = Surface::CreateRenderTarget(8, 8, 4, 0);
  Surface* twoSamples = Surface::CreateRenderTarget(8, 8, 4, 1);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(twoSamples, nullptr);
  RenderTargetSet::Current().colour[0] = plain;
  EXPECT_EQ(GRC::GetTargetMultisampleIndex(), 0u);
  RenderTargetSet::Current().colour[0] = twoSamples;
  EXPECT_EQ(GRC::GetTargetMultisampleIndex(), 1u);
  RenderTargetSet::Current().colour[0] = nullptr;
  delete plain;
  delete twoSamples;
}

TEST_F(SceneServiceTest, MultipleRenderTargetsFillSlotsOneToThreeAndBindThem) {
  Surface* t1 = Surface::CreateRenderTarget(8, 8, 4, 0);
  Surface* t3 = Surface::CreateRenderTarget(8, 8, 4, 0);
  ASSERT_TRUE(GRC::SetMultipleRenderTargets(t1, nullptr, t3));
  const RenderTargetSet& targets = RenderTargetSet::Current();
  EXPECT_EQ(targets.colour[0], nullptr);
  EXPECT_EQ(targets.colour[1], t1);
  EXPECT_EQ(targets.colour[2], nullptr);
  EXPECT_EQ(targets.colour[3], t3);
  EXPECT_EQ(cache_->GetRecord().renderTargets[1], t1->GetDeviceSurface());
  EXPECT_EQ(cache_->GetRecord().renderTargets[2], nullptr);
  EXPECT_EQ(cache_->GetRecord().renderTargets[3], t3->GetDeviceSurface());
  Platform::D3D9::IDirect3DSurface9* bound = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(3, &bound), Platform::D3D9::S_OK);
  EXPECT_EQ(bound, t3->GetDeviceSurface());
  if (bound) bound->Release();
  GRC::SetMultipleRenderTargets(nullptr, nullptr, nullptr);
  delete t1;
  delete t3;
}

TEST(ViewCameraTest, PositionIsTheEyeOfTheViewTransform) {
  Math::Matrix view;
  view.SetLookAt(Math::Vector{3, 4, 5, 1}, Math::Vector{0, 0, 0, 1}, Math::Vector{0, 1, 0, 0});
  const Math::Matrix saved = GRC::GetTransform(GRC::kView);
  GRC::SetTransform(GRC::kView, view);
  Math::Vector eye;
  GRC::GetViewCameraPosition(eye);
  EXPECT_NEAR(eye.x, 3.0f, 1e-4f);
  EXPECT_NEAR(eye.y, 4.0f, 1e-4f);
  EXPECT_NEAR(eye.z, 5.0f, 1e-4f);
  EXPECT_EQ(eye.w, 1.0f);
  GRC::SetTransform(GRC::kView, saved);
}

struct BucketListener final : QuietRenderListener {
  explicit BucketListener(std::vector<std::string>* log, char id) : log(log), id(id) {}
  void OnBucketSetCreated(int i) override { Add("created", i); }
  void OnBucketSetDestroyed(int i) override { Add("destroyed", i); }
  void OnBucketSetBegin(int i) override { Add("begin", i); }
  void OnBucketSetEnd(int i) override { Add("end", i); }
  void OnExtraPrimitives(int n) override { Add("extra", n); }
  void Add(const char* what, int value) { log->push_back(std::string(1, id) + what + std::to_string(value)); }
  std::vector<std::string>* log;
  char id;
};

// Implements only the original eleven notices.
struct PlainListener final : QuietRenderListener {};

TEST(BucketSetNoticeTest, EveryListenerHearsEachNoticeMostRecentFirst) {
  std::vector<std::string> log;
  BucketListener first(&log, 'a'), second(&log, 'b');
  PlainListener plain;
  RegisterRenderInterfaceListener(&first);
  RegisterRenderInterfaceListener(&plain);
  RegisterRenderInterfaceListener(&second);
  GRC::NotifyBucketSetCreated(0);
  GRC::NotifyBucketSetBegin(1);
  GRC::NotifyExtraPrimitives(24);
  GRC::NotifyBucketSetEnd(1);
  GRC::NotifyBucketSetDestroyed(0);
  EXPECT_EQ(log, (std::vector<std::string>{"bcreated0", "acreated0", "bbegin1", "abegin1", "bextra24",
                                           "aextra24", "bend1", "aend1", "bdestroyed0", "adestroyed0"}));
  UnregisterRenderInterfaceListener(&first);
  UnregisterRenderInterfaceListener(&plain);
  UnregisterRenderInterfaceListener(&second);
}

TEST(RenderTasksTest, WithoutAWorkerBackEndTasksComeFromTheFallbackRegion) {
  ASSERT_EQ(RenderStateCache::GetInstance(), nullptr);
  EXPECT_FALSE(RenderTasks::IsParallel());
  GRC::NotifyEndOfFrame();  // a new frame
  ASSERT_EQ(RenderTasks::FallbackBytesUsed(), 0u);
  void* a = RenderTasks::AllocateTask(32, RenderTasks::kTaskPool);
  void* b = RenderTasks::AllocateTask(40, RenderTasks::kTaskPool);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
  EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 32);
  EXPECT_EQ(RenderTasks::FallbackBytesUsed(), 80u);
  EXPECT_EQ(RenderTasks::AllocateTask(0), nullptr);
  // Exhaustion gives null; the end of the frame empties the region again.
  EXPECT_EQ(RenderTasks::AllocateTask(RenderTasks::kFallbackRegionBytes), nullptr);
  while (RenderTasks::AllocateTask(4096)) {
  }
  EXPECT_LE(RenderTasks::FallbackBytesUsed(), RenderTasks::kFallbackRegionBytes);
  GRC::NotifyEndOfFrame();
  EXPECT_EQ(RenderTasks::FallbackBytesUsed(), 0u);
  EXPECT_EQ(RenderTasks::AllocateTask(16), a);
  GRC::NotifyEndOfFrame();
  RenderTasks::Submit(nullptr);  // no cache: nothing
  RenderTasks::WaitAll();
}

struct CountingTask final : TaskBase {
  explicit CountingTask(std::atomic<int>* runs) : runs(runs) {}
  std::uint32_t GetKey() const override { return 0xFF000006u; }
  void Run(Platform::D3D9::IDirect3DDevice9*) override { ++*runs; }
  std::atomic<int>* runs;
};

TEST_F(SceneServiceTest, WithTheParallelBackEndTasksLiveInTheFrameArenaAndRunOnWorkers) {
  EXPECT_FALSE(RenderTasks::IsParallel());  // the immediate back end
  cache_->SetBackEnd(new ParallelRenderDevice(device_, 3, 1, false));
  ASSERT_TRUE(RenderTasks::IsParallel());
  FrameArena* arena = FrameArena::GetInstance();
  ASSERT_NE(arena, nullptr);
  const std::size_t before = arena->Used(arena->CurrentIndex());
  std::atomic<int> runs{0};
  std::vector<CountingTask*> tasks;
  for (int i = 0; i < 20; ++i) {
    CountingTask* task = RenderTasks::CreateTask<CountingTask>(&runs);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(task) % 16, 0u);
    tasks.push_back(task);
    RenderTasks::Submit(task);
  }
  EXPECT_GE(arena->Used(arena->CurrentIndex()), before + 20 * sizeof(CountingTask));
  RenderTasks::WaitAll();
  EXPECT_EQ(runs.load(), 20);
  cache_->SetBackEnd(new ImmediateRenderDevice(device_));
  EXPECT_FALSE(RenderTasks::IsParallel());
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
