#pragma once

// The eight status modes of the main status controller. F (normal stance)
// and B (battle stance) answer the move controller's handlers with motions
// from their name tables; P, C, G and S hold a pose with an opening motion, a
// loop and a closing motion; D (dead) and N play nothing. Every base name is
// resolved through the controller's override tables before it is played.

#include <array>
#include <cstdint>

#include "Application/Scene/Actor/Chara/Motion/CharaMotionNames.h"
#include "Application/Scene/Actor/Chara/Motion/CharaStatusDelegates.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaMainStatusController;
class CharaStatusHost;

class CharaStatusMode {
 public:
  // Entry-flag bit 0: immediate entry (the opening motion is skipped).
  static constexpr std::uint32_t kImmediateEntry = 1;
  static constexpr std::int32_t kNone = -1;

  explicit CharaStatusMode(CharaMainStatusController& controller) : controller_(controller) {}
  CharaStatusMode(const CharaStatusMode&) = delete;
  CharaStatusMode& operator=(const CharaStatusMode&) = delete;

 protected:
  CharaStatusHost& Host() const;
  Chara::Motion::MotionName Resolve(const char* base) const;
  static void Invoke(const Motion::Status::Delegate00& notice) {
    if (notice) notice();
  }

  CharaMainStatusController& controller_;
  Motion::Status::Delegate00 entered_;
  Motion::Status::Delegate00 left_;
};

// The moving modes share their history of the last five frames.
class CharaLocomotionMode : public CharaStatusMode {
 public:
  static constexpr std::size_t kHistory = 5;
  using CharaStatusMode::CharaStatusMode;
  std::int32_t GetIndex() const { return current_; }
  std::int32_t GetPreviousIndex() const { return previous_; }

 protected:
  struct Entry {
    std::int32_t index = 0;
    std::uint32_t facing = 0;
  };
  void PushHistory();
  void ResetHistoryFacings();
  void Register();
  // The direction code of `target` against the facing five frames ago and now.
  std::int32_t PastCode(std::uint32_t target) const;
  std::int32_t NowCode(std::uint32_t target) const;
  void EndNotice(std::int32_t index, bool forced);

  virtual void OnMove(std::int32_t gear, std::uint32_t walkHeading, bool hasTarget, std::int32_t side,
                      std::uint32_t targetHeading) = 0;
  virtual void OnTurn(std::int32_t direction, std::int32_t turnType) = 0;
  virtual void OnStop() = 0;
  virtual void OnLoopSync(std::int32_t frame) = 0;
  virtual void OnMotionEnd(const char* name, std::int32_t index, std::int32_t frame) = 0;
  virtual ~CharaLocomotionMode() = default;

  std::int32_t current_ = 0;
  std::int32_t previous_ = 0;
  std::array<Entry, kHistory> history_{};
};

class CharaStatusF final : public CharaLocomotionMode {
 public:
  static constexpr std::int32_t kCount = 24;
  using CharaLocomotionMode::CharaLocomotionMode;
  static const char* NameOf(std::int32_t index);

  void Enter(Motion::Status::Delegate00 entered, std::uint32_t entryFlags);
  void Refresh();
  void Frame();
  void SetMotion(std::int32_t index, bool force, std::int32_t blend, std::int32_t parameterIndex,
                 std::int32_t startFrame);

  void OnMove(std::int32_t gear, std::uint32_t walkHeading, bool hasTarget, std::int32_t side,
              std::uint32_t targetHeading) override;
  void OnTurn(std::int32_t direction, std::int32_t turnType) override;
  void OnStop() override;
  void OnLoopSync(std::int32_t frame) override;
  void OnMotionEnd(const char* name, std::int32_t index, std::int32_t frame) override;

 private:
  void Stop();
  void Walk(std::uint32_t target, bool run);
};

class CharaStatusB final : public CharaLocomotionMode {
 public:
  static constexpr std::int32_t kCount = 31;
  using CharaLocomotionMode::CharaLocomotionMode;
  static const char* NameOf(std::int32_t index);
  // The movement speed factor of a motion index.
  static float SpeedFactorOf(std::int32_t index);

  void Enter(Motion::Status::Delegate00 entered, std::uint32_t entryFlags, bool fromOtherThan15);
  void Leave(Motion::Status::Delegate00 left);
  void Refresh();
  void Frame();
  void SetMotion(std::int32_t index, bool force, std::int32_t blend, std::int32_t parameterIndex,
                 std::int32_t startFrame, bool useIdleName);

