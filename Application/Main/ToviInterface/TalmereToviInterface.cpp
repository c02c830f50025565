#include "Application/Main/ToviInterface/TalmereToviInterface.h"

#include <algorithm>
#include <utility>

#include "Application/Main/ToviInterface/TalmereFontInterface.h"
#include "Application/Misc/TalmereStringTable.h"
#include "Component/source/Tovi/DependencyObject.h"
#include "platform/Kernel/Time.h"
#include "src/Common/FrameTicks.h"

namespace Application::Main::ToviInterface {

TalmereToviInterface::TalmereToviInterface(Services services) : services_(std::move(services)) {}

TalmereToviInterface::~TalmereToviInterface() = default;

bool TalmereToviInterface::Tick() {
  if (pendingSound_ != kNoSound) {
    const std::int32_t sound = pendingSound_;
    pendingSound_ = kNoSound;
    if (services_.sounds != nullptr) {
      services_.sounds->PlaySound(sound);
    }
  }
  return true;
}

::Tovi::DrawingContext* TalmereToviInterface::CreateDrawingContext(::Tovi::InputElement*) {
  return nullptr;
}

void TalmereToviInterface::ReleaseDrawingContext(::Tovi::DrawingContext*) {}

void TalmereToviInterface::AttachDrawingContext(::Tovi::DrawingContext*, ::Tovi::DrawingContext*) {}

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
  services_.strings->CancelAll(&element);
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
