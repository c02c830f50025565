#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Component/source/Tovi/ToviInterface.h"
#include "yorb/Input/TextService.h"

namespace Component::Font {
class FontModuleInterface;
}  // namespace Component::Font
namespace Application::Misc {
class TalmereStringTable;
}  // namespace Application::Misc

namespace Application::Main::ToviInterface {

class TalmereFontInterface;

// Where the toolkit's interface sounds go: the element container's sound
// module plays them by id.
class InterfaceSoundPlayer {
 public:
  virtual ~InterfaceSoundPlayer() = default;
  virtual void PlaySound(std::int32_t soundId) = 0;
};

// The program's host of the toolkit: fonts over the main thread's font
// module, "@" text references through the string table, the interface
// sound of the tick, the modal step and the clock. Drawing contexts are not
// made here yet (the toolkit then records nothing). Main thread only.
class TalmereToviInterface final : public ::Tovi::ToviInterface {
 public:
  struct Services {
    // None: every font measures with the fallback metrics.
    Component::Font::FontModuleInterface* fonts = nullptr;
    // None: text references come back unchanged.
    Misc::TalmereStringTable* strings = nullptr;
    InterfaceSoundPlayer* sounds = nullptr;
    // One step of the application's message pump; false when the
    // application is ending. None: the modal loop ends at once.
    std::function<bool()> pumpOnce;
    // Where the toolkit's input-mode requests go. None: they do nothing.
    Yorb::Input::TextServiceInterface* textService = nullptr;
  };

  explicit TalmereToviInterface(Services services);
  ~TalmereToviInterface() override;
  TalmereToviInterface(const TalmereToviInterface&) = delete;
  TalmereToviInterface& operator=(const TalmereToviInterface&) = delete;

  // The per-tick step: plays the tick's interface sound (the last asked for)
  // and clears it. Answers true.
  bool Tick();
  std::size_t GetFontCount() const { return fonts_.size(); }
  std::int32_t GetPendingSound() const { return pendingSound_; }

  ::Tovi::DrawingContext* CreateDrawingContext(::Tovi::InputElement* owner) override;
  void ReleaseDrawingContext(::Tovi::DrawingContext* context) override;
  void AttachDrawingContext(::Tovi::DrawingContext* child, ::Tovi::DrawingContext* parent) override;
  // A font of the module for (kind, size); the host keeps it until it is
  // released or the host goes.
  ::Tovi::Media::FontInterface* CreateFont(std::int32_t fontType, float size) override;
  // Deletes a font this host made; any other pointer is ignored.
  void ReleaseFont(::Tovi::Media::FontInterface* font) override;
  bool RunModalStep() override;
  ::Tovi::ResolvedReference ResolveReference(const Yorb::Misc::Utf8String& text,
                                             const Yorb::Misc::Utf8String& propertyName,
                                             ::Tovi::DependencyObject& object) override;
  void CancelReference(::Tovi::DependencyObject& object, const Yorb::Misc::Utf8String& propertyName) override;
  Yorb::Misc::Utf8String ResolveText(const Yorb::Misc::Utf8String& text,
                                     const Yorb::Misc::Utf8String& propertyName,
                                     ::Tovi::DependencyObject& element) override;
  void ObjectDestroyed(::Tovi::DependencyObject& object) override;
  // Remembers the sound for the tick; the last call of a tick wins.
  void PlaySound(std::int32_t sound, std::int32_t option, float volume,
                 const ::Tovi::Vector& position) override;
  void StopSound(std::int32_t sound) override;
  // The focused element's input-method flag becomes the text service's
  // input mode.
  void SetInputMethodState(const std::uint8_t* state) override;
  // Fills the byte with the text service's input mode (0 without one).
  std::uint8_t* GetTextServiceState(std::uint8_t* state) override;
  // The text service's reserved option, given the negated value: it does
  // nothing there either.
  void SetTextServiceState(bool enabled) override;
  // Resolves the waiting text references whose objects are ready.
  void OnFrame() override;
  // The performance-counter clock in whole milliseconds, as frame ticks.
  YORB::Ulka::Engine::Common::FrameTicks GetTime() override;

  static constexpr std::int32_t kNoSound = -1;

 private:
  Services services_;
  std::vector<std::unique_ptr<TalmereFontInterface>> fonts_;
  std::int32_t pendingSound_ = kNoSound;
};

}  // namespace Application::Main::ToviInterface
