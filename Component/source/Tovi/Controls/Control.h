#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Component/source/Tovi/ClassValueSlot.h"
#include "Component/source/Tovi/Controls/ControlValues.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Media/Color.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/Templates/FrameworkTemplate.h"

namespace Tovi::Controls {

class ContentPresenter;
class ControlTemplate;

// The base of every templated control: the appearance values controls share
// (content alignment, padding, border widths, font, colours, tab order), the
// control template and its attachment, a border-and-padding layout and the
// background drawing.
class Control : public FrameworkElement {
 public:
  // Ids of the class's properties (those of its table's records).
  enum PropertyId : std::int32_t {
    kHorizontalContentAlignmentId = 0,
    kVerticalContentAlignmentId = 1,
    kPaddingId = 2,
    kBorderThicknessId = 3,
    kFontFamilyId = 4,
    kFontTypeId = 5,
    kFontSizeId = 6,
    kFontStretchId = 7,
    kFontStyleId = 8,
    kFontWeightId = 9,
    kFontHeightSpacingId = 10,
    kForegroundId = 11,
    kFontEdgeColorId = 12,
    kFontEdgeId = 13,
    kTabIndexId = 14,
    kIsTabStopId = 15,
    kBackgroundId = 16,
    kTemplateId = 17,
  };

  static constexpr std::int32_t kDefaultFontSize = 24;
  // The FontWeight code of "Normal".
  static constexpr std::uint8_t kNormalFontWeight = 144;
  // A FontSize that lets the control fit its text to the room it has.
  static constexpr std::int32_t kAutomaticFontSize = -200000;
  // The click count of the press that makes a double click.
  static constexpr std::int32_t kDoubleClickCount = 2;

  Control();
  ~Control() override;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Builds the class's table into the toolkit's start-up list.
  static const DependencyPropertyInfoBase& BuildTable(StartupList& list, PropertyRegistry& registry);

  // The framework element's children, then the template's triggers (so
  // inherited values reach them).
  DependencyObject* GetChild(int index) const override;
  int GetChildrenCount() const override;

  // --- property values ---
  HorizontalAlignment GetHorizontalContentAlignment() const {
    return static_cast<HorizontalAlignment>(horizontalContentAlignment_.Get());
  }
  VerticalAlignment GetVerticalContentAlignment() const {
    return static_cast<VerticalAlignment>(verticalContentAlignment_.Get());
  }
  const Thickness& GetPadding() const { return padding_.Get(); }
  const Thickness& GetBorderThickness() const { return borderThickness_.Get(); }
  const FontFamily& GetFontFamily() const { return fontFamily_.Get(); }
  std::int32_t GetFontType() const { return fontType_.Get(); }
  std::int32_t GetFontSize() const { return fontSize_.Get(); }
  float GetFontStretch() const { return fontStretch_.Get(); }
  std::uint8_t GetFontStyle() const { return fontStyle_.Get(); }
  std::uint8_t GetFontWeight() const { return fontWeight_.Get(); }
  std::int32_t GetFontHeightSpacing() const { return fontHeightSpacing_.Get(); }
  const Media::Color& GetForeground() const { return foreground_.Get(); }
  const Media::Color& GetFontEdgeColor() const { return fontEdgeColor_.Get(); }
  bool GetFontEdge() const { return fontEdge_.Get(); }
  std::int32_t GetTabIndexValue() const { return tabIndex_.Get(); }
  bool GetIsTabStop() const { return isTabStop_.Get(); }
  const Media::Color& GetBackground() const { return background_.Get(); }
  Templates::FrameworkTemplate* GetTemplate() const { return template_.Get(); }
  // The template whose tree is attached now (null before the first).
  Templates::FrameworkTemplate* GetAppliedTemplate() const { return applied_; }
  // FrameworkElement::FindContentPresenter with the presenter's own type:
  // the presenter showing `name` ("Content" when empty) in the control's
  // tree.
  ContentPresenter* FindContentPresenter(std::string_view name = {}) const;
  // The state byte of a property's value.
  std::uint8_t GetPropertyState(PropertyId id) const;

