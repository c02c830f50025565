#pragma once

// The application's text box: every "TextBox" of a form makes one. It is the
// toolkit's text box and keeps the latest input-method composition as its
// prefix.

#include <cstdint>

#include "Application/Main/ToviInterface/CustomControl/CustomControlContext.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::ToviInterface::CustomControl {

class TalmereTextBox final : public Tovi::Controls::TextBox {
 public:
  explicit TalmereTextBox(const CustomControlContext& context);
  ~TalmereTextBox() override;

  // A composition that is not empty becomes the prefix; while a candidate
  // list is open in the box (depth not 0) the text is left alone.
  void OnTextInput(Tovi::RoutedEventArgs& args) override;

  const Yorb::Misc::Utf8String& GetCompositionPrefix() const { return compositionPrefix_; }
  std::uint32_t GetCandidateDepth() const { return candidateDepth_; }
  std::uint32_t GetCandidateSet() const { return candidateSet_; }
  const CustomControlContext& GetContext() const { return context_; }

 private:
  CustomControlContext context_;
  Yorb::Misc::Utf8String compositionPrefix_;
  std::uint32_t candidateDepth_ = 0;
  std::uint32_t candidateSet_ = 0;
};

}  // namespace Application::Main::ToviInterface::CustomControl
