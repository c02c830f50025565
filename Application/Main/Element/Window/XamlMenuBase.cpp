#include "Application/Main/Element/Window/XamlMenuBase.h"

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Markup/AsyncCompletedEventArgs.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Application::Main::Element::Window {
namespace {

// The key configuration's set of the menus and tool windows.
constexpr std::size_t kMenuBindingSet = 1;

}  // namespace

XamlMenuBase::XamlMenuBase(TalmereElementContainer* container)
    : ErrorBase(container), reader_(std::make_unique<Tovi::Markup::XamlReader>()) {}

XamlMenuBase::~XamlMenuBase() {
  form_.reset();
  reader_.reset();
}

bool XamlMenuBase::LoadForm(const Yorb::Misc::Utf8String& path) {
  if (!handlerAdded_) {
    reader_->AddCompleted(Tovi::MakeHandler(*this, &XamlMenuBase::OnLoadCompleted));
    handlerAdded_ = true;
  }
  return reader_->LoadFromFileAsync(path);
}

bool XamlMenuBase::LoadFormFromMemory(const char* text, std::uint32_t size) {
  if (!handlerAdded_) {
    reader_->AddCompleted(Tovi::MakeHandler(*this, &XamlMenuBase::OnLoadCompleted));
    handlerAdded_ = true;
  }
  return reader_->LoadFromMemoryAsync(text, size);
}

bool XamlMenuBase::Open(bool remember) {
  openRequested_ = remember;
  if (form_ == nullptr || form_->GetRootWindow() == nullptr) return false;
  form_->Show();
  OnOpen();
  return true;
}

std::int32_t XamlMenuBase::Close() {
  if (form_ == nullptr || form_->GetRootWindow() == nullptr) return 0;
  form_->Hide();
  return OnClose();
}

void XamlMenuBase::OnLoadCompleted(Tovi::Object* /*sender*/, Tovi::Markup::AsyncCompletedEventArgs& args) {
  Tovi::Markup::XamlControlContainer* loaded = args.TakeResult();
  if (loaded == nullptr) return;
  form_.reset(loaded);
  if (Tovi::FrameworkElement* root = form_->GetRootWindow()) {
    if (TalmereElementContainer* container = GetContainer())
      root->SetClassInputBindings(container->GetInputBindings(kMenuBindingSet));
    root->ApplyTemplateTree();
  }
  loaded_ = true;
  if (Tovi::FrameworkElement* root = form_->GetRootWindow()) {
    if (const Tovi::RoutedEvent* executed = Tovi::RoutedEvents::Get(Tovi::RoutedEventId::Executed)) {
      if (commandHandler_ == nullptr)
        commandHandler_.reset(Tovi::MakeHandler(*this, &XamlMenuBase::HandleExecuted));
      root->AddHandler(*executed, *commandHandler_);
    }
  }
  OnFormLoaded(*form_);
  OnFormReady();
  // An open asked for while loading is carried out now, once.
  if (openRequested_) Open(false);
}

void XamlMenuBase::HandleExecuted(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& args) {
  std::int32_t value = 0;
  if (const auto* executed = dynamic_cast<const Tovi::ElementExecutedEventArgs*>(&args)) {
    if (const auto* routed = dynamic_cast<const Tovi::Input::RoutedElementCommand*>(executed->command))
      value = routed->GetParameter().value1;
  }
  OnCommand(static_cast<std::uint32_t>(value));
}

}  // namespace Application::Main::Element::Window