  // Setters (value, source, notify); true when the write was accepted.
  bool SetHorizontalContentAlignment(HorizontalAlignment value, ValueSource source = Local,
                                     bool notify = true) {
    return horizontalContentAlignment_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  bool SetVerticalContentAlignment(VerticalAlignment value, ValueSource source = Local, bool notify = true) {
    return verticalContentAlignment_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  bool SetPadding(const Thickness& value, ValueSource source = Local, bool notify = true) {
    return padding_.Set(value, source, notify);
  }
  bool SetBorderThickness(const Thickness& value, ValueSource source = Local, bool notify = true) {
    return borderThickness_.Set(value, source, notify);
  }
  bool SetFontFamily(const FontFamily& value, ValueSource source = Local, bool notify = true) {
    return fontFamily_.Set(value, source, notify);
  }
  bool SetFontType(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return fontType_.Set(value, source, notify);
  }
  bool SetFontSize(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return fontSize_.Set(value, source, notify);
  }
  bool SetFontStretch(float value, ValueSource source = Local, bool notify = true) {
    return fontStretch_.Set(value, source, notify);
  }
  bool SetFontStyle(std::uint8_t value, ValueSource source = Local, bool notify = true) {
    return fontStyle_.Set(value, source, notify);
  }
  bool SetFontWeight(std::uint8_t value, ValueSource source = Local, bool notify = true) {
    return fontWeight_.Set(value, source, notify);
  }
  bool SetFontHeightSpacing(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return fontHeightSpacing_.Set(value, source, notify);
  }
  bool SetForeground(const Media::Color& value, ValueSource source = Local, bool notify = true) {
    return foreground_.Set(value, source, notify);
  }
  bool SetFontEdgeColor(const Media::Color& value, ValueSource source = Local, bool notify = true) {
    return fontEdgeColor_.Set(value, source, notify);
  }
  bool SetFontEdge(bool value, ValueSource source = Local, bool notify = true) {
    return fontEdge_.Set(value, source, notify);
  }
  bool SetTabIndex(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return tabIndex_.Set(value, source, notify);
  }
  bool SetIsTabStop(bool value, ValueSource source = Local, bool notify = true) {
    return isTabStop_.Set(value, source, notify);
  }
  bool SetBackground(const Media::Color& value, ValueSource source = Local, bool notify = true) {
    return background_.Set(value, source, notify);
  }
  // The control takes ownership of a template written here: it is deleted
  // once it is neither the value nor the applied template.
  bool SetTemplate(std::unique_ptr<Templates::FrameworkTemplate> value, ValueSource source = Local,
                   bool notify = true);
  bool SetTemplate(std::nullptr_t, ValueSource source = Local, bool notify = true) {
    return SetTemplate(std::unique_ptr<Templates::FrameworkTemplate>(), source, notify);
  }

  // Attaches the Template's tree when it has one that is not placed yet.
  void ApplyTemplate();
  // Builds the Template's tree through the installed template loader when
  // it has no root and no build was tried yet.
  void BuildTemplateTree();
  // BorderThickness times the skin scale and Padding times the margin
  // scale, each side truncated toward zero.
  Thickness GetScaledBorderThickness() const;
  Thickness GetScaledPadding() const;

  // --- overrides ---
  void Initialize() override;
  void OnInitialized() override;
  void OnRender(DrawingContext& context) override;
  void ApplyTemplateTree() override;
  Size MeasureOverride(const Size& constraint) override;
  Size ArrangeOverride(const Size& size) override;
  bool IsTabStop() const override { return GetIsTabStop(); }
  std::int32_t GetTabIndex() const override { return GetTabIndexValue(); }
  void ApplySkinParts(const SkinPartSlots& parts) override;
  void UpdateScaledSizes() override;

  // The layout scale of the control's window changed: the font is built
  // again at the new scale.
  virtual void OnLayoutScaleChanged();

  // The double-click events reach the control's hooks before the element's
  // dispatch; an unhandled event is offered to the Template's triggers.
  void InvokeEvent(RoutedEventArgs& args) override;
  // The style's or the Template's triggers may watch the control's changes.
  bool HearsOwnPropertyChanges() const override;
  // A second click on the control itself raises PreviewMouseDoubleClick and
  // MouseDoubleClick on the control alone.
  void OnMouseDown(RoutedEventArgs& args) override;

  // --- the control's own hooks ---
  virtual void OnPreviewMouseDoubleClick(MouseButtonEventArgs& args) { static_cast<void>(args); }
  virtual void OnMouseDoubleClick(MouseButtonEventArgs& args) { static_cast<void>(args); }
  virtual void OnTemplateChanged(Templates::FrameworkTemplate* previous, Templates::FrameworkTemplate* next) {
    static_cast<void>(previous);
    static_cast<void>(next);
  }
  // Controls that build their template in code set Template here.
  virtual void CreateDefaultTemplate() {}
  // Text controls lay their text out again.
  virtual void OnFontChanged(const EventArgs& args) { static_cast<void>(args); }
  // Whether this control is a scroll viewer (only the viewer says yes).
  virtual bool IsScrollViewer() const { return false; }

 protected:
  void OnDrawingContextAttached(DrawingContext* context, DrawingContext* previous) override;

 private:
  static const DependencyProperty& RecordOf(PropertyId id);

  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  bool SetFontStyleFromText(const Yorb::Misc::Utf8String& text, ValueSource source);
  bool SetTemplateFromText(const Yorb::Misc::Utf8String& text, ValueSource source);

  // The class's change handling by id.
  void OnControlPropertyChanged(PropertyId id);
  // The class's value slots: the class's handling by id follows each
  // notified change.
  template <class Value>
  using Slot =
      ClassValueSlot<Control, PropertyId, &Control::RecordOf, &Control::OnControlPropertyChanged, Value>;
  void OnTemplateValueChanged(Templates::FrameworkTemplate* previous);
  // FontFamily from FontType and FontSize, the size times the layout scale
  // when `scaled`.
  void UpdateFont(bool scaled);
  void PushForeground();
  // Deletes the owned templates that are neither the value nor applied.
  void ReleaseUnusedTemplates();
  void DetachTemplateRoot(Templates::FrameworkTemplate& old);

  Slot<PropertyHorizontalAlignment> horizontalContentAlignment_{
      *this, kHorizontalContentAlignmentId, static_cast<std::uint8_t>(HorizontalAlignment::Left)};
  Slot<PropertyVerticalAlignment> verticalContentAlignment_{
      *this, kVerticalContentAlignmentId, static_cast<std::uint8_t>(VerticalAlignment::Top)};
  Slot<PropertyValue<Thickness>> padding_{*this, kPaddingId, Thickness{}};
  Slot<PropertyValue<Thickness>> borderThickness_{*this, kBorderThicknessId, Thickness{}};
  Slot<PropertyValue<FontFamily>> fontFamily_{*this, kFontFamilyId,
                                              FontFamily{0, static_cast<std::uint8_t>(kDefaultFontSize)}};
  Slot<PropertyInt> fontType_{*this, kFontTypeId, 0};
  Slot<PropertyInt> fontSize_{*this, kFontSizeId, kDefaultFontSize};
  Slot<PropertyFloat> fontStretch_{*this, kFontStretchId, 1.0f};
  Slot<PropertyValue<std::uint8_t, FontStyleTraits>> fontStyle_{*this, kFontStyleId, 0};
  Slot<PropertyEnum<kFontWeightText>> fontWeight_{*this, kFontWeightId, kNormalFontWeight};
  Slot<PropertyInt> fontHeightSpacing_{*this, kFontHeightSpacingId, 0};
  Slot<PropertyValue<Media::Color>> foreground_{*this, kForegroundId, Media::kNotSetColor};
  Slot<PropertyValue<Media::Color>> fontEdgeColor_{*this, kFontEdgeColorId, Media::Color{}};
  Slot<PropertyBool> fontEdge_{*this, kFontEdgeId, false};
  Slot<PropertyInt> tabIndex_{*this, kTabIndexId, 1};
  Slot<PropertyBool> isTabStop_{*this, kIsTabStopId, true};
  Slot<PropertyValue<Media::Color>> background_{*this, kBackgroundId, Media::kNotSetColor};
  PropertyPointer<Templates::FrameworkTemplate> template_{*this, RecordOf(kTemplateId), nullptr};

  Templates::FrameworkTemplate* applied_ = nullptr;
  // The templates the control was given; each lives while it is the value
  // or the applied template.
  std::vector<std::unique_ptr<Templates::FrameworkTemplate>> ownedTemplates_;
};

}  // namespace Tovi::Controls
