#pragma once

#include <cstddef>

#include "Application/Main/Element/TargetSearchMirror.h"
#include "src/Math/Vector.h"

namespace Application::Main::Element {

class CameraElement;
class TalmereElement;

// What the target searches and the target element ask of a character
// element: its place, the way it faces and its screen hit test. The
// character element answers from what its actor reports; the searches skip
// characters that do not offer it. The place is kept here, not asked for,
// and mirrored into the factory's search copy (TargetSearchMirror) while
// the character is in it: a search reads the place and visibility of every
// character, and reading them from each object cost more than the rest of
// the scoring.
class TargetableCharacter {
 public:
  TargetableCharacter() = default;
  // Leaves the search copy it is in.
  virtual ~TargetableCharacter();
  // The binding to the search copy is the character's own.
  TargetableCharacter(const TargetableCharacter&) = delete;
  TargetableCharacter& operator=(const TargetableCharacter&) = delete;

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
  // The character element calls this whenever its world place changes.
  void SetSearchPosition(const YORB::Ulka::Engine::Math::Vector& position) {
    searchPosition_ = position;
    if (mirror_ != nullptr) mirror_->SetPosition(mirrorIndex_, position);
  }

 private:
  // The mirror binds and moves the entry; the element base hands over its
  // visibility changes.
  friend class TargetSearchMirror;
  friend class TalmereElement;
  void MirrorVisibility(bool visible) {
    if (mirror_ != nullptr) mirror_->SetVisible(mirrorIndex_, visible);
  }

  YORB::Ulka::Engine::Math::Vector searchPosition_{0.0f, 0.0f, 0.0f, 1.0f};
  TargetSearchMirror* mirror_ = nullptr;
  std::size_t mirrorIndex_ = 0;
};

}  // namespace Application::Main::Element