  void OnMove(std::int32_t gear, std::uint32_t walkHeading, bool hasTarget, std::int32_t side,
              std::uint32_t targetHeading) override;
  void OnTurn(std::int32_t direction, std::int32_t turnType) override;
  void OnStop() override;
  void OnLoopSync(std::int32_t frame) override;
  void OnMotionEnd(const char* name, std::int32_t index, std::int32_t frame) override;

 private:
  void Stop();
  void Walk(std::uint32_t target);
  void Strafe(std::int32_t side, std::uint32_t targetHeading);
};

// P, C, G and S: a table of at most nine names and their loop indices.
class CharaPoseMode : public CharaStatusMode {
 public:
  static constexpr std::size_t kNames = 10;
  struct Table {
    std::array<const char*, kNames> names;
    std::array<bool, kNames> loops;
  };
  CharaPoseMode(CharaMainStatusController& controller, const Table& table, bool forceable)
      : CharaStatusMode(controller), table_(table), forceable_(forceable) {}
  std::int32_t GetIndex() const { return current_; }
  const char* NameOf(std::int32_t index) const;
  void Frame();

 protected:
  void EnterCommon(Motion::Status::Delegate00 entered);
  // substitute: index whose name is played instead (kNone: the index's own).
  void SetMotion(std::int32_t index, bool force, std::int32_t blend, std::int32_t substitute);
  // The steps every pose mode shares: its leaving motion played under the
  // lock; its entry motion ended (the lock released, the entry reported, the
  // loop next); its leaving motion ended (the lock released, the exit
  // reported, the normal status back).
  void PlayLeave(Motion::Status::Delegate00 left, std::int32_t index, bool force);
  void EntryEnded(std::int32_t loopIndex);
  void LeaveEnded();
  // The loop played again: the index is moved off it first so that the
  // play path takes the request.
  void Replay(std::int32_t loopIndex, std::int32_t offIndex, bool force, std::int32_t blend);
  virtual void OnMotionEnd(const char* name, std::int32_t index, std::int32_t frame) = 0;
  virtual ~CharaPoseMode() = default;
  void Unlock();
  void Lock();

  const Table& table_;
  bool forceable_;
  std::int32_t current_ = 0;
};

class CharaStatusP final : public CharaPoseMode {
 public:
  explicit CharaStatusP(CharaMainStatusController& controller);
  void Enter(Motion::Status::Delegate00 entered, std::uint32_t entryFlags);
  void Leave(Motion::Status::Delegate00 left);
  void Refresh();
  void OnMotionEnd(const char* name, std::int32_t index, std::int32_t frame) override;
};

class CharaStatusC final : public CharaPoseMode {
 public:
  enum Variant : std::int32_t { kBase = 0, kM = 1, kS = 2 };
  explicit CharaStatusC(CharaMainStatusController& controller);
  void Enter(Motion::Status::Delegate00 entered, std::uint32_t entryFlags, Variant variant);
  void Leave(Motion::Status::Delegate00 left);
  void Refresh();
  void OnMotionEnd(const char* name, std::int32_t index, std::int32_t frame) override;
};

class CharaStatusG final : public CharaPoseMode {
 public:
  explicit CharaStatusG(CharaMainStatusController& controller);
  void Enter(Motion::Status::Delegate00 entered, std::uint32_t entryFlags);
  void Leave(Motion::Status::Delegate00 left);
  void Refresh();
  void OnMotionEnd(const char* name, std::int32_t index, std::int32_t frame) override;
};

class CharaStatusS final : public CharaPoseMode {
 public:
  explicit CharaStatusS(CharaMainStatusController& controller);
  void Enter(Motion::Status::Delegate00 entered, std::uint32_t entryFlags);
  void Leave(Motion::Status::Delegate00 left);
  void Refresh();
  void OnMotionEnd(const char* name, std::int32_t index, std::int32_t frame) override;
};

// Dead: reports entering and leaving at once.
class CharaStatusD final : public CharaStatusMode {
 public:
  using CharaStatusMode::CharaStatusMode;
  void Enter(Motion::Status::Delegate00 entered, std::uint32_t entryFlags);
  void Leave(Motion::Status::Delegate00 left);
  void Frame();
};

// No motion of its own; reports entering and leaving at once (the
// controller would otherwise wait for a notice nothing gives).
class CharaStatusN final : public CharaStatusMode {
 public:
  using CharaStatusMode::CharaStatusMode;
  void Enter(Motion::Status::Delegate00 entered, std::uint32_t entryFlags);
  void Leave(Motion::Status::Delegate00 left);
  void Frame();
};

}  // namespace Application::Scene::Actor::Chara::Core
