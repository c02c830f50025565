#pragma once

// Provisional: the operations the cut background control uses of the map
// layout actor, its weather manager and a focused character, until the
// scene classes' own interfaces exist (the map layout actor, the weather
// manager and the character implement them then, and these go).

#include <cstdint>
#include <vector>

#include "Application/Scene/Interfaces/MapLoadMode.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Cut::Scheduler {

// A map command and its parameter; command 0 is none.
struct MapCommand {
  std::int32_t command = 0;
  std::intptr_t parameter = 0;
  bool IsSet() const { return command != 0; }
};

// The weather manager's clock: seconds since the start of the weather time
// and an extra word (16 bytes).
struct WeatherClock {
  std::int64_t seconds = 0;
  std::uint32_t extra = 0;
  std::uint32_t reserved = 0;
  bool operator==(const WeatherClock&) const = default;
};

// The layout objects a map-object request collects (borrowed, only for the
// length of the request).
using MapObjectList = std::vector<void*>;

class IWeatherManagerSeam {
 public:
  virtual ~IWeatherManagerSeam() = default;
  virtual WeatherClock GetClock() const = 0;
  virtual void SetClock(const WeatherClock& clock) = 0;
  virtual std::uint8_t GetFlag() const = 0;
  virtual void SetFlag(std::uint8_t flag) = 0;
  // 1 while a cut runs, 0 after.
  virtual void SetHold(std::int32_t hold) = 0;
};

class IMapLayoutActorSeam {
 public:
  // Load-request answers.
  static constexpr std::int32_t kUnknownName = -1;
  static constexpr std::int32_t kNotReady = -2;
  static constexpr std::int32_t kTooManyRequests = -3;
  // Map-object request answers besides 0.
  static constexpr std::int32_t kNameNotHeld = 7;
  static constexpr std::int32_t kNothingMatched = 8;
  // Kinds of the map-object requests.
  static constexpr std::int32_t kActionKind = 7;

  virtual ~IMapLayoutActorSeam() = default;
  virtual MapCommand GetMapCommand() const = 0;
  virtual void RunMapCommand(const MapCommand& command, Interfaces::MapLoadMode mode) = 0;
  virtual void EndMapCommand(std::int32_t command, bool release) = 0;
  virtual void SetMapValue(std::int32_t value) = 0;
  // Null when the map has no weather.
  virtual IWeatherManagerSeam* GetWeatherManager() = 0;
  // False for a name the map does not hold or an object not ready.
  virtual bool FocusOn(const char* name, float distance) = 0;
  // Nothing when unchanged; the map's answer.
  virtual bool SetFocusOption(bool option) = 0;
  // A request id, or kUnknownName, kNotReady, kTooManyRequests.
  virtual std::int32_t RequestLoad(const char* name, const YORB::Ulka::Engine::Math::Vector& offset,
                                   float radius) = 0;
  virtual void CancelLoad(std::int32_t id) = 0;
  // Collect the named map object's layout objects of the kind and second
  // name (by value when `byValue`) into `objects` and apply the option.
  virtual std::int32_t ShowHideObjects(const char* name, std::int32_t kind, const char* secondName,
                                       bool byValue, std::int32_t value, std::int32_t option,
                                       MapObjectList& objects) = 0;
  // The same with kind 7 and the action name, applying the action kind.
  virtual std::int32_t PlayObjectAction(const char* name, const char* actionName, bool byValue,
                                        std::int32_t value, std::int32_t actionKind,
                                        MapObjectList& objects) = 0;
};

class IFocusCharacterSeam {
 public:
  virtual ~IFocusCharacterSeam() = default;
  // The bone's index, -1 when the character has none of that name.
  virtual std::int32_t FindBone(const char* name) const = 0;
  // False when the bone has no position now.
  virtual bool GetBoneWorldPosition(std::int32_t bone, YORB::Ulka::Engine::Math::Vector& out) const = 0;
  virtual YORB::Ulka::Engine::Math::Vector GetPosition() const = 0;
};

}  // namespace Application::Scene::Cut::Scheduler
