#include "Application/Main/Bootup/ScreenSupport.h"

#include <algorithm>
#include <cstring>

#include "Application/Main/Element/Window/MenuText.h"
#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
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

namespace {

const Yorb::Misc::Utf8String* ShownText(const Tovi::Controls::ContentControl& control) {
  return control.GetContent().GetText();
}

const Yorb::Misc::Utf8String* ShownText(const Tovi::Controls::TextBlock& block) {
  return &block.GetText();
}

}  // namespace

TextRefCache::Entry* TextRefCache::Holding(const void* control, std::int32_t id, std::int32_t value,
                                           bool withValue, const Yorb::Misc::Utf8String* shown) {
  for (Entry& entry : entries_) {
    if (entry.control != control) continue;
    const bool same = entry.id == id && entry.withValue == withValue && (!withValue || entry.value == value);
    return same && shown != nullptr && *shown == entry.text ? &entry : nullptr;
  }
  return nullptr;
}

void TextRefCache::Keep(const void* control, std::int32_t id, std::int32_t value, bool withValue,
                        const Yorb::Misc::Utf8String* shown) {
  auto found = std::find_if(entries_.begin(), entries_.end(),
                            [control](const Entry& entry) { return entry.control == control; });
  if (shown == nullptr) {
    // Nothing to recognise the write by: the next one formats again.
    if (found != entries_.end()) entries_.erase(found);
    return;
  }
  Entry* kept = found != entries_.end() ? &*found : &entries_.emplace_back();
  kept->control = control;
  kept->id = id;
  kept->value = value;
  kept->withValue = withValue;
  kept->text = *shown;
}

bool TextRefCache::SetContentRef(Tovi::Controls::ContentControl& control, std::int32_t id) {
  if (Holding(&control, id, 0, false, ShownText(control)) != nullptr) return true;
  const bool written = Element::Window::SetContentTextRef(control, id);
  Keep(&control, id, 0, false, written ? ShownText(control) : nullptr);
  return written;
}

bool TextRefCache::SetContentRefInt(Tovi::Controls::ContentControl& control, std::int32_t id,
                                    std::int32_t value) {
  if (Holding(&control, id, value, true, ShownText(control)) != nullptr) return true;
  const bool written = Element::Window::SetContentTextRefInt(control, id, value);
  Keep(&control, id, value, true, written ? ShownText(control) : nullptr);
  return written;
}

bool TextRefCache::SetTextRef(Tovi::Controls::TextBlock& block, std::int32_t id) {
  if (Holding(&block, id, 0, false, ShownText(block)) != nullptr) return true;
  const bool written = Element::Window::SetTextTextRef(block, id);
  Keep(&block, id, 0, false, written ? ShownText(block) : nullptr);
  return written;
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
