#pragma once

#include <cstdint>

#include "Component/source/Tovi/ValueTypes.h"
#include "src/Common/FrameTicks.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

class DependencyObject;
class DrawingContext;
class InputElement;

namespace Media {
class FontInterface;
}  // namespace Media

// What the host answers for a resource reference: the text to use, or
// "pending" when it keeps the reference and applies it later itself.
struct ResolvedReference {
  bool pending = false;
  Yorb::Misc::Utf8String text;
};

// The host application's side of the toolkit: clock, drawing, fonts,
// sound, the modal loop, input-method state and resource values. The host
// makes one before the desktop; the most recently constructed instance is
// the current one, and destroying any instance clears it.
class ToviInterface {
 public:
  ToviInterface();
  ToviInterface(const ToviInterface&) = delete;
  ToviInterface& operator=(const ToviInterface&) = delete;
  virtual ~ToviInterface();

  virtual DrawingContext* CreateDrawingContext(InputElement* owner) = 0;
  virtual void ReleaseDrawingContext(DrawingContext* context) = 0;
  virtual void AttachDrawingContext(DrawingContext* child, DrawingContext* parent) = 0;
  // The host's font for a (font type, size) pair, which the toolkit hands
  // back through ReleaseFont; null when the host has none.
  virtual Media::FontInterface* CreateFont(std::int32_t fontType, float size) = 0;
  virtual void ReleaseFont(Media::FontInterface* font) = 0;
  // One turn of a modal loop; false ends it.
  virtual bool RunModalStep() = 0;
  virtual ResolvedReference ResolveReference(const Yorb::Misc::Utf8String& text,
                                             const Yorb::Misc::Utf8String& propertyName,
                                             DependencyObject& object) = 0;
  virtual void CancelReference(DependencyObject& object, const Yorb::Misc::Utf8String& propertyName) = 0;
  // The text to show for a property whose current text begins with '@', on
  // an element whose texts the host manages: controls store a different
  // answer as the property's value and lay out and draw again. A host that
  // manages no texts answers the text unchanged.
  virtual Yorb::Misc::Utf8String ResolveText(const Yorb::Misc::Utf8String& text,
                                             const Yorb::Misc::Utf8String& propertyName,
                                             DependencyObject& element);
  virtual void ObjectDestroyed(DependencyObject& object) = 0;
  virtual void PlaySound(std::int32_t sound, std::int32_t option, float volume, const Vector& position) = 0;
  virtual void StopSound(std::int32_t sound) = 0;
  virtual void SetInputMethodState(const std::uint8_t* state) = 0;
  virtual std::uint8_t* GetTextServiceState(std::uint8_t* state) = 0;
  virtual void SetTextServiceState(bool enabled) = 0;
  virtual void OnFrame() = 0;
  virtual YORB::Ulka::Engine::Common::FrameTicks GetTime() = 0;

  static ToviInterface* GetInstance();
  // Set while the host shuts down, just before it destroys its interface:
  // visuals torn down afterwards neither create nor hand back contexts.
  static void SetHostReleased(bool released);
  static bool IsHostReleased();
};

}  // namespace Tovi
