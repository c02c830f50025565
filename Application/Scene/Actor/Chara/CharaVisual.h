#pragma once

// The model visual of a character: it works out the files of an appearance,
// loads them in phases and reports the end of phase 3 to the character. Its
// paths, sheets and equipment rules are not built yet: it requests no file,
// so every phase completes at once, as a phase without files does, and the
// character is told its visual is ready inside SetAppearance.

#include <cstdint>

#include "Application/Scene/Actor/Chara/AppearanceRecord.h"
#include "Application/Scene/Actor/Chara/CharaTrace.h"

namespace Application::Scene {
class TalmereResourceContext;
}

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaVisual {
 public:
  // Visual kinds: 0 player race, 1 monster, 2 weapon, 3 background object.
  enum VisualKind : std::int32_t { kPlayer = 0, kMonster = 1, kWeapon = 2, kObject = 3 };

  CharaVisual(CharaActor* owner, TalmereResourceContext* resources) : owner_(owner), resources_(resources) {}
  CharaVisual(const CharaVisual&) = delete;
  CharaVisual& operator=(const CharaVisual&) = delete;

  void SetAppearance(const AppearanceRecord& record);
  void SetActionNumber(std::int32_t number) { actionNumber_ = number; }
  void ApplyActionSet() { TraceCharaCall(owner_, "Visual.ApplyActionSet"); }
  void Unload();
  bool IsLoaded() const { return loaded_; }

  std::int32_t GetVisualKind() const { return kind_; }
  std::int32_t GetModelNumber() const { return number_; }
  // "c%03d", "m%03d" or "w%03d" of the model number for kinds 0, 1 and 2;
  // "c000" for any other kind. `out` holds at least 8 bytes.
  void GetModelCode(char* out, std::size_t size) const;
  const char* GetActionName1() const { return ""; }
  // For the components that decode the record.
  void SetModel(std::int32_t kind, std::int32_t number) {
    kind_ = kind;
    number_ = number;
  }
  TalmereResourceContext* GetResourceContext() const { return resources_; }

 private:
  CharaActor* owner_;
  TalmereResourceContext* resources_;
  AppearanceRecord record_;
  std::int32_t kind_ = kPlayer;
  std::int32_t number_ = -1;
  std::int32_t actionNumber_ = 0;
  bool loaded_ = false;
};

}  // namespace Application::Scene::Actor::Chara
