#pragma once

// The script client's facade over the elements that show things on screen:
// the nameplate of a character element, the target element with its target
// entries, and the form elements behind the widget controls. Each operation
// finds its element, forwards one call and answers its result; a missing
// element does nothing and answers null, false, 0 or 0xC0000000.

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/Chara/CharaElementOperations.h"
#include "Application/Main/Element/FormElement.h"
#include "Application/Main/Element/TargetElement.h"

namespace Application::Main::Element {
class NamePlateInterface;
class TalmereElementContainer;
}  // namespace Application::Main::Element

namespace Application::Lua::Script::Client::Nameplate {

inline constexpr std::uint32_t kNoElement = 0xC0000000u;

// A target entry the scripts made: the target element's slot record with
// the cursor image and value the scripts gave it.
class TargetEntry : public Main::Element::TargetInfo {
 public:
  std::int32_t GetImage() const { return image_; }
  void SetImage(std::int32_t image) { image_ = image; }
  float GetValue() const { return value_; }
  void SetValue(float value) { value_ = value; }
  bool IsMasked() const { return masked_; }
  void SetMasked(bool masked) { masked_ = masked; }
  std::int32_t GetLockonImage() const { return lockonImage_; }
  void SetLockonImage(std::int32_t image) { lockonImage_ = image; }

 private:
  std::int32_t image_ = 0;
  float value_ = 0.0f;
  bool masked_ = false;
  std::int32_t lockonImage_ = 0;
};

class NameplateAccess : public Chara::CharaNameplateOperations {
 public:
  using Text = Yorb::Misc::Utf8String;

  explicit NameplateAccess(Main::Element::TalmereElementContainer& container) : container_(container) {}
  ~NameplateAccess() override;
  NameplateAccess(const NameplateAccess&) = delete;
  NameplateAccess& operator=(const NameplateAccess&) = delete;

  // Nameplates (lines 1 and 2).
  void SetMessage(IndividualIndex index, std::int32_t line, const Text& text) override;
  void SetColor(IndividualIndex index, std::int32_t part, float r, float g, float b, float a) override;
  void SetIcon(IndividualIndex index, std::int32_t first, std::int32_t second, std::int32_t third) override;
  void SetGauge(IndividualIndex index, std::int32_t first, std::int32_t second) override;
  void SetVisible(IndividualIndex index, bool on) override;
  bool IsVisible(IndividualIndex index) const override;

  // The target element.
  std::int32_t GetCurrentTargetPosition() const;
  // The current entry's character, kNoElement without a current entry.
  IndividualIndex GetCurrentTarget() const;
  // False when the character element is not found.
  bool SetTarget(std::int32_t position, IndividualIndex character);
  void ClearTarget(std::int32_t position);
  void CreateTargetEntries(std::int32_t count);
  void DeleteTargetEntries();
  void SetTargetEntryImage(std::int32_t position, std::int32_t image);
  void SetTargetEntryValue(std::int32_t position, float value);
  // A negative position leaves no current entry.
  void SelectTargetEntry(std::int32_t position);
  IndividualIndex GetTargetEntryIndex(std::int32_t position) const;
  // Every entry the scripts made takes the mask.
  void SetAllTargetEntryMasks(bool masked);
  // The current entry's lock-on image; false without a current entry.
  bool SetCurrentEntryLockonImage(std::int32_t image);
  const TargetEntry* GetTargetEntry(std::int32_t position) const;

  // Form elements (by element id; an empty form name is the element's own).
  void SetFormFileName(std::uint32_t id, const Text& fileName);
  void LoadForm(std::uint32_t id);
  bool IsFormLoaded(std::uint32_t id) const;
  Main::Element::FormElement* FindForm(std::uint32_t id) const;
  void SetUICommandCondition(std::uint32_t id, const Text& command,
                             const Main::Element::UICommandCondition& condition);
  void SetUICommandTemplateCondition(std::uint32_t id, const Text& templateName, const Text& command,
                                     const Main::Element::UICommandCondition& condition);
  void RemoveItem(std::uint32_t id, const Text& itemName);
  bool IsKeyboardFocused(std::uint32_t id, const Text& element) const;
  bool IsKeyboardFocusedInForm(std::uint32_t id, const Text& form, const Text& element) const;
  void SetKeyboardFocusedControl(std::uint32_t id, const Text& element);
  void SetKeyboardFocusedControlInForm(std::uint32_t id, const Text& form, const Text& element);
  std::uint32_t GetFocusedFormId(std::uint32_t id) const;
  bool FocusForm(std::uint32_t id, std::uint32_t formId);
  std::uint32_t GetParentWidget(std::uint32_t id) const;
  void SetParentWidget(std::uint32_t parentId, std::uint32_t id);
  std::int32_t CountChildWidgets(std::uint32_t id) const;
  std::uint32_t GetChildWidget(std::uint32_t id, std::int32_t position) const;

 private:
  Main::Element::NamePlateInterface* FindNamePlate(IndividualIndex index) const;
  Main::Element::TargetElement* Target() const;
  TargetEntry* Entry(std::int32_t position) const;

  Main::Element::TalmereElementContainer& container_;
  // The entries the scripts made; the target element's slots point at them.
  std::vector<std::unique_ptr<TargetEntry>> entries_;
};

}  // namespace Application::Lua::Script::Client::Nameplate
