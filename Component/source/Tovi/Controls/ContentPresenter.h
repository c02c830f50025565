#pragma once

#include "Component/source/Tovi/FrameworkElement.h"

namespace Tovi::Controls {

// The place in a content control's template where its content element
// sits: the element becomes its logical and visual child. An element
// handed over as owned is deleted with the presenter or when replaced.
class ContentPresenter : public FrameworkElement {
 public:
  ContentPresenter() { SetSkinSize(Size{}); }
  ~ContentPresenter() override;
  ContentPresenter(const ContentPresenter&) = delete;
  ContentPresenter& operator=(const ContentPresenter&) = delete;

  void SetContent(FrameworkElement* element, bool owned);
  FrameworkElement* GetContent() const { return content_; }

 private:
  void Release();

  FrameworkElement* content_ = nullptr;
  bool owned_ = false;
};

}  // namespace Tovi::Controls
