#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ToviInterface.h"

namespace Tovi::Test {

using Tovi::DependencyProperty;
using Tovi::DependencyPropertyInfo;
using Tovi::PropertyValue;
using Tovi::ValueSource;
using Yorb::Misc::Utf8String;

// An element with one property of each kind the tests need, counting the
// change notifications it receives per property name.
class TestElement : public Tovi::FrameworkElement {
 public:
  enum Id : std::int32_t {
    kWidth = 2,
    kText = 3,
    kIsEnabled = 4,
    kReadOnlyCount = 5,
    kFontSize = 6,
    kLeft = 9
  };

  static inline const DependencyProperty kWidthProperty{"Width", kWidth, Tovi::MetaAffectsMeasure};
  static inline const DependencyProperty kTextProperty{"Text", kText,
                                                       Tovi::MetaAffectsMeasure | Tovi::MetaAffectsRender};
  static inline const DependencyProperty kIsEnabledProperty{"IsEnabled", kIsEnabled,
                                                            Tovi::MetaInherits | Tovi::MetaInheritable};
  static inline const DependencyProperty kReadOnlyCountProperty{"ReadOnlyCount", kReadOnlyCount, 0};
  static inline const DependencyProperty kFontSizeProperty{"FontSize", kFontSize, 0x3a};
  static inline const DependencyProperty kLeftProperty{"Canvas.Left", kLeft, Tovi::MetaAttachedPosition};
  static inline const DependencyProperty* const kRecords[] = {&kWidthProperty,     &kTextProperty,
                                                              &kIsEnabledProperty, &kReadOnlyCountProperty,
                                                              &kFontSizeProperty,  &kLeftProperty};

  TestElement() { AddPropertyData(this, GetTable()); }

  static const DependencyPropertyInfo<TestElement>& GetTable() {
    static const DependencyPropertyInfo<TestElement> table(kRecords, &TestElement::GetById,
                                                           &TestElement::SetById);
    return table;
  }

  void OnPropertyChanged(const Tovi::DependencyPropertyChangedEventArgs& args) override {
    ++changes[std::string(args.property->GetShortName())];
    FrameworkElement::OnPropertyChanged(args);
  }

  bool GetById(std::int32_t id, Utf8String& out) const {
    switch (id) {
      case kWidth:
        width.GetText(out);
        return true;
      case kText:
        text.GetText(out);
        return true;
      case kIsEnabled:
        isEnabled.GetText(out);
        return true;
      case kReadOnlyCount:
        readOnlyCount.GetText(out);
        return true;
      case kFontSize:
        fontSize.GetText(out);
        return true;
      case kLeft:
        left.GetText(out);
        return true;
      default:
        return false;
    }
  }
  bool SetById(std::int32_t id, const Utf8String& value, ValueSource source) {
    switch (id) {
      case kWidth:
        return width.SetFromText(value, source);
      case kText:
        return text.SetFromText(value, source);
      case kIsEnabled:
        return isEnabled.SetFromText(value, source);
      case kReadOnlyCount:
        return readOnlyCount.SetFromText(value, source);
      case kFontSize:
        return fontSize.SetFromText(value, source);
      case kLeft:
        return left.SetFromText(value, source);
      default:
        return false;
    }
  }

  PropertyValue<float> width{*this, kWidthProperty, Tovi::kAutoLength};
  PropertyValue<Utf8String> text{*this, kTextProperty};
  PropertyValue<bool> isEnabled{*this, kIsEnabledProperty, true};
  PropertyValue<std::int32_t> readOnlyCount{*this, kReadOnlyCountProperty, 0, true};
  PropertyValue<float> fontSize{*this, kFontSizeProperty, 12.0f};
  PropertyValue<float> left{*this, kLeftProperty};
  std::map<std::string, int> changes;
};

// A derived class whose "width" (another case) hides the base's Width.
class WideElement : public TestElement {
 public:
  static inline const DependencyProperty kWideWidthProperty{"width", 1, 0};
  static inline const DependencyProperty* const kWideRecords[] = {&kWideWidthProperty};

  WideElement() {
    BuildTypePath<WideElement>("WideElement");
    AddPropertyData(this, GetWideTable());
  }
  static const DependencyPropertyInfo<WideElement>& GetWideTable() {
    static const DependencyPropertyInfo<WideElement> table(kWideRecords, &WideElement::GetWide,
                                                           &WideElement::SetWide);
    return table;
  }
  bool GetWide(std::int32_t id, Utf8String& out) const {
    if (id != 1) {
      return false;
    }
    wideWidth.GetText(out);
    return true;
  }
  bool SetWide(std::int32_t id, const Utf8String& value, ValueSource source) {
    return id == 1 && wideWidth.SetFromText(value, source);
  }

  PropertyValue<std::int32_t> wideWidth{*this, kWideWidthProperty, 0};
};

// A host that answers references from a table and records every call.
class RecordingHost : public Tovi::ToviInterface {
 public:
  Tovi::DrawingContext* CreateDrawingContext(Tovi::InputElement*) override { return nullptr; }
  void ReleaseDrawingContext(Tovi::DrawingContext*) override {}
  void AttachDrawingContext(Tovi::DrawingContext*, Tovi::DrawingContext*) override {}
  Tovi::Media::FontInterface* CreateFont(std::int32_t, float) override { return nullptr; }
  void ReleaseFont(Tovi::Media::FontInterface*) override {}
  bool RunModalStep() override { return false; }
  Tovi::ResolvedReference ResolveReference(const Utf8String& text, const Utf8String& propertyName,
                                           Tovi::DependencyObject&) override {
    calls.push_back("resolve " + std::string(text.GetBuffer()) + " " + propertyName.GetBuffer());
    const auto it = answers.find(text.GetBuffer());
    if (it == answers.end()) {
      return {true, Utf8String()};
    }
    return {false, Utf8String(it->second.c_str())};
  }
  void CancelReference(Tovi::DependencyObject&, const Utf8String& propertyName) override {
    calls.push_back("cancel " + std::string(propertyName.GetBuffer()));
  }
  void ObjectDestroyed(Tovi::DependencyObject&) override { calls.push_back("destroyed"); }
  void PlaySound(std::int32_t, std::int32_t, float, const Tovi::Vector&) override {}
  void StopSound(std::int32_t) override {}
  void SetInputMethodState(const std::uint8_t*) override {}
  std::uint8_t* GetTextServiceState(std::uint8_t* state) override { return state; }
  void SetTextServiceState(bool) override {}
  void OnFrame() override { calls.push_back("frame"); }
  YORB::Ulka::Engine::Common::FrameTicks GetTime() override { return time; }

  std::map<std::string, std::string> answers;
  std::vector<std::string> calls;
  YORB::Ulka::Engine::Common::FrameTicks time{};
};

}  // namespace Tovi::Test
