#include "Application/Main/Element/Window/LuaDebugWindows.h"

#include <string>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Component/source/Tovi/Controls/ListBox.h"
#include "Component/source/Tovi/Controls/SelectionChangedEventArgs.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/AnchorElement.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "platform/Kernel/Time.h"

namespace Application::Main::Element::Window {

namespace {

using Text = Yorb::Misc::Utf8String;

constexpr std::uint8_t kExecutedEvent = 40;

// The millisecond clock the lines age by (the low 32 bits, as the
// multimedia timer gives them).
std::uint64_t NowMs() {
  return Platform::timeGetTime();
}

Text Numbered(const char* prefix, std::size_t number) {
  return Text(std::string(prefix) + std::to_string(number));
}

const Tovi::RoutedEvent& DebugCatchAllEvent() {
  static const Tovi::RoutedEvent event(Tovi::RoutingStrategy::Bubble, Tovi::RoutedEvent::kApplicationEventId,
                                       nullptr);
  return event;
}

template <class T>
T* FindIn(Tovi::Markup::XamlControlContainer* form, const char* name) {
  if (form == nullptr) return nullptr;
  T* out = nullptr;
  form->FindName(Text(name), out);
  return out;
}

}  // namespace

// --- LuaDebugOut ---

LuaDebugOut::LuaDebugOut(std::uint32_t id, Scene::SceneModuleInterface* sender,
                         TalmereElementContainer* container, ScriptClient* scripts)
    : XamlElement(id, sender, container, scripts) {
  LoadForm(Text(kFormPath));
  ShowLines();
  ShowWindow();
}

void LuaDebugOut::Attach(std::unique_ptr<Tovi::Markup::XamlControlContainer> form) {
  SetForm(std::move(form));
  ShowLines();
  ShowWindow();
}

void LuaDebugOut::ShowWindow() {
  // The output never takes the keyboard from what the user is doing.
  if (auto* window = FindIn<Tovi::FrameworkElement>(GetForm(), kWindowName)) window->SetFocusable(false);
  XamlElement::ShowWindow(Text(kWindowName));
}

void LuaDebugOut::ShowLines() {
  for (std::size_t i = 0; i < kLineCount; ++i) {
    SetLabelText(Numbered("key", i + 1), lines_[i].key);
    SetLabelText(Numbered("value", i + 1), lines_[i].value);
  }
}

std::int32_t LuaDebugOut::SetLine(const Text& key, const Text& value) {
  Line* target = nullptr;
  for (Line& line : lines_) {
    if (!line.key.IsEmpty() && line.key.Equals(key)) {
      target = &line;
      break;
    }
  }
  if (target == nullptr) {
    for (Line& line : lines_) {
      if (line.key.IsEmpty()) {
        target = &line;
        break;
      }
    }
  }
  if (target == nullptr) return -1;
  target->key = key;
  target->value = value;
  target->updated = NowMs();
  return 0;
}

std::int32_t LuaDebugOut::ClearLine(const Text& key) {
  for (Line& line : lines_) {
    if (!line.key.IsEmpty() && line.key.Equals(key)) {
      line = Line{};
      return 0;
    }
  }
  return -1;
}

bool LuaDebugOut::IsEmpty() const {
  for (const Line& line : lines_) {
    if (!line.key.IsEmpty()) return false;
  }
  return true;
}

void LuaDebugOut::Update() {
  ShowLines();
  ExpireLines();
}

void LuaDebugOut::ExpireLines() {
  const std::uint64_t now = NowMs();
  for (Line& line : lines_) {
    if (line.key.IsEmpty()) continue;
    const auto age = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(line.updated);
    if (age < 0 || age > static_cast<std::int64_t>(kLifetimeMs)) line = Line{};
  }
}

// --- LuaDebugSelect ---

LuaDebugSelect::LuaDebugSelect(std::uint32_t id, Scene::SceneModuleInterface* sender,
                               TalmereElementContainer* container, ScriptClient* scripts)
    : XamlElement(id, sender, container, scripts),
      selectionHandler_(Tovi::MakeHandler(*this, &LuaDebugSelect::OnSelectionChanged)),
      routedHandler_(Tovi::MakeHandler(*this, &LuaDebugSelect::OnRoutedEvent)) {
  LoadForm(Text(kFormPath));
  SetUp();
}

LuaDebugSelect::~LuaDebugSelect() = default;

void LuaDebugSelect::Attach(std::unique_ptr<Tovi::Markup::XamlControlContainer> form) {
  SetForm(std::move(form));
  SetUp();
}

void LuaDebugSelect::SetUp() {
  SetWindowResizeMode(Text(kWindowName), 1);
  SetMaxHeight(Text(kListName), kListMaxHeight);
  XamlElement::ShowWindow(Text(kWindowName));
  if (auto* list = FindIn<Tovi::Controls::ListBox>(GetForm(), kListName)) {
    if (const Tovi::RoutedEvent* selection = Tovi::RoutedEvents::Get(Tovi::RoutedEventId::SelectionChanged)) {
      list->RemoveHandler(selectionHandler_.get());
      list->AddHandler(*selection, *selectionHandler_, true);
    }
  }
  if (auto* window = FindIn<Tovi::Controls::Window>(GetForm(), kWindowName)) {
    window->RemoveHandler(routedHandler_.get());
    window->AddHandler(DebugCatchAllEvent(), *routedHandler_);
    window->SetIsModal(true);
    window->Focus();
  }
}

std::int32_t LuaDebugSelect::AddLine(const Text& name, const Text& text) {
  CreateButton(name);
  SetStyle(name, Text(kLineStyle));
  SetForeground(name, Tovi::Media::Color{1.0f, 1.0f, 1.0f, 1.0f});
  SetButtonText(name, text);
  AddListBoxItem(Text(kListName), name);
  ++lineCount_;
  return 0;
}

void LuaDebugSelect::SetCaption(const Text& text) {
  SetLabelText(Text(kCaptionName), text);
}

void LuaDebugSelect::Answer(std::int32_t result) {
  result_ = result;
  answered_ = true;
  if (closeOnAnswer_) closeRequested_ = true;
}

void LuaDebugSelect::OnSelectionChanged(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& args) {
  const auto* selection = dynamic_cast<const Tovi::Controls::SelectionChangedEventArgs*>(&args);
  if (selection == nullptr || selection->addedItems.empty()) return;
  Answer(selection->addedItems.front() + 1);
}

void LuaDebugSelect::OnRoutedEvent(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& args) {
  if (args.routedEvent == nullptr || args.routedEvent->GetId() != kExecutedEvent || args.source == nullptr)
    return;
  const Tovi::Input::RoutedCommand* command = Tovi::Input::FindRoutedCommand(args);
  if (command == nullptr || !command->GetCommandName().Equals(Text(kCancelCommand))) return;
  Answer(-1);
  if (closeOnAnswer_) args.handled = 1;
}

void LuaDebugSelect::Update() {
  if (!closeRequested_) return;
  closeRequested_ = false;
  CloseWindow(Text(kWindowName));
  // The element goes: its end takes it out of the container (deferred while
  // the container's pass runs, which touches nothing of it after Update).
  if (GetContainer() != nullptr) delete this;
}

// --- LuaDebugLog ---

LuaDebugLog::LuaDebugLog(std::uint32_t id, Scene::SceneModuleInterface* sender,
                         TalmereElementContainer* container, ScriptClient* scripts)
    : XamlElement(id, sender, container, scripts) {
  LoadForm(Text(kFormPath));
  SetUp();
}

LuaDebugLog::~LuaDebugLog() = default;

void LuaDebugLog::Attach(std::unique_ptr<Tovi::Markup::XamlControlContainer> form) {
  SetForm(std::move(form));
  SetUp();
}

void LuaDebugLog::SetUp() {
  window_ = nullptr;
  if (GetForm() == nullptr) return;
  SetTextBoxReadOnly(Text(kLogName), true);
  SetTextBoxAcceptsReturn(Text(kLogName), true);
  // The input box's handler list owns the handler, which also sees the keys
  // the text box handled itself.
  if (auto* input = FindIn<Tovi::UIElement>(GetForm(), kInputName))
    input->AddOwnedHandler(*Tovi::RoutedEvent::Find(Text("KeyDown")),
                           Tovi::MakeHandler(*this, &LuaDebugLog::OnInputKeyDown), true);
  window_ = FindIn<Tovi::Controls::Window>(GetForm(), kWindowName);
  if (window_ != nullptr) {
    window_->Show();
    window_->SetVisibility(Tovi::Visibility::Hidden);
  }
}

void LuaDebugLog::OnInputKeyDown(Tovi::Object* /*sender*/, Tovi::Input::KeyEventArgs& args) {
  if (args.kind != Tovi::Input::KeyEventArgs::Kind::kPress) return;
  const Text input(kInputName);
  switch (args.key) {
    case kKeyReturn: {
      Text line;
      GetTextBoxText(input, line);
      history_[static_cast<std::size_t>(writeIndex_)] = line;
      writeIndex_ = (writeIndex_ + 1) % kHistorySize;
      browseIndex_ = writeIndex_;
      SetTextBoxText(input, Text());
      TalmereElementContainer* container = GetContainer();
      if (commandLines_ && container != nullptr) container->RunTextCommand(line.ToStdString());
      break;
    }
    case kKeyUp: {
      const std::int32_t n = browseIndex_ == 0 ? kHistorySize - 1 : browseIndex_ - 1;
      if (n == writeIndex_ || history_[static_cast<std::size_t>(n)].IsEmpty()) return;
      SetTextBoxText(input, history_[static_cast<std::size_t>(n)]);
      browseIndex_ = n;
      break;
    }
    case kKeyDown: {
      if (browseIndex_ == writeIndex_) return;
      const std::int32_t n = browseIndex_ == kHistorySize - 1 ? 0 : browseIndex_ + 1;
      if (n == writeIndex_) return;
      browseIndex_ = n;
      SetTextBoxText(input, history_[static_cast<std::size_t>(n)]);
      break;
    }
    default:
      break;
  }
}

void LuaDebugLog::AppendLog(const Text& text) {
  AppendTextBoxText(Text(kLogName), text);
}

void LuaDebugLog::SetInputText(const Text& text) {
  SetTextBoxText(Text(kInputName), text);
}

void LuaDebugLog::FocusInput() {
  if (auto* input = FindIn<Tovi::UIElement>(GetForm(), kInputName)) Tovi::Input::Keyboard::Focus(*input);
}

void LuaDebugLog::FocusWindow() {
  if (window_ != nullptr) Tovi::Input::Keyboard::Focus(*window_);
}

bool LuaDebugLog::IsFocusWithin() const {
  const Tovi::Markup::XamlControlContainer* form = GetForm();
  const Tovi::UIElement* root = form != nullptr ? form->GetRootWindow() : nullptr;
  return root != nullptr && root->IsKeyboardFocusWithin();
}

std::uint8_t LuaDebugLog::GetWindowVisibility() const {
  return window_ != nullptr ? static_cast<std::uint8_t>(window_->GetVisibility()) : 0;
}

void LuaDebugLog::SetWindowVisibility(std::uint8_t visibility) {
  if (window_ != nullptr) window_->SetVisibility(static_cast<Tovi::Visibility>(visibility));
}

}  // namespace Application::Main::Element::Window
