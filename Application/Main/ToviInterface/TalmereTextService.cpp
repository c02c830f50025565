#include "Application/Main/ToviInterface/TalmereTextService.h"

#include "Application/Main/ToviInterface/DeviceEvents.h"
#include "Component/source/Tovi/Controls/Primitives/TextBoxBase.h"
#include "Component/source/Tovi/Input/CandidateEventArgs.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Application::Main::ToviInterface {

namespace {

// The input method's first mode: hiragana.
constexpr std::uint8_t kInitialInputMode = 1;

}  // namespace

TalmereTextService::TalmereTextService(Tovi::InputElement* target,
                                       const Yorb::Input::ApplicationWindowInfo* info, bool flag)
    : Yorb::Input::TextService(info), target_(target), flag_(flag) {
  Initialize();
  SetInputMode(kInitialInputMode);
}

TalmereTextService::~TalmereTextService() {
  Finalize();
}

void TalmereTextService::OnComposition(const Yorb::Misc::Utf8String& text,
                                       const std::vector<std::uint8_t>& attributes, std::uint32_t /*count*/,
                                       std::int32_t /*cursor*/) {
  attributes_.assign(attributes.begin(), attributes.end());
  Tovi::Controls::Primitives::CompositionInputEventArgs args(
      Tovi::RoutedEvents::Get(Tovi::RoutedEventId::TextComposition), Yorb::Misc::Utf8String(), text,
      attributes);
  RaiseDeviceEvent(target_, args, false);
}

void TalmereTextService::OnResult(const Yorb::Misc::Utf8String& text) {
  Tovi::Input::TextInputEventArgs args(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::TextComposition), text);
  RaiseDeviceEvent(target_, args, false);
}

void TalmereTextService::RaiseCandidates(std::uint8_t action, const Yorb::Input::CandidateList& list,
                                         std::int32_t selected) {
  // The texts stay the layer's for the event's length.
  std::vector<const char*> texts;
  texts.reserve(list.size());
  for (const Yorb::Misc::Utf8String* text : list) {
    texts.push_back(text != nullptr ? text->GetBuffer() : nullptr);
  }
  Tovi::Input::CandidateEventArgs args(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::CandidateInput),
                                       static_cast<Tovi::Input::CandidateEventArgs::Action>(action));
  args.candidates = &texts;
  args.selected = selected > 0 ? static_cast<std::uint32_t>(selected) : 0;
  RaiseDeviceEvent(target_, args, false);
}

void TalmereTextService::OnCandidateList(const Yorb::Input::CandidateList& list, std::int32_t selected) {
  RaiseCandidates(static_cast<std::uint8_t>(Tovi::Input::CandidateEventArgs::Action::kShow), list, selected);
}

void TalmereTextService::OnCandidateSelection(const Yorb::Input::CandidateList& list, std::int32_t selected) {
  RaiseCandidates(static_cast<std::uint8_t>(Tovi::Input::CandidateEventArgs::Action::kUpdate), list,
                  selected);
}

void TalmereTextService::OnCandidateClose() {
  RaiseCandidates(static_cast<std::uint8_t>(Tovi::Input::CandidateEventArgs::Action::kClose), {}, 0);
}

}  // namespace Application::Main::ToviInterface
