#pragma once

// What the target markers need besides the toolkit: the attachment of a
// window to an actor's attach point (the drawing context's actor map) and
// the marker form files.

#include <cstdint>
#include <string>

#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Application::Main::Element::System {

class TargetWindowAttachments {
 public:
  // The target markers follow their actor with this mode.
  static constexpr std::int32_t kFollowMode = 2;

  virtual ~TargetWindowAttachments() = default;
  // Called before a window is attached again.
  virtual void Reset(Tovi::FrameworkElement& window) = 0;
  virtual void Attach(Tovi::FrameworkElement& window, std::uint32_t actor,
                      const Yorb::Misc::Utf8String& point, std::int32_t mode) = 0;
  virtual void Detach(Tovi::FrameworkElement& window) = 0;
};

class MarkerFormFiles {
 public:
  virtual ~MarkerFormFiles() = default;
  // The whole file; false when it cannot be read. Paths are written with
  // backslashes; the file layer maps them.
  virtual bool Read(const char* path, std::string& out) = 0;
};

// The toolkit's file layer (its data root and packed files).
class ToolkitMarkerFormFiles final : public MarkerFormFiles {
 public:
  bool Read(const char* path, std::string& out) override;
};

}  // namespace Application::Main::Element::System
