#pragma once

#include <cstdint>
#include <mutex>

#include "src/Cut/Scheduler/ISchedulerListener.h"
#include "src/Util/Cut/LinkObject.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

class CutScenePlayerControl;
class PacketSender;

// The listener on the cut the tool works on: reports the cut's progress to
// the tool, lets the tool's block order choose the next block, holds the
// cut at a block end until the tool answers (when synchronised), drives
// seeks on the stepped world clock and stops the cut at the last frame of
// the tool's preview range.
class SyncToolSchedulerListener : public LinkObject, public Engine::Cut::Scheduler::ISchedulerListener {
 public:
  using ICutSceneObject = Engine::Cut::Scheduler::ICutSceneObject;

  // None is owned; the control's synchronisation mode decides whether the
  // listener synchronises.
  SyncToolSchedulerListener(const PacketSender* sender, Engine::Fw::SceneObject::IWorld* world,
                            CutScenePlayerControl* control);
  ~SyncToolSchedulerListener() override = default;

  void OnStartSchedule(ICutSceneObject* cut, std::uint32_t frame) override;
  void OnEndSchedule(ICutSceneObject* cut, std::uint32_t frame) override;
  void OnEndBlock(ICutSceneObject* cut, std::uint32_t frame, std::int32_t nextBlock,
                  std::int32_t nextBlockTicks) override;
  void OnFrameBegin(ICutSceneObject* cut, std::uint32_t frame) override;
  std::int32_t ChooseNextBlock(ICutSceneObject* cut, std::int32_t defaultBlock) override;
  bool WaitAtEndOfBlock(ICutSceneObject* cut) override;

  void Reset();
  void OnReplyEndOfBlock(std::uint32_t value);

  void SetTarget(std::int32_t ticks);
  std::int32_t GetTarget() const;
  bool IsWaitingForReply() const;
  std::int32_t GetLastFrame() const;

 private:
  bool Synchronised() const;

  const PacketSender* sender_;
  Engine::Fw::SceneObject::IWorld* world_;
  CutScenePlayerControl* control_;
  mutable std::mutex lock_;
  bool waiting_ = false;
  bool replyReceived_ = false;
  std::int32_t lastFrame_ = -1;
  std::int32_t target_ = -1;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
