#pragma once

// The map layout actor as cuts drive it: its map commands, the focus and
// load requests of the background clips, the show/hide and action requests
// on named map objects, the environment-changed flag that the cut camera
// raises, and its weather manager.

#include <cstdint>

#include "Application/Scene/Interfaces/IWeatherManager.h"
#include "Application/Scene/Interfaces/MapLoadMode.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Interfaces {

class IMapLayoutActor {
 public:
  // Answers of RequestLoad.
  static constexpr std::int32_t kLoadNoSuchName = -1;
  static constexpr std::int32_t kLoadNotReady = -2;
  static constexpr std::int32_t kLoadTooMany = -3;
  static constexpr std::int32_t kMaxLoadRequests = 32;
  // Answers of the object requests.
  static constexpr std::int32_t kObjectsWrongKind = 5;
  static constexpr std::int32_t kObjectsNoSuchName = 7;
  static constexpr std::int32_t kObjectsNoneMatched = 8;
  virtual ~IMapLayoutActor() = default;

  // Null when the map has none.
  virtual IWeatherManager* GetWeatherManager() = 0;
  // The map command in force and its parameter.
  virtual void GetMapCommand(std::int32_t& command, std::int32_t& parameter) const = 0;
  virtual void SetMapValue(std::int32_t value) = 0;
  virtual void RunMapCommand(std::int32_t command, std::int32_t parameter, MapLoadMode mode) = 0;
  virtual void EndMapCommand(std::int32_t command, bool release) = 0;
  // False for a name the map does not hold or an object not ready.
  virtual bool FocusOnObject(const char* name, float distance) = 0;
  // Nothing when unchanged; answers the option in force.
  virtual bool SetFocusOption(bool on) = 0;
  // A load request around the named object: its id, or one of the kLoad answers.
  virtual std::int32_t RequestLoad(const char* name, const YORB::Ulka::Engine::Math::Vector& offset,
                                   float radius) = 0;
  virtual void CancelLoad(std::int32_t id) = 0;
  // The layout objects of the named map object that match the kind and the
  // second name (by value: kind 18 only, with the fixed number 16) get the
  // option; answers 0 or one of the kObjects answers.
  virtual std::int32_t ShowHideObjects(const char* name, std::int32_t kind, const char* secondName,
                                       bool byValue, std::int32_t value, std::int32_t option) = 0;
  // The kind-7 layout objects of the named map object that match the action
  // name play the action kind; answers as ShowHideObjects.
  virtual std::int32_t PlayObjectAction(const char* name, const char* actionName, bool byValue,
                                        std::int32_t value, std::int32_t actionKind) = 0;
  // The map's model objects react on their next update; the map clears it.
  virtual void SetEnvironmentChanged() = 0;
  // The option byte the map's layout managers read (1 initially); the game
  // manager actor sets it for the main thread.
  virtual void SetOptionByte(std::uint8_t value) { (void)value; }
};

}  // namespace Application::Scene::Interfaces
