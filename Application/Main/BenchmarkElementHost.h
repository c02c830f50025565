#pragma once

// What the benchmark element needs of the element container and of the
// character element it builds. The element container implements the host;
// the character element (Element::CharaElement) implements
// BenchmarkCharacter.

#include <cstdint>

namespace Application::Main {

// The character element that shows the benchmark character.
class BenchmarkCharacter {
 public:
  virtual ~BenchmarkCharacter() = default;
  virtual std::uint32_t GetAppearanceWord(int index) const = 0;
  // Marks the character changed.
  virtual void SetAppearanceWord(int index, std::uint32_t value) = 0;
  // The state value sent to the actor as character event 50.
  virtual void SetStateValue(std::int32_t value) = 0;
  virtual void SendCharacterEvent(std::int32_t code, const void* payload, std::uint32_t size) = 0;
  // Becomes the container's active element, its actor the scene's active one.
  virtual void Activate() = 0;
  virtual bool IsReady() const = 0;
  virtual void ClearReady() = 0;
};

class BenchmarkElementHost {
 public:
  virtual ~BenchmarkElementHost() = default;
  // A scene packet of type 12 that creates the element's actor of `kind`.
  virtual bool CreateActor(std::uint32_t id, std::uint32_t kind) = 0;
  // An element event to the paired actor (scene packet type code + 20).
  virtual bool SendEvent(std::uint32_t id, std::int32_t code, const void* payload, std::uint32_t size) = 0;
  // The game manager's screen fade.
  virtual void FadeScreen(float red, float green, float blue, float alpha, std::int32_t frames) = 0;
  // Creates an element of `kind` under a fixed id; null when refused.
  virtual BenchmarkCharacter* CreateCharacterElement(std::uint32_t kind, std::uint32_t id) = 0;
  virtual void SetActiveCharacter(std::uint32_t id) = 0;
  virtual void PlayMusic(std::uint32_t id, float volume, std::int32_t fade) = 0;
  virtual void StopMusic(std::int32_t fade) = 0;
  // Ends the main loop.
  virtual void RequestExit() = 0;
  // The system configuration's "character_texture_resolution".
  virtual std::int32_t GetCharacterTextureResolution() = 0;
};

}  // namespace Application::Main
