#include "Application/Main/Element/Window/XamlMenuBase.h"

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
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
  // A window the desktop took when it was shown goes back to the form first,
  // so that the form's release deletes it with its tree (the desktop never
  // deletes a window it holds unowned).
  if (Tovi::FrameworkElement* root = form_ != nullptr ? form_->GetRootWindow() : nullptr) {
    if (Tovi::FrameworkElement* parent = root->GetLogicalParent();
        parent != nullptr && Tovi::Markup::XamlControlContainer::IsProgramDesktop(*parent)) {
      parent->RemoveLogicalChild(*root);
      parent->RemoveInputChild(root);
    }
    if (Tovi::Media::Visual* parent = root->GetVisualParent()) parent->RemoveVisualChild(*root);
  }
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
  // A window is shown through the desktop: only a window the desktop holds
  // takes part in the layout and is drawn (its drawing context stays hidden
  // and without a size otherwise). Any other root is only made visible.
  if (auto* window = dynamic_cast<Tovi::Controls::Window*>(form_->GetRootWindow()))
    window->Show();
  else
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
