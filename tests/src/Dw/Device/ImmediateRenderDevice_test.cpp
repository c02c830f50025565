#include "src/Dw/Device/ImmediateRenderDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/OcclusionQueryHolder.h"
#include "src/Dw/Device/RenderInterfaceListener.h"
#include "src/Dw/Device/TaskBase.h"
#include "tests/src/Dw/DeviceFixture.h"
#include "tests/src/Dw/QuietRenderListener.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

using namespace Platform::D3D9;

class ImmediateRenderDeviceTest : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    ASSERT_EQ(device_->CreateVertexBuffer(16, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb_, nullptr), S_OK);
    for (int i = 0; i < 16; ++i) shadow_[i] = static_cast<std::uint8_t>(i + 1);
  }
  void TearDown() override {
    vb_->Release();
    DeviceFixture::TearDown();
  }
  const std::vector<std::uint8_t>& DeviceBytes() const { return AsRecording(vb_)->Storage().Bytes(); }

  IDirect3DVertexBuffer9* vb_ = nullptr;
  std::uint8_t shadow_[16];
};

TEST_F(ImmediateRenderDeviceTest, UnlockCopiesTheLockedRangeFromTheShadowCopy) {
  ImmediateRenderDevice immediate(device_);
  immediate.LockVertexBuffer(vb_, 4, 8, 0, true);
  EXPECT_EQ(DeviceBytes()[4], 0);  // the lock touches no device object
  immediate.UnlockVertexBuffer(vb_, shadow_);
  EXPECT_EQ(DeviceBytes()[3], 0);
  EXPECT_EQ(DeviceBytes()[4], 5);
  EXPECT_EQ(DeviceBytes()[11], 12);
  EXPECT_EQ(DeviceBytes()[12], 0);
  EXPECT_EQ(immediate.PendingLocks(), 0u);
}

TEST_F(ImmediateRenderDeviceTest, ReadOnlyUnlockCopiesNothingAndLeavesNoRecord) {
  ImmediateRenderDevice immediate(device_);
  immediate.LockVertexBuffer(vb_, 0, 16, D3DLOCK_READONLY, false);
  immediate.UnlockVertexBuffer(vb_, shadow_);
  EXPECT_EQ(DeviceBytes(), std::vector<std::uint8_t>(16, 0));
  EXPECT_EQ(immediate.PendingLocks(), 0u);
  EXPECT_EQ(AsRecording(vb_)->Storage().LockCount(), 0u);
}

TEST_F(ImmediateRenderDeviceTest, OutstandingLocksCompleteOldestFirst) {
  ImmediateRenderDevice immediate(device_);
  immediate.LockVertexBuffer(vb_, 0, 2, 0, false);
  immediate.LockVertexBuffer(vb_, 8, 2, 0, false);
  immediate.UnlockVertexBuffer(vb_, shadow_);
  EXPECT_EQ(DeviceBytes()[0], 1);
  EXPECT_EQ(DeviceBytes()[8], 0);
  immediate.UnlockVertexBuffer(vb_, shadow_);
  EXPECT_EQ(DeviceBytes()[8], 9);
  EXPECT_EQ(immediate.UnlockVertexBuffer(vb_, shadow_), D3DERR_INVALIDCALL);  // no record left
}

TEST_F(ImmediateRenderDeviceTest, TasksAreNotRunAndFrameOperationsDoNothing) {
  struct CountingTask : TaskBase {
    int runs = 0;
    std::uint32_t GetKey() const override { return 0xFF000006; }
    void Run(IDirect3DDevice9*) override { ++runs; }
  } task;
  ImmediateRenderDevice immediate(device_);
  EXPECT_FALSE(immediate.SupportsTasks());
  immediate.SubmitTask(&task);
  immediate.WaitForTasks();
  EXPECT_EQ(task.runs, 0);
  EXPECT_EQ(immediate.DiscardPending(), S_OK);
  EXPECT_EQ(immediate.EndFrame(), S_OK);
}

TEST_F(ImmediateRenderDeviceTest, PresentKeepsTheLastResult) {
  ImmediateRenderDevice immediate(device_);
  IDirect3DSwapChain9* chain = nullptr;
  ASSERT_EQ(device_->GetSwapChain(0, &chain), S_OK);
  AsRecording(device_)->SetCondition(RecordingDevice::Condition::NotReset);
  EXPECT_EQ(immediate.Present(chain), D3DERR_DEVICELOST);
  AsRecording(device_)->SetCondition(RecordingDevice::Condition::Operational);
  EXPECT_EQ(immediate.Present(chain), S_OK);
  chain->Release();
}

TEST_F(ImmediateRenderDeviceTest, PollWaitsForTheResultAndPublishesIt) {
  AsRecording(device_)->SetQueryCompletionDelay(5);
  AsRecording(device_)->SetOcclusionResult(77);
  OcclusionQueryHolder holder;
  ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &holder.query), S_OK);
  ImmediateRenderDevice immediate(device_);
  immediate.IssueTrackedQuery(&holder, D3DISSUE_BEGIN);
  immediate.IssueTrackedQuery(&holder, D3DISSUE_END);
  immediate.PollTrackedQuery(&holder);
  EXPECT_EQ(holder.resultWord.load(), 77u);
  EXPECT_EQ(holder.doneWord.load(), 1u);

  IDirect3DQuery9* event = nullptr;
  ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_EVENT, &event), S_OK);
  immediate.IssueQuery(event, D3DISSUE_END);
  EXPECT_EQ(immediate.WaitForQuery(event), S_OK);
  immediate.IssueQuery(event, D3DISSUE_END);
  AsRecording(device_)->SetCondition(RecordingDevice::Condition::Lost);
  EXPECT_EQ(immediate.WaitForQuery(event), D3DERR_DEVICELOST);  // a lost device ends the wait
  AsRecording(device_)->SetCondition(RecordingDevice::Condition::Operational);
  event->Release();
  holder.query->Release();
}

TEST_F(ImmediateRenderDeviceTest, StateAndTextureChangesNotifyListeners) {
  struct Listener : QuietRenderListener {
    std::vector<int>* log;
    int id;
    Listener(std::vector<int>* l, int i) : log(l), id(i) {}
    void OnTextureChanged() override { log->push_back(id * 10); }
    void OnRenderStateChanged(int value) override { log->push_back(id * 10 + value); }
  };
  std::vector<int> log;
  {
    Listener first(&log, 1), second(&log, 2);
    RegisterRenderInterfaceListener(&first);
    RegisterRenderInterfaceListener(&second);
    ImmediateRenderDevice immediate(device_);
    immediate.SetRenderState(D3DRS_CULLMODE, 1);
    immediate.SetTexture(0, nullptr);
    EXPECT_EQ(log, (std::vector<int>{21, 11, 20, 10}));  // most recently registered first
    UnregisterRenderInterfaceListener(&first);
    Listener never(&log, 3);
    UnregisterRenderInterfaceListener(&never);  // not registered: nothing changes
    immediate.SetRenderState(D3DRS_CULLMODE, 2);
    EXPECT_EQ(log.back(), 21);
    EXPECT_EQ(log.size(), 5u);
  }
  // The listeners unlinked themselves when destroyed.
  ImmediateRenderDevice immediate(device_);
  immediate.SetRenderState(D3DRS_CULLMODE, 3);
  EXPECT_EQ(log.size(), 5u);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
