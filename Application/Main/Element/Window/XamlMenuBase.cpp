#include "Application/Main/Element/Window/XamlMenuBase.h"

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/AsyncCompletedEventArgs.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"

namespace Application::Main::Element::Window {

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
  loaded_ = true;
  OnFormLoaded(*form_);
  OnFormReady();
  // An open asked for while loading is carried out now, once.
  if (openRequested_) Open(false);
}

}  // namespace Application::Main::Element::Window
