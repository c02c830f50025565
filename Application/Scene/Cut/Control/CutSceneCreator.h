#pragma once

// Creates an actor's cuts through the cut scene player and records each in
// the actor's container; releases them again.

#include <cstdint>

#include "src/Cut/CutScenePlayer/CutScenePlayer.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {
class CutDataResourceNode;
class SchedulerFactory;
}  // namespace YORB::Ulka::Engine::Cut::Scheduler

namespace Application::Scene::Cut::Scheduler {

class CutSceneObjectContainer;

class CutSceneCreator {
 public:
  using Player = YORB::Ulka::Engine::Cut::CutScenePlayer::CutScenePlayer;
  using Handle = YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject;

  // `player` null: the process-wide player (looked up at each use).
  explicit CutSceneCreator(CutSceneObjectContainer* container, Player* player = nullptr)
      : container_(container), player_(player) {}
  virtual ~CutSceneCreator() = default;
  CutSceneCreator(const CutSceneCreator&) = delete;
  CutSceneCreator& operator=(const CutSceneCreator&) = delete;

  // The player builds the cut and takes the reference resource (it makes
  // one when null); null when the cut cannot be built. A new cut is recorded
  // in the container.
  Handle* Create(YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode* data, std::uint32_t value,
                 YORB::Ulka::Engine::Fw::SceneObject::IReferenceResource* reference);
  // A cut from a prepared scheduler source, recorded nowhere.
  static Handle* Create(Player* player, YORB::Ulka::Engine::Cut::Scheduler::SchedulerFactory* source,
                        YORB::Ulka::Engine::Fw::SceneObject::IReferenceResource* reference);
  void Release(Handle* handle) {
    if (handle != nullptr) Release(GetUsedPlayer(), handle);
  }
  static void Release(Player* player, Handle* handle);

  // Makes later cuts with `player` (null: the process-wide one). Refused
  // once a cut was made: those cuts are released through the player that
  // made them.
  bool SetPlayer(Player* player) {
    if (used_ != nullptr) return false;
    player_ = player;
    return true;
  }
  Player* GetPlayer() const { return player_ != nullptr ? player_ : Player::GetGlobalInstance(); }
  // The player this creator made its cuts with; null before the first (the
  // process-wide player is not made by asking).
  Player* GetUsedPlayer() const { return player_ != nullptr ? player_ : used_; }

 private:
  CutSceneObjectContainer* container_;
  Player* player_;
  Player* used_ = nullptr;
};

}  // namespace Application::Scene::Cut::Scheduler
