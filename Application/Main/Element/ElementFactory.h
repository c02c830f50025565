#pragma once

// Makes elements by kind. Each kind's creator constructs its class with
// (id, scene sender, container, script client); kinds without a creator
// give null. The factory also keeps the newest element of the kinds that
// have one slot each (main, target, camera, cut manager, game manager, map
// layout, script-debug log) and the character elements by id.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "Application/Main/Element/TargetSearchMirror.h"
#include "src/Math/Vector.h"

namespace Application::Scene {
class SceneModuleInterface;
}

namespace Application::Main::Element {

class TalmereElement;
class TalmereElementContainer;
class ScriptClientInterface;
using ScriptClient = ScriptClientInterface;
class TargetableCharacter;

enum class ElementKind : std::uint32_t {
  kDaemon = 0,
  kCommonResource = 1,
  kCamera = 2,
  kCutManager = 3,
  kGameManager = 4,
  kBootup = 5,
  kMain = 6,
  kTarget = 7,
  kChara = 8,
  kMapLayout = 9,
  kEffect = 10,
  kCustomControl = 11,
  kToviElement = 12,
  kDebugWindow = 13,
  kLuaDebugLog = 14,
  kLuaDebugSelect = 15,
  kLuaDebugOut = 16,
  kLight = 17,
  kDebugInfo = 18,
  kEffectDebug = 19,
  kBenchmarkManager = 20,
  kXamlElement = 21,
  kFormElement = 22,
};

class ElementFactory {
 public:
  static constexpr std::uint32_t kTableSize = 24;

  // What a target search asks of the one searching: which characters
  // qualify, how far it looks, and how much distance weighs against
  // direction in the best candidate's score.
  class SearchInfoInterface {
   public:
    virtual ~SearchInfoInterface() = default;
    virtual bool IsCandidate(TalmereElement* element) = 0;
    virtual float GetRange() = 0;
    virtual float GetDistanceWeight() = 0;
  };
  // PickNext's directions: nearest to the left or right, farthest to the
  // left or right (the wrap to the far side).
  enum PickDirection : std::int32_t {
    kLeftNearest = 0,
    kRightNearest = 1,
    kLeftFarthest = 2,
    kRightFarthest = 3
  };
  // The hit value a screen pick takes only below.
  static constexpr float kScreenHitLimit = 100.0f;
  // The on-screen margin of the target searches: a character a little past
  // the screen's sides or below its bottom still counts.
  static constexpr float kMarginX = 1.05f;
  static constexpr float kMarginBottom = -1.25f;
  using Creator = TalmereElement* (*)(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                      TalmereElementContainer* container, ScriptClient* scripts);

  // The creators of every kind this program builds.
  ElementFactory();

  // Replaces (or, with null, empties) the creator of a kind.
  void SetCreator(ElementKind kind, Creator creator);
  // Null for a kind beyond the table or without a creator; the slot of the
  // kind (or the character map) takes whatever the creator returned.
  TalmereElement* Create(ElementKind kind, std::uint32_t id, Scene::SceneModuleInterface* sender,
                         TalmereElementContainer* container, ScriptClient* scripts);
  // An element is going: the fixed ids clear their slot, other ids leave the
  // character map. A slot that holds the element under another id (a kind
  // made with a handed-out id) is cleared too, so that no slot dangles.
  void Forget(std::uint32_t id, const TalmereElement* element);

  TalmereElement* GetMain() const { return main_; }
  TalmereElement* GetTarget() const { return target_; }
  TalmereElement* GetCamera() const { return camera_; }
  TalmereElement* GetCutManager() const { return cutManager_; }
  TalmereElement* GetGameManager() const { return gameManager_; }
  TalmereElement* GetMapLayout() const { return mapLayout_; }
  TalmereElement* GetScriptDebugLog() const { return scriptDebugLog_; }
  const std::map<std::uint32_t, TalmereElement*>& GetCharacters() const { return characters_; }
  // The searches' copy of the characters that offer a place.
  const TargetSearchMirror& GetSearchMirror() const { return targetables_; }

  // The searches over the visible characters (all null without a camera
  // element). Among candidates within range of `origin`:
  // - the one whose screen hit test for the point gives the smallest value
  //   in [0, kScreenHitLimit);
  TalmereElement* PickAtScreenPoint(const YORB::Ulka::Engine::Math::Vector& origin,
                                    const YORB::Ulka::Engine::Math::Vector& screenPoint,
                                    SearchInfoInterface& info) const;
  // - the best score w (range - distance) + (1 - w) 90 cos, on screen, in
  //   the searcher's facing within `minCosine`; ties keep the lower id;
  TalmereElement* PickBest(const YORB::Ulka::Engine::Math::Vector& origin, std::uint32_t searcherId,
                           SearchInfoInterface& info, float minCosine) const;
  // - the next on screen from the current target's screen x, in a direction.
  TalmereElement* PickNext(const YORB::Ulka::Engine::Math::Vector& origin, std::uint32_t currentId,
                           PickDirection direction, SearchInfoInterface& info) const;

 private:
  std::array<Creator, kTableSize> creators_{};
  TalmereElement* main_ = nullptr;
  TalmereElement* target_ = nullptr;
  TalmereElement* camera_ = nullptr;
  TalmereElement* cutManager_ = nullptr;
  TalmereElement* gameManager_ = nullptr;
  TalmereElement* mapLayout_ = nullptr;
  TalmereElement* scriptDebugLog_ = nullptr;
  std::map<std::uint32_t, TalmereElement*> characters_;
  // The characters of the map that offer a place to the searches, in the
  // map's (ascending id) order, with their places and visibility packed:
  // the searches stream this copy instead of the map's nodes and the
  // elements, and ask no element whether it is a character.
  TargetSearchMirror targetables_;
};

}  // namespace Application::Main::Element
