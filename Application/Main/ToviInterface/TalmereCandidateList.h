#pragma once

// The input method's candidate list in the toolkit: nine candidates a page
// with the page number and the page count, the selected candidate's button
// highlighted. The element container hands it the desktop's candidate
// events (78).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Application/Main/Element/ContainerServices.h"
#include "Component/source/Tovi/Controls/CandidateWindow.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Controls/Label.h"

namespace Application::Main::ToviInterface {

class TalmereCandidateList final : public Tovi::CandidateWindow,
                                   public Element::CandidateList,
                                   public Tovi::Controls::DesktopHostHook {
 public:
  // A slot button's states.
  static constexpr std::uint8_t kButtonNormal = 0;
  static constexpr std::uint8_t kButtonSelected = 4;
  // No page shown yet.
  static constexpr std::int32_t kNoPage = -1;

  // `provider` (may be null) takes the candidate a press on a slot chooses.
  explicit TalmereCandidateList(Tovi::CandidateProvider* provider = nullptr);
  ~TalmereCandidateList() override = default;
  TalmereCandidateList(const TalmereCandidateList&) = delete;
  TalmereCandidateList& operator=(const TalmereCandidateList&) = delete;

  // The desktop's candidate events: a list opens the window and fills it,
  // a selection fills it, a close hides it.
  void OnRawEvent(Tovi::RoutedEventArgs& args, const Tovi::RectTemplate<float>& viewport) override;

  // List: Open, then Update.
  void Show(Tovi::Input::CandidateEventArgs& args) override;
  // No page shown, the window visible, the column of the candidate texts
  // measured from the window's left edge.
  void Open(Tovi::Input::CandidateEventArgs& args);
  // Shows the page of the selected candidate; within the shown page only
  // the two buttons' states change.
  void Update(Tovi::Input::CandidateEventArgs& args) override;
  // Hidden, not destroyed: the list is shown again for the next
  // composition.
  void Close(Tovi::Input::CandidateEventArgs& args) override;
  // Below the composition, the candidate texts under its left edge; above
  // it when the list would leave the desktop at the bottom, moved left when
  // it would leave it at the right.
  void SetPosition(const Tovi::RectTemplate<float>& composition) override;

  // The selected candidate; its page and slot when asked for.
  std::uint32_t GetSelection(std::int32_t* page, std::int32_t* slot) const;
  std::int32_t GetPage() const { return page_; }
  std::uint8_t GetButtonState(std::size_t slot) const { return states_.at(slot); }
  std::string GetPageNumberText() const;
  std::string GetPageCountText() const;
  bool IsPositionPending() const { return positionPending_ != 0; }
  const Tovi::RectTemplate<float>& GetAnchor() const { return anchor_; }

 private:
  void SetButtonState(std::size_t slot, std::uint8_t state);

  // Below the buttons, owned by the window's panel (which outlives this
  // class's members).
  Tovi::Controls::Label* pageNumber_;
  Tovi::Controls::Label* pageCount_;
  std::array<std::uint8_t, kPageSize> states_{};
  Tovi::RectTemplate<float> anchor_{};
  float textColumnOffset_ = 0.0f;
  std::int32_t page_ = kNoPage;
  std::int32_t slot_ = 0;
  std::uint32_t selected_ = 0;
  std::uint8_t positionPending_ = 0;
};

}  // namespace Application::Main::ToviInterface
