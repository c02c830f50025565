#pragma once

// Makes the scene's actors by kind (11 to 29) through creators registered
// by the modules that own the actor classes, and remembers the system actors
// and the characters and effects it made so that they can be found. Kinds
// without a registered creator (and 22, 25 and 27, which name no class)
// make nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <map>

namespace Application::Scene::Actor {

class TalmereActor;
class TalmereActorContainer;
class TalmereWorld;

class TalmereActorFactory {
 public:
  static constexpr std::int32_t kFirstKind = 11;
  static constexpr std::int32_t kLastKind = 29;
  static constexpr std::int32_t kKindCount = kLastKind - kFirstKind + 1;

  enum Kind : std::int32_t {
    kCommonResource = 11,
    kCamera = 12,
    kCutManager = 13,
    kGameManager = 14,
    kBootup = 15,
    kTarget = 16,
    kCharacter = 17,
    kWeapon = 18,
    kMapLayout = 19,
    kBgObj = 20,
    kBgPlate = 21,
    kNone22 = 22,
    kEffect = 23,
    kWindow = 24,
    kNone25 = 25,
    kLight = 26,
    kNone27 = 27,
    kEffectDebug = 28,
    kBenchmark = 29,
  };

  // Allocates and constructs the actor (which registers itself with the
  // container); null when it cannot be made.
  using Creator = std::function<TalmereActor*(const char* name, TalmereActorContainer& container,
                                              std::uint32_t id, TalmereWorld* world)>;

  // False (nothing changes) for a kind outside 11..29 or one of 22, 25, 27.
  // A later registration replaces an earlier one; an empty creator removes it.
  bool RegisterCreator(std::int32_t kind, Creator creator);
  bool HasCreator(std::int32_t kind) const;

  // Runs the creator of `kind` and records the actor in its slot or map.
  // Null for a kind without creator or a failed creation (nothing recorded).
  TalmereActor* Create(std::int32_t kind, std::uint32_t id, const char* name,
                       TalmereActorContainer& container, TalmereWorld* world);
  // Drops every reference to the actor (called when it is released).
  void Forget(const TalmereActor* actor);

  TalmereActor* GetCameraActor() const { return camera_; }
  TalmereActor* GetCutManagerActor() const { return cutManager_; }
  TalmereActor* GetGameManagerActor() const { return gameManager_; }
  TalmereActor* GetBootupActor() const { return bootup_; }
  TalmereActor* GetTargetActor() const { return target_; }
  TalmereActor* GetMapLayoutActor() const { return mapLayout_; }
  TalmereActor* GetEffectDebugActor() const { return effectDebug_; }
  // Null when none.
  TalmereActor* FindCharacter(std::uint32_t id) const;
  TalmereActor* FindCharacterByName(const char* name) const;
  TalmereActor* FindEffect(std::uint32_t id) const;
  const std::map<std::uint32_t, TalmereActor*>& GetCharacters() const { return characters_; }
  const std::map<std::uint32_t, TalmereActor*>& GetEffects() const { return effects_; }

  static bool IsCreatableKind(std::int32_t kind);

  // Changes whenever what a look-up of the tables above (or of the
  // container's focus actor, or of the camera's followed character) may
  // find changes: every recorded creation and every release, and whatever
  // the container or the camera report with NoteChange. A caller may keep
  // what it found while the value it saw stays; never 0.
  // The word itself lives as long as the factory.
  const std::uint64_t& GetGeneration() const { return generation_; }
  void NoteChange() { ++generation_; }

 private:
  TalmereActor** SlotOf(std::int32_t kind);

  std::array<Creator, kKindCount> creators_{};
  TalmereActor* camera_ = nullptr;
  TalmereActor* cutManager_ = nullptr;
  TalmereActor* gameManager_ = nullptr;
  TalmereActor* target_ = nullptr;
  TalmereActor* bootup_ = nullptr;
  TalmereActor* mapLayout_ = nullptr;
  std::map<std::uint32_t, TalmereActor*> characters_;
  std::map<std::uint32_t, TalmereActor*> effects_;
  TalmereActor* effectDebug_ = nullptr;
  std::uint64_t generation_ = 1;
};

}  // namespace Application::Scene::Actor
