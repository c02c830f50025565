#pragma once

#include "src/Math/Vector.h"

namespace Application::Main::Element {

class CameraElement;
class TalmereElement;

// What the target searches and the target element ask of a character
// element: its place, the way it faces and its screen hit test. The
// character element answers from what its actor reports; the searches skip
// characters that do not offer it. The place is kept here, not asked for:
// a search reads it for every visible character, and a call per character
// cost more than the rest of the scoring.
class TargetableCharacter {
 public:
  virtual ~TargetableCharacter() = default;
  // The character's position in the world (w 1), as last reported.
  YORB::Ulka::Engine::Math::Vector GetSearchPosition() const { return searchPosition_; }
  // The angle it faces about the vertical axis (with its parents').
  virtual float GetFacingAngle() const = 0;
  // How close a screen point (x, y in [-1, 1]) comes to the character's
  // shape on screen: 0 or more for a hit (smaller is better), negative for
  // a miss.
  virtual float HitTestScreen(const YORB::Ulka::Engine::Math::Vector& screenPoint,
                              const CameraElement& camera) const = 0;
  // The character turns its head to another one (weight 0 to 1).
  virtual void LookAtCharacter(TalmereElement* /*other*/, float /*weight*/) {}

 protected:
  // The character element calls this whenever its actor reports a new place.
  void SetSearchPosition(const YORB::Ulka::Engine::Math::Vector& position) { searchPosition_ = position; }

 private:
  YORB::Ulka::Engine::Math::Vector searchPosition_{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace Application::Main::Element
