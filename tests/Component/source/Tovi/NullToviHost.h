#pragma once

#include <cstdint>

#include "Component/source/Tovi/ToviInterface.h"

namespace Tovi::Test {

// A host that answers every call with nothing; tests derive from it and
// override only what they look at (the clock, most often).
class NullToviHost : public ToviInterface {
 public:
  DrawingContext* CreateDrawingContext(InputElement*) override { return nullptr; }
  void ReleaseDrawingContext(DrawingContext*) override {}
  void AttachDrawingContext(DrawingContext*, DrawingContext*) override {}
  Media::FontInterface* CreateFont(std::int32_t, float) override { return nullptr; }
  void ReleaseFont(Media::FontInterface*) override {}
  bool RunModalStep() override { return false; }
  ResolvedReference ResolveReference(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String&,
                                     DependencyObject&) override {
    return {};
  }
  void CancelReference(DependencyObject&, const Yorb::Misc::Utf8String&) override {}
  void ObjectDestroyed(DependencyObject&) override {}
  void PlaySound(std::int32_t, std::int32_t, float, const Vector&) override {}
  void StopSound(std::int32_t) override {}
  void SetInputMethodState(const std::uint8_t*) override {}
  std::uint8_t* GetTextServiceState(std::uint8_t* state) override { return state; }
  void SetTextServiceState(bool) override {}
  void OnFrame() override {}
  YORB::Ulka::Engine::Common::FrameTicks GetTime() override { return {}; }
};

}  // namespace Tovi::Test
