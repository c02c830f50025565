#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "Application/Main/ToviInterface/DeferredDrawOrders.h"
#include "Application/Main/ToviInterface/SharedUiScale.h"
#include "Application/Scene/Command/Window/WindowCommands.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "Component/source/Tovi/ValueTypes.h"
#include "yorb/Input/TextService.h"

namespace Tovi::Media {
class Visual;
}  // namespace Tovi::Media
namespace Component::Font {
class FontModuleInterface;
}  // namespace Component::Font
namespace Application::Misc {
class TalmereStringTable;
}  // namespace Application::Misc
namespace Application::Main::Element {
class TalmereElementContainer;
}  // namespace Application::Main::Element

namespace Application::Main::ToviInterface {

class DrawingToolContext;
class TalmereFontInterface;

// Where the toolkit's interface sounds go: the element container's sound
// module plays them by id.
class InterfaceSoundPlayer {
 public:
  virtual ~InterfaceSoundPlayer() = default;
  virtual void PlaySound(std::int32_t soundId) = 0;
};

// The program's host of the toolkit: the drawing contexts that record every
// visual's drawing for the window actors on the scene thread, fonts over the
// main thread's font module, "@" text references through the string table,
// the interface sound of the tick, the modal step and the clock. Main
// thread only.
//
// Every toolkit window is paired with a window element (and so with a
// scene-side window actor); all window commands go to the desktop's
// element, whose actor keeps the scene-side twin of every context by its
// window key.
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
    // Makes the window elements and is the toolkit's desktop, whose frame
    // and render pass the tick runs. None: no context is made.
    Element::TalmereElementContainer* container = nullptr;
  };

  explicit TalmereToviInterface(Services services);
  ~TalmereToviInterface() override;
  TalmereToviInterface(const TalmereToviInterface&) = delete;
  TalmereToviInterface& operator=(const TalmereToviInterface&) = delete;

  // The per-tick step: the desktop's frame and render pass (the visuals
  // record into their contexts), the tick's interface sound (the last asked
  // for) played and cleared, every context flushed to the scene side, then
  // the draw orders asked for (command 13, stopping at the first refused).
  // Answers true.
  bool Tick();
  std::size_t GetFontCount() const { return fonts_.size(); }
  std::int32_t GetPendingSound() const { return pendingSound_; }
  // Fonts made from now on come from this module (none: fallback metrics).
  void SetFontModule(Component::Font::FontModuleInterface* fonts) { services_.fonts = fonts; }
  // Text references from now on go to this table (none: they come back
  // unchanged); the table must outlive its use here.
  void SetStringTable(Misc::TalmereStringTable* strings) { services_.strings = strings; }

  // One window command for the desktop's window actor (scene packet type
  // command + 20); false when there is no desktop element or the scene
  // queue did not take it.
  bool SendCommand(std::int32_t command, const void* payload, std::uint32_t size);
  // From now on no context is made or handed back, and the toolkit's
  // visuals stop using theirs (the toolkit's host-released flag).
  void BeginShutdown();
  bool IsShuttingDown() const { return shuttingDown_; }
  // Deletes every context and its window element, newest last; the scene
  // side loses its twins with the elements' actors.
  void ReleaseAllContexts();
  std::size_t GetContextCount() const { return contexts_.size(); }
  std::uint32_t GetDesktopElementId() const { return desktopElementId_; }
  std::size_t GetPendingDrawOrderCount() const { return drawOrders_.GetCount(); }

  // Hangs a toolkit window on a scene element (a name plate on its
  // character): the element's context gets the scene element's id, the
  // attach name, the offset when given and the flags. With kFollowFlag the
  // window follows the element instead of its parent: its link becomes a
  // follow packet (type 17) to its window element. False when the element
  // has no context of this host.
  static constexpr std::uint32_t kFollowFlag = 0x10;
  static constexpr std::uint16_t kFollowElementPacket = 17;
  bool BindWindowToSceneElement(::Tovi::Media::Visual& element, std::uint32_t sceneElementId,
                                std::string_view attachName, const std::array<float, 4>* offset,
                                std::uint32_t flags);
  // The attach name alone.
  bool SetWindowAttachName(::Tovi::Media::Visual& element, std::string_view name);
  // A follow packet to the window element: it follows the scene element.
  bool SendFollowElement(std::uint32_t windowElementId, std::uint32_t sceneElementId);
  // The window element the toolkit element's context is paired with; 0 when
  // it has no context of this host or is no window.
  static std::uint32_t GetWindowElementId(::Tovi::Media::Visual& element);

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
  void DeleteContext(std::vector<std::unique_ptr<DrawingToolContext>>::iterator it, bool announce);

  Services services_;
  // Before the contexts, which forget their orders when they go.
  DeferredDrawOrders drawOrders_;
  // The interface scale all contexts share.
  SharedUiScale uiScale_;
  std::vector<std::unique_ptr<DrawingToolContext>> contexts_;
  // Windows that follow a scene element: their context's key (one context
  // a toolkit window) and the element's id.
  std::map<std::uint32_t, std::uint32_t> follows_;
  Scene::Command::Window::WindowKeyCounter keys_;
  std::uint32_t desktopElementId_ = 0;
  // The desktop's rectangle last given to its context.
  ::Tovi::RectTemplate<float> desktopScreen_{};
  bool shuttingDown_ = false;
  std::vector<std::unique_ptr<TalmereFontInterface>> fonts_;
  std::int32_t pendingSound_ = kNoSound;
};

}  // namespace Application::Main::ToviInterface
