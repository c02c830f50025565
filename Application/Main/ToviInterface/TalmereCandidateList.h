#pragma once

// The input method's candidate list in the toolkit: nine candidates a page
// with the page number and the page count, the selected candidate's button
// highlighted. The element container hands it the desktop's candidate
// events (78).
//
// Its look comes from the form "\system\ime\TalmereCandidateList.form"
// below the toolkit's root: a window holding the two page labels and a list
// box of nine items, each item's template holding the candidate's label and
// button. Without that form, or with a form that lacks one of those
// controls, the toolkit's own candidate window (nine buttons in a panel)
// with two page labels below them serves instead.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Application/Main/Element/ContainerServices.h"
#include "Component/source/Tovi/Controls/CandidateWindow.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Delegate.h"

namespace Tovi::Controls {
class Button;
class ListBox;
class ListBoxItem;
}  // namespace Tovi::Controls

namespace Tovi::Markup {
class XamlControlContainer;
}  // namespace Tovi::Markup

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
  // Where the list is drawn among the desktop's windows: above the ordinary
  // ones (0) and below the pointer and the keyboard anchor (2).
  static constexpr float kDrawOrder = 1.5f;

  // The form and the names of its controls.
  static constexpr std::string_view kFormPath = "\\system\\ime\\TalmereCandidateList.form";
  static constexpr std::string_view kPageNumberName = "Label_ImeCandidatePageNum";
  static constexpr std::string_view kPageCountName = "Label_ImeCandidatePageSize";
  static constexpr std::string_view kListBoxName = "ListBox_Ime";
  // "ListBoxItem_Ime_1" to "ListBoxItem_Ime_9".
  static constexpr std::string_view kItemNamePrefix = "ListBoxItem_Ime_";
  static constexpr std::string_view kTemplateLabelName = "TemplateLabel_ImeCandidateString";
  static constexpr std::string_view kTemplateButtonName = "TemplateButton_ImeCandidate";

  // `provider` (may be null) takes the candidate a press on a slot of the
  // toolkit's own window chooses. The form is read from the toolkit's root
  // now.
  explicit TalmereCandidateList(Tovi::CandidateProvider* provider = nullptr);
  // The same over a form already read (null: none); it is taken as a read
  // one would be.
  TalmereCandidateList(Tovi::CandidateProvider* provider,
                       std::unique_ptr<Tovi::Markup::XamlControlContainer> form);
  ~TalmereCandidateList() override;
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
  // A slot's candidate text as shown.
  std::string GetSlotText(std::size_t slot) const;
  bool IsSlotVisible(std::size_t slot) const;
  bool IsPositionPending() const { return positionPending_ != 0; }
  const Tovi::RectTemplate<float>& GetAnchor() const { return anchor_; }

  // Whether the form gives the list its look.
  bool UsesForm() const { return root_ != nullptr; }
  // The window that is shown and placed: the form's root, else this one.
  Tovi::Controls::Window& GetShownWindow() {
    return root_ != nullptr ? *root_ : static_cast<Tovi::Controls::Window&>(*this);
  }
  const Tovi::Controls::Window& GetShownWindow() const {
    return root_ != nullptr ? *root_ : static_cast<const Tovi::Controls::Window&>(*this);
  }
  Tovi::Markup::XamlControlContainer* GetForm() const { return form_.get(); }
  Tovi::Controls::ListBox* GetListBox() const { return listBox_; }
  Tovi::Controls::ListBoxItem* GetItem(std::size_t slot) const { return items_.at(slot); }
  Tovi::Controls::Label* GetSlotLabel(std::size_t slot) const { return labels_.at(slot); }
  Tovi::Controls::Button* GetSlotButton(std::size_t slot) const { return buttons_.at(slot); }

 private:
  // Takes the form when it has a root window and every named control;
  // otherwise it is dropped and the toolkit's own window serves.
  void TakeForm(std::unique_ptr<Tovi::Markup::XamlControlContainer> form);
  void SetButtonState(std::size_t slot, std::uint8_t state);
  void SetSlot(std::size_t slot, const char* text, std::int32_t index, bool selected);
  void CollapseSlot(std::size_t slot);
  // A list that changed its size is placed again at the same anchor.
  void OnRootSizeChanged(Tovi::Object* sender, Tovi::RoutedEventArgs& args);

  // The form (null without one) and its controls, which it owns.
  std::unique_ptr<Tovi::Markup::XamlControlContainer> form_;
  Tovi::Controls::Window* root_ = nullptr;
  Tovi::Controls::ListBox* listBox_ = nullptr;
  std::array<Tovi::Controls::ListBoxItem*, kPageSize> items_{};
  std::array<Tovi::Controls::Label*, kPageSize> labels_{};
  std::array<Tovi::Controls::Button*, kPageSize> buttons_{};
  // Kept here and added to the root's list: leaving that list when this
  // goes, it never calls a list that is gone.
  Tovi::RoutedEventHandler<TalmereCandidateList> sizeChanged_;

  // The form's page labels, else the two below the toolkit window's
  // buttons (owned by its panel, which outlives this class's members).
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
