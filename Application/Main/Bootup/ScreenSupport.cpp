#include "Application/Main/Bootup/ScreenSupport.h"

#include <cstring>

#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/CommandBinding.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/RoutedEventArgs.h"

namespace Application::Main::Bootup {

Yorb::Misc::Utf8String FixedText(const std::uint8_t* bytes, std::size_t size) {
  const auto* text = reinterpret_cast<const char*>(bytes);
  return Yorb::Misc::Utf8String(text, static_cast<int>(strnlen(text, size)));
}

std::size_t Utf8PrefixLength(const char* text, std::size_t length, std::size_t maxBytes) {
  if (length <= maxBytes) return length;
  // Step back over continuation bytes (10xxxxxx) to the start of the
  // character the cut would split; a character has at most three, so text
  // that is not UTF-8 is cut within three bytes of the limit.
  constexpr std::size_t kMaxContinuation = 3;
  std::size_t cut = maxBytes;
  while (cut > 0 && maxBytes - cut < kMaxContinuation &&
         (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u)
    --cut;
  return (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u ? maxBytes : cut;
}

CompletionCommands::CompletionCommands(std::vector<std::string> names, Handler handler)
    : handler_(std::move(handler)) {
  for (std::string& name : names) {
    Entry entry;
    entry.command = Tovi::Input::RoutedCommand::GetOrCreate(Yorb::Misc::Utf8String(name.c_str()));
    entry.binding = std::make_unique<Tovi::Input::CommandBinding>(entry.command);
    entry.binding->Executed() += Tovi::MakeHandler(*this, &CompletionCommands::OnExecuted);
    entry.name = std::move(name);
    entries_.push_back(std::move(entry));
  }
}

CompletionCommands::~CompletionCommands() {
  for (Entry& entry : entries_) {
    entry.binding.reset();
    if (entry.command != nullptr && Tovi::Input::RoutedCommand::IsAlive(entry.command))
      Tovi::Input::RoutedCommand::Release(Yorb::Misc::Utf8String(entry.name.c_str()));
  }
}

void CompletionCommands::AttachTo(Tovi::Markup::XamlControlContainer& form) {
  if (Tovi::FrameworkElement* root = form.GetRootWindow()) AttachTo(*root);
}

void CompletionCommands::AttachTo(Tovi::FrameworkElement& element) {
  for (Entry& entry : entries_) entry.binding->AttachTo(element);
}

void CompletionCommands::OnExecuted(Tovi::Object* /*sender*/, Tovi::ExecutedRoutedEventArgs& args) {
  const Tovi::Input::RoutedCommand* command = Tovi::Input::FindRoutedCommand(args);
  for (const Entry& entry : entries_) {
    if (entry.command != command) continue;
    args.handled = 1;
    if (handler_) handler_(entry.name);
    return;
  }
}

}  // namespace Application::Main::Bootup
