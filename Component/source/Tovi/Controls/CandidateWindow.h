#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/Input/CandidateEventArgs.h"
#include "Component/source/Tovi/Media/Color.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi {

// What the input-method layer does with a candidate list: it hands it the
// candidate events, and shows, fills, places and closes it.
class CandidateListInterface {
 public:
  virtual ~CandidateListInterface() = default;
  // Gives a candidate event to the list's event dispatch.
  virtual void Notify(RoutedEventArgs& args) = 0;
  virtual void Show(Input::CandidateEventArgs& args) = 0;
  virtual void Update(Input::CandidateEventArgs& args) = 0;
  virtual void Close(Input::CandidateEventArgs& args) = 0;
  // `composition` is the rectangle of the text being composed.
  virtual void SetPosition(const RectTemplate<float>& composition) = 0;

 protected:
  CandidateListInterface() = default;
  CandidateListInterface(const CandidateListInterface&) = default;
  CandidateListInterface& operator=(const CandidateListInterface&) = default;
};

// Whoever takes the candidate chosen in the list.
class CandidateProvider {
 public:
  virtual ~CandidateProvider() = default;
  // `index` counts over all candidates, not over the page shown.
  virtual void SelectCandidate(std::int32_t index) = 0;

 protected:
  CandidateProvider() = default;
  CandidateProvider(const CandidateProvider&) = default;
  CandidateProvider& operator=(const CandidateProvider&) = default;
};

class CandidateWindow;

// One entry of the candidate list. The candidate is chosen when the left
// button goes down on it: the button passes its candidate index to the
// window's provider. It runs no command and no click of its own.
class CandidateButton : public Controls::Button {
 public:
  // No candidate shown yet: a press chooses nothing.
  static constexpr std::int32_t kNoCandidate = -1;

  CandidateButton() = default;
  ~CandidateButton() override = default;

  std::int32_t GetCandidateIndex() const { return candidateIndex_; }
  void SetCandidateIndex(std::int32_t index) { candidateIndex_ = index; }
  CandidateWindow* GetOwnerWindow() const { return ownerWindow_; }
  void SetOwnerWindow(CandidateWindow* window) { ownerWindow_ = window; }

  void OnMouseLeftButtonDown(RoutedEventArgs& args) override;
  void OnExecuted(RoutedEventArgs& args) override;

 private:
  std::int32_t candidateIndex_ = kNoCandidate;
  CandidateWindow* ownerWindow_ = nullptr;
};

// The input method's candidate list: a window of nine buttons stacked in a
// panel, showing the page of candidates that holds the selected one, the
// selected one in the highlight colour. The window sizes itself to its
// content. The application derives its own list from it.
class CandidateWindow : public Controls::Window, public CandidateListInterface {
 public:
  static constexpr std::size_t kPageSize = 9;
  // Foreground colours (alpha, red, green, blue).
  static constexpr Media::Color kHighlightColor{1.0f, 1.0f, 0.0f, 0.0f};
  static constexpr Media::Color kCandidateColor{1.0f, 0.0f, 0.0f, 1.0f};

  CandidateWindow() : CandidateWindow(nullptr) {}
  // `provider` (may be null) is told of the candidates chosen; it must
  // outlive the window.
  explicit CandidateWindow(CandidateProvider* provider);
  ~CandidateWindow() override;
  CandidateWindow(const CandidateWindow&) = delete;
  CandidateWindow& operator=(const CandidateWindow&) = delete;

  CandidateProvider* GetCandidateProvider() const { return provider_; }
  CandidateButton& GetButton(std::size_t index) { return buttons_.at(index); }
  Controls::StackPanel& GetPanel() { return panel_; }

  // The window's own Show (bool) and Close () stay in reach.
  using Controls::Window::Close;
  using Controls::Window::Show;

  void Notify(RoutedEventArgs& args) override;
  // Shown and activated.
  void Show(Input::CandidateEventArgs& args) override;
  // Fills the buttons with the page of candidates that holds the selected
  // one; buttons past the last candidate show the empty text and keep their
  // colour and index.
  void Update(Input::CandidateEventArgs& args) override;
  // The window's own close: "Closing", then the window is deleted after
  // the frame.
  void Close(Input::CandidateEventArgs& args) override;
  // The list opens under the composition: Left at its left edge, Top at
  // its bottom edge.
  void SetPosition(const RectTemplate<float>& composition) override;

  // The candidate event runs Show, Update or Close by its action first;
  // then every event is dispatched as the window does.
  void InvokeEvent(RoutedEventArgs& args) override;

 private:
  std::array<CandidateButton, kPageSize> buttons_;
  Controls::StackPanel panel_;
  CandidateProvider* provider_;
};

}  // namespace Tovi
