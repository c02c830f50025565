// Form bytes taken as the input method's candidate list form: whatever the
// markup holds, the list either takes every named control it needs or
// falls back to the toolkit's own window, and a list of candidates shown,
// paged, placed and closed touches only controls that exist. The list and
// its form go and the release pass deletes every element once (the
// sanitizers see a double or missing delete).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/ToviInterface/TalmereCandidateList.h"
#include "Component/source/Tovi/Input/CandidateEventArgs.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace {

constexpr std::size_t kMaxInput = 16384;
constexpr int kCandidateCount = 20;

// The toolkit's registration and routed events, made once before the first
// element as the client makes them.
void EnsureToolkit() {
  static const auto registration = Tovi::Registration::RegisterToolkit({});
  static Tovi::StartupList* const events = [] {
    Tovi::InstallThreadContext();
    auto* list = new Tovi::StartupList();
    Tovi::RegisterApplicationRoutedEvents(*list);
    Tovi::RegisterRoutedEvents(*list);
    return list;
  }();
  static_cast<void>(registration);
  static_cast<void>(events);
}

void Raise(Application::Main::ToviInterface::TalmereCandidateList& list,
           Tovi::Input::CandidateEventArgs::Action action, const std::vector<const char*>& candidates,
           std::uint32_t selected) {
  Tovi::Input::CandidateEventArgs args(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::CandidateInput), action);
  args.candidates = &candidates;
  args.selected = selected;
  list.OnRawEvent(args, Tovi::RectTemplate<float>{});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  EnsureToolkit();
  std::vector<std::string> texts;
  for (int i = 0; i < kCandidateCount; ++i) texts.push_back("c" + std::to_string(i));
  std::vector<const char*> candidates;
  for (const std::string& text : texts) candidates.push_back(text.c_str());
  {
    using Action = Tovi::Input::CandidateEventArgs::Action;
    Application::Main::ToviInterface::TalmereCandidateList list(
        nullptr, Tovi::Markup::XamlReader::LoadFromMemory(reinterpret_cast<const char*>(data),
                                                          static_cast<std::uint32_t>(size)));
    Raise(list, Action::kShow, candidates, 10);
    Raise(list, Action::kUpdate, candidates, 14);
    Raise(list, Action::kUpdate, candidates, 19);
    list.SetPosition(Tovi::RectTemplate<float>{100.0f, 560.0f, 50.0f, 20.0f});
    Raise(list, Action::kClose, candidates, 0);
  }
  while (Tovi::Markup::XamlControlContainer::FlushReleaseQueue() != 0) {
  }
  return 0;
}
