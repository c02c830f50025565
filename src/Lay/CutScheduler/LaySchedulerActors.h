#pragma once

// The actors through which layout schedule clips reach layout objects: a
// member actor moves one instance object of the time line's unit, a unit
// actor moves the unit (or a unit below it), a system actor stands for no
// object. Unbound actors answer like the engine's default actor, except that
// member and unit actors read position, rotation and scale as zero and
// visibility as false.

#include <cstddef>
#include <cstdint>

#include "src/Cut/Scheduler/ActorContainer.h"
#include "src/Cut/Scheduler/ActorFactory.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutUnitInfo.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Actor {

inline constexpr const char* kUnitMemberActorName = "LayUnitMemberActor";
inline constexpr const char* kUnitActorName = "LayUnitActor";
inline constexpr const char* kSystemActorName = "LaySystemActor";
// The member or unit identifier in a layout actor's record.
inline constexpr std::size_t kMemberIndexOffset = 32;

class LaySchedulerActorBase : public YORB::Ulka::Engine::Cut::Scheduler::BaseActorImpl<
                                  YORB::Ulka::Engine::Cut::Scheduler::BASE_ACTOR_DATA> {
 public:
  using BaseActorImpl::BaseActorImpl;
  YORB::Ulka::Engine::Cut::Scheduler::SceneObject* GetSceneObject() const override { return nullptr; }
  // The bound layout instance object (null when none).
  virtual Parvel::Layout::ILayoutInstanceObject* GetLayoutObject() const { return nullptr; }
  virtual Parvel::Layout::ILayoutInstanceObject* GetInstanceObject() const { return nullptr; }
};

class LaySchedulerUnitMemberActor : public LaySchedulerActorBase {
 public:
  using LaySchedulerActorBase::LaySchedulerActorBase;
  ~LaySchedulerUnitMemberActor() override { Bind(nullptr); }
  LaySchedulerUnitMemberActor(const LaySchedulerUnitMemberActor&) = delete;
  LaySchedulerUnitMemberActor& operator=(const LaySchedulerUnitMemberActor&) = delete;

  // The identifier of the instance object inside the unit.
  std::uint32_t GetMemberIndex() const;
  // Leaves the object bound before (removing its listener) and listens to `object`.
  void Bind(Parvel::Layout::ILayoutInstanceObject* object);
  Parvel::Layout::ILayoutInstanceObject* GetLayoutObject() const override { return object_; }
  Parvel::Layout::ILayoutInstanceObject* GetInstanceObject() const override { return object_; }
  // Bound: the engine's clips that move or show an actor's object reach it
  // (through the layout character listener).
  bool HasSceneObject() const override { return object_ != nullptr; }

  void SetPosition(const Math::Vector& position) override;
  void MovePosition(const Math::Vector& offset) override;
  void GetPosition(Math::Vector& out) const override;
  void SetRotation(const Math::Vector& rotation) override;
  void GetRotation(Math::Vector& out) const override;
  void SetScale(const Math::Vector& scale) override;
  void GetScale(Math::Vector& out) const override;
  void SetVisible(bool visible) override;
  bool IsVisible() const override;

 private:
  class Listener : public Parvel::Layout::ILayoutInstanceObjectListener {
   public:
    explicit Listener(LaySchedulerUnitMemberActor* actor) : actor_(actor) {}
    void OnInstanceObjectReleased(Parvel::Layout::ILayoutInstanceObject* object) override;

   private:
    LaySchedulerUnitMemberActor* actor_;
  };
  Listener listener_{this};
  Parvel::Layout::ILayoutInstanceObject* object_ = nullptr;
};

class LaySchedulerUnitActor : public LaySchedulerActorBase {
 public:
  using LaySchedulerActorBase::LaySchedulerActorBase;
  ~LaySchedulerUnitActor() override { Bind(nullptr); }
  LaySchedulerUnitActor(const LaySchedulerUnitActor&) = delete;
  LaySchedulerUnitActor& operator=(const LaySchedulerUnitActor&) = delete;

  // The identifier of the unit inside the unit tree.
  std::uint32_t GetMemberIndex() const;
  // Registers with the unit info (so that its destruction unbinds the actor)
  // and leaves the one bound before.
  void Bind(Parvel::Layout::ILayoutUnitInfo* unit);
  Parvel::Layout::ILayoutUnitInfo* GetUnitInfo() const { return unit_; }
  bool HasSceneObject() const override { return unit_ != nullptr; }

  void SetPosition(const Math::Vector& position) override;
  void MovePosition(const Math::Vector& offset) override;
  void GetPosition(Math::Vector& out) const override;
  void SetRotation(const Math::Vector& rotation) override;
  void GetRotation(Math::Vector& out) const override;
  void SetScale(const Math::Vector& scale) override;
  void GetScale(Math::Vector& out) const override;
  void SetVisible(bool visible) override;
  bool IsVisible() const override;

 private:
  class Listener : public Parvel::Layout::ILayoutUnitInfoListener {
   public:
    explicit Listener(LaySchedulerUnitActor* actor) : actor_(actor) {}
    void OnUnitInfoDestroyed(Parvel::Layout::ILayoutUnitInfo* unit) override;

   private:
    LaySchedulerUnitActor* actor_;
  };
  Listener listener_{this};
  Parvel::Layout::ILayoutUnitInfo* unit_ = nullptr;
};

// Stands for no layout object: the engine's default answers.
class LaySchedulerSystemActor : public LaySchedulerActorBase {
 public:
  using LaySchedulerActorBase::LaySchedulerActorBase;
};

// Files the three kinds, member, unit and system actor, in that order.
void RegistLayActors(YORB::Ulka::Engine::Cut::Scheduler::ActorFactory& factory);

// Binds every member and unit actor of `actors` to the objects of `unit`
// with the actor's identifier; an identifier that finds nothing keeps the
// earlier binding. Runs under the cut player's lock.
void BindLayoutActors(const YORB::Ulka::Engine::Cut::Scheduler::ActorContainer* actors,
                      Parvel::Layout::ILayoutUnitInfo* unit);

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Actor
