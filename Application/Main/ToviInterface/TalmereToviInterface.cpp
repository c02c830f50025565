#include "Application/Main/ToviInterface/TalmereToviInterface.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/ToviElement.h"
#include "Application/Main/ToviInterface/DrawingToolContext.h"
#include "Application/Main/ToviInterface/TalmereFontInterface.h"
#include "Application/Misc/TalmereStringTable.h"
#include "Application/Scene/SceneModuleInterface.h"
#include "Application/Scene/ScenePacket.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/ToolkitShutdown.h"
#include "Component/source/Tovi/Visual.h"
#include "platform/Kernel/Time.h"
#include "src/Common/FrameTicks.h"

namespace Application::Main::ToviInterface {

namespace {

namespace Cmd = Scene::Command::Window;

// Window commands carry the scene side's element ids; 0 is "no element".
constexpr std::uint32_t kNoElement = 0;

}  // namespace

TalmereToviInterface::TalmereToviInterface(Services services) : services_(std::move(services)) {
  // A host made after an earlier one shut down starts with live contexts.
  ::Tovi::ToviInterface::SetHostReleased(false);
}

TalmereToviInterface::~TalmereToviInterface() {
  // Nothing is sent any more: the window elements' releases take the
  // scene-side twins with their actors. Visuals still holding a context
  // must not use it once it is gone.
  if (!contexts_.empty()) ::Tovi::ToviInterface::SetHostReleased(true);
  shuttingDown_ = true;
  ReleaseAllContexts();
}

bool TalmereToviInterface::Tick() {
  if (services_.container != nullptr && !shuttingDown_) {
    ::Tovi::Controls::DesktopWindow& desktop = *services_.container;
    desktop.Update(0.0f);
    // The desktop's own context first: a window's context is refused until
    // the desktop's element exists, and its render would be lost.
    if (::Tovi::DrawingContext* own = desktop.GetDrawingContext()) {
      // The desktop is never arranged itself: its rectangle, the screen the
      // window actors draw in, is its extent.
      const float scale = desktop.GetLayoutScale();
      const ::Tovi::RectTemplate<float> screen{0.0f, 0.0f, desktop.GetWidth() * scale,
                                               desktop.GetHeight() * scale};
      if (screen.width > 0.0f && screen.height > 0.0f &&
          (screen.width != desktopScreen_.width || screen.height != desktopScreen_.height)) {
        own->SetBounds(screen);
        desktopScreen_ = screen;
      }
    }
    desktop.RenderPendingVisuals();
  }
  if (pendingSound_ != kNoSound) {
    const std::int32_t sound = pendingSound_;
    pendingSound_ = kNoSound;
    if (services_.sounds != nullptr) {
      services_.sounds->PlaySound(sound);
    }
  }
  const Cmd::CommandSink send = [this](std::int32_t command, const void* payload, std::uint32_t size) {
    return SendCommand(command, payload, size);
  };
  for (const std::unique_ptr<DrawingToolContext>& context : contexts_) {
    if (context->HasState()) context->Flush(send);
  }
  drawOrders_.SendWhile([this](const DeferredDrawOrders::Order& order) {
    std::uint8_t payload[8];
    std::memcpy(payload, &order.windowKey, 4);
    std::memcpy(payload + 4, &order.order, 4);
    return SendCommand(Cmd::kSetZ, payload, sizeof payload);
  });
  return true;
}

bool TalmereToviInterface::SendCommand(std::int32_t command, const void* payload, std::uint32_t size) {
  if (services_.container == nullptr || desktopElementId_ == kNoElement || command < 0 ||
      command > Cmd::kLastWindowCommand || size > Cmd::kMaxCommandPayload) {
    return false;
  }
  Element::TalmereElement* desktop = services_.container->FindElement(desktopElementId_);
  return desktop != nullptr && desktop->SendEvent(static_cast<std::uint32_t>(command), payload, size);
}

::Tovi::DrawingContext* TalmereToviInterface::CreateDrawingContext(::Tovi::InputElement* owner) {
  if (shuttingDown_ || ::Tovi::IsShuttingDown() || services_.container == nullptr) {
    return nullptr;
  }
  Element::TalmereElementContainer& container = *services_.container;
  std::uint32_t elementId = kNoElement;
  if (auto* window = dynamic_cast<::Tovi::Controls::Window*>(owner)) {
    auto* element = dynamic_cast<Element::Window::ToviElement*>(
        container.CreateElement(Element::ElementKind::kToviElement));
    if (element == nullptr) {
      return nullptr;
    }
    elementId = element->GetId();
    if (owner == static_cast<::Tovi::InputElement*>(&container)) {
      desktopElementId_ = elementId;
    } else if (desktopElementId_ == kNoElement) {
      // Its commands would have no desktop actor to go to.
      container.DeleteElement(elementId);
      return nullptr;
    }
    element->SetWindowInput(window);
  }
  auto context = std::make_unique<DrawingToolContext>(keys_.Next(), elementId, &drawOrders_, &uiScale_);
  const std::uint32_t created[2] = {elementId, context->GetWindowKey()};
  if (!SendCommand(Cmd::kCreateContext, created, sizeof created)) {
    if (elementId != kNoElement) {
      if (elementId == desktopElementId_) desktopElementId_ = kNoElement;
      container.DeleteElement(elementId);
    }
    return nullptr;
  }
  contexts_.push_back(std::move(context));
  return contexts_.back().get();
}

void TalmereToviInterface::DeleteContext(std::vector<std::unique_ptr<DrawingToolContext>>::iterator it,
                                         bool announce) {
  const std::unique_ptr<DrawingToolContext> context = std::move(*it);
  contexts_.erase(it);
  follows_.erase(context->GetWindowKey());
  if (announce) {
    const std::uint32_t key = context->GetWindowKey();
    static_cast<void>(SendCommand(Cmd::kDestroyContext, &key, sizeof key));
  }
  const std::uint32_t elementId = context->GetElementId();
  if (elementId == kNoElement) {
    return;
  }
  if (elementId == desktopElementId_) {
    desktopElementId_ = kNoElement;
  }
  if (services_.container != nullptr) {
    services_.container->DeleteElement(elementId);
  }
}

void TalmereToviInterface::ReleaseDrawingContext(::Tovi::DrawingContext* context) {
  if (shuttingDown_ || context == nullptr) {
    return;
  }
  const auto it = std::find_if(contexts_.begin(), contexts_.end(),
                               [context](const std::unique_ptr<DrawingToolContext>& own) {
                                 return static_cast<::Tovi::DrawingContext*>(own.get()) == context;
                               });
  if (it != contexts_.end()) {
    DeleteContext(it, true);
  }
}

void TalmereToviInterface::AttachDrawingContext(::Tovi::DrawingContext* child,
                                                ::Tovi::DrawingContext* parent) {
  const auto* ownChild = dynamic_cast<const DrawingToolContext*>(child);
  const auto* ownParent = dynamic_cast<const DrawingToolContext*>(parent);
  if (shuttingDown_ || ownChild == nullptr || ownParent == nullptr) {
    return;
  }
  // A window that follows a scene element is not linked to its parent.
  if (const auto follow = follows_.find(ownChild->GetWindowKey());
      follow != follows_.end() && ownChild->GetElementId() != kNoElement) {
    static_cast<void>(SendFollowElement(ownChild->GetElementId(), follow->second));
    return;
  }
  // The window actor reads the parent's key first.
  const std::uint32_t keys[2] = {ownParent->GetWindowKey(), ownChild->GetWindowKey()};
  static_cast<void>(SendCommand(Cmd::kAttach, keys, sizeof keys));
}

bool TalmereToviInterface::BindWindowToSceneElement(::Tovi::Media::Visual& element,
                                                    std::uint32_t sceneElementId, std::string_view attachName,
                                                    const std::array<float, 4>* offset, std::uint32_t flags) {
  auto* context = dynamic_cast<DrawingToolContext*>(element.GetDrawingContext());
  if (context == nullptr) return false;
  if ((flags & kFollowFlag) != 0) follows_[context->GetWindowKey()] = sceneElementId;
  context->SetAnchorTarget(sceneElementId);
  context->SetAttachName(attachName);
  if (offset != nullptr) context->SetAttachOffset(*offset);
  context->SetAnchorFlags(flags);
  return true;
}

bool TalmereToviInterface::SetWindowAttachName(::Tovi::Media::Visual& element, std::string_view name) {
  auto* context = dynamic_cast<DrawingToolContext*>(element.GetDrawingContext());
  if (context == nullptr) return false;
  context->SetAttachName(name);
  return true;
}

bool TalmereToviInterface::SendFollowElement(std::uint32_t windowElementId, std::uint32_t sceneElementId) {
  if (services_.container == nullptr) return false;
  Element::TalmereElement* window = services_.container->FindElement(windowElementId);
  if (window == nullptr || window->GetSceneSender() == nullptr) return false;
  Scene::ScenePacket packet(windowElementId, kFollowElementPacket, &sceneElementId, sizeof sceneElementId);
  return window->GetSceneSender()->Send(packet);
}

std::uint32_t TalmereToviInterface::GetWindowElementId(::Tovi::Media::Visual& element) {
  const auto* context = dynamic_cast<const DrawingToolContext*>(element.GetDrawingContext());
  return context != nullptr ? context->GetElementId() : kNoElement;
}

void TalmereToviInterface::BeginShutdown() {
  shuttingDown_ = true;
  ::Tovi::ToviInterface::SetHostReleased(true);
}

void TalmereToviInterface::ReleaseAllContexts() {
  // Newest first: a window's children were made after it, and the desktop's
  // element, which carries every command, goes last.
  while (!contexts_.empty()) {
    DeleteContext(std::prev(contexts_.end()), !shuttingDown_);
  }
}

::Tovi::Media::FontInterface* TalmereToviInterface::CreateFont(std::int32_t fontType, float size) {
  // A size outside what a font can have gets no font of the module.
  const bool usable = services_.fonts != nullptr && size >= 1.0f && size <= 65535.0f;
  std::unique_ptr<TalmereFontInterface> font =
      usable ? std::make_unique<TalmereFontInterface>(
                   FontDescription{static_cast<std::int32_t>(size), fontType}, *services_.fonts)
             : std::make_unique<TalmereFontInterface>(nullptr);
  fonts_.push_back(std::move(font));
  return fonts_.back().get();
}

void TalmereToviInterface::ReleaseFont(::Tovi::Media::FontInterface* font) {
  const auto it =
      std::find_if(fonts_.begin(), fonts_.end(),
                   [font](const std::unique_ptr<TalmereFontInterface>& own) { return own.get() == font; });
  if (it != fonts_.end()) {
    fonts_.erase(it);
  }
}

bool TalmereToviInterface::RunModalStep() {
  return services_.pumpOnce ? services_.pumpOnce() : false;
}

::Tovi::ResolvedReference TalmereToviInterface::ResolveReference(const Yorb::Misc::Utf8String& text,
                                                                 const Yorb::Misc::Utf8String& propertyName,
                                                                 ::Tovi::DependencyObject& object) {
  ::Tovi::ResolvedReference answer;
  if (services_.strings == nullptr) {
    answer.text = text;
    return answer;
  }
  answer.pending = Misc::TalmereStringTable::IsReference(text);
  answer.text = services_.strings->RequestText(text, propertyName, &object);
  return answer;
}

void TalmereToviInterface::CancelReference(::Tovi::DependencyObject& object,
                                           const Yorb::Misc::Utf8String& propertyName) {
  if (services_.strings != nullptr) {
    services_.strings->CancelText(&object, propertyName);
  }
}

Yorb::Misc::Utf8String TalmereToviInterface::ResolveText(const Yorb::Misc::Utf8String& text,
                                                         const Yorb::Misc::Utf8String& propertyName,
                                                         ::Tovi::DependencyObject& element) {
  if (services_.strings == nullptr) {
    return text;
  }
  // Only this property's waiting reference is replaced: an element with
  // several managed texts (the log control has five) gets each of them.
  return services_.strings->RequestText(text, propertyName, &element);
}

void TalmereToviInterface::ObjectDestroyed(::Tovi::DependencyObject& object) {
  if (services_.strings != nullptr) {
    services_.strings->CancelAll(&object);
  }
}

void TalmereToviInterface::PlaySound(std::int32_t sound, std::int32_t, float, const ::Tovi::Vector&) {
  pendingSound_ = sound;
}

void TalmereToviInterface::StopSound(std::int32_t) {}

void TalmereToviInterface::SetInputMethodState(const std::uint8_t* state) {
  if (state == nullptr || services_.textService == nullptr) return;
  services_.textService->SetInputMode(*state);
}

std::uint8_t* TalmereToviInterface::GetTextServiceState(std::uint8_t* state) {
  if (state == nullptr) return state;
  *state =
      services_.textService != nullptr ? static_cast<std::uint8_t>(services_.textService->GetInputMode()) : 0;
  return state;
}

void TalmereToviInterface::SetTextServiceState(bool enabled) {
  if (services_.textService != nullptr) services_.textService->Reserved1(enabled ? 0 : 1);
}

void TalmereToviInterface::OnFrame() {
  if (services_.strings != nullptr) {
    services_.strings->Update();
  }
}

YORB::Ulka::Engine::Common::FrameTicks TalmereToviInterface::GetTime() {
  std::int64_t counter = 0;
  std::int64_t frequency = 0;
  if (!Platform::QueryPerformanceCounter(&counter) || !Platform::QueryPerformanceFrequency(&frequency) ||
      frequency <= 0 || counter < 0) {
    return YORB::Ulka::Engine::Common::FrameTicks{};
  }
  // Whole seconds and the rest apart, so that a long uptime cannot overflow.
  const std::int64_t milliseconds = counter / frequency * 1000 + counter % frequency * 1000 / frequency;
  return YORB::Ulka::Engine::Common::FrameTicks{milliseconds *
                                                YORB::Ulka::Engine::Common::kTicksPerMillisecond};
}

}  // namespace Application::Main::ToviInterface
