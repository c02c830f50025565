#include "Component/source/Tovi/AttachedPropertyTable.h"

#include <array>

#include "Component/source/Tovi/AttachedPropertyRegister.h"

namespace Tovi {

namespace {

using Yorb::Misc::Utf8String;

constexpr float kUnitScale = 1.0f;

using RecordArray = std::array<const DependencyProperty*, 1>;

const std::array<DependencyProperty, kAttachedPropertyCount>& Records() {
  static const std::array<DependencyProperty, kAttachedPropertyCount> records{{
      {"IntData.Value0", 0, 0},
      {"IntData.Value1", 0, 0},
      {"IntData.Value2", 0, 0},
      {"IntData.Value3", 0, 0},
      {"StringData.Value0", 0, 0},
      {"StringData.Value1", 0, 0},
      {"StringData.Value2", 0, 0},
      {"StringData.Value3", 0, 0},
      {"ToviDesignData.StringValue0", 0, 0},
      {"ToviDesignData.StringValue1", 0, 0},
      {"ToviDesignData.StringValue2", 0, 0},
      {"ToviDesignData.StringValue3", 0, 0},
      {"FloatData.Value0", 0, 0},
      {"FloatData.Value1", 0, 0},
      {"FloatData.Value2", 0, 0},
      {"FloatData.Value3", 0, 0},
      {"RenderTransform.ScaleX", 0, 0},
      {"RenderTransform.ScaleY", 0, 0},
      {"RenderTransform.AngleZ", 0, 0},
      {"Canvas.Left", 0, MetaAttachedPosition},
      {"Canvas.Top", 0, MetaAttachedPosition},
      {"Canvas.Right", 0, MetaAttachedPosition},
      {"Canvas.Bottom", 0, MetaAttachedPosition},
      {"UIElement.Execute", 0, 0},
      {"KeyboardNavigation.DirectionalNavigation", 0, 0},
      {"FocusManager.IsFocusScope", 0, 0},
      {"InputMethod.IsInputMethodEnabled", 0, 0},
      {"InputMethod.ToviInputMethodStatus", 0, 0},
      {"Storyboard.TargetName", 0, 0},
      {"Storyboard.TargetProperty", 0, 0},
  }};
  return records;
}

// The one-element record array of each property that its holders' tables
// are built over.
const std::array<RecordArray, kAttachedPropertyCount>& RecordArrays() {
  static const std::array<RecordArray, kAttachedPropertyCount> arrays = [] {
    std::array<RecordArray, kAttachedPropertyCount> built{};
    for (std::size_t i = 0; i < kAttachedPropertyCount; ++i) {
      built[i][0] = &Records()[i];
    }
    return built;
  }();
  return arrays;
}

AttachedPropertyRecords RecordsOf(AttachedPropertyId id) {
  return AttachedPropertyRecords(RecordArrays()[static_cast<std::size_t>(id)]);
}

template <class Holder, class T>
void Add(std::vector<std::unique_ptr<AttachedPropertyRegisterBase>>& registers, AttachedPropertyId first,
         std::size_t count, const T& defaultValue) {
  for (std::size_t i = 0; i < count; ++i) {
    const auto id = static_cast<AttachedPropertyId>(static_cast<std::size_t>(first) + i);
    registers.push_back(std::make_unique<AttachedPropertyRegister<Holder, T>>(RecordsOf(id), defaultValue));
  }
}

}  // namespace

const DependencyProperty& GetAttachedPropertyRecord(AttachedPropertyId id) {
  return Records()[static_cast<std::size_t>(id)];
}

std::vector<std::unique_ptr<AttachedPropertyRegisterBase>> BuildAttachedPropertyRegisters() {
  using Id = AttachedPropertyId;
  std::vector<std::unique_ptr<AttachedPropertyRegisterBase>> registers;
  registers.reserve(kAttachedPropertyCount);
  Add<AttachedPropertyInt>(registers, Id::IntDataValue0, 4, std::int32_t{0});
  Add<AttachedPropertyString>(registers, Id::StringDataValue0, 8, Utf8String());
  Add<AttachedPropertyFloat>(registers, Id::FloatDataValue0, 4, 0.0f);
  Add<AttachedPropertyFloat>(registers, Id::RenderTransformScaleX, 2, kUnitScale);
  Add<AttachedPropertyFloat>(registers, Id::RenderTransformAngleZ, 5, 0.0f);
  Add<AttachedPropertyString>(registers, Id::UIElementExecute, 1, Utf8String());
  Add<AttachedPropertyEnum<KeyboardNavigationMode>>(registers, Id::DirectionalNavigation, 1,
                                                    KeyboardNavigationMode::Continue);
  Add<AttachedPropertyBool>(registers, Id::IsFocusScope, 2, false);
  Add<AttachedPropertyInt>(registers, Id::InputMethodStatus, 1, std::int32_t{0});
  Add<AttachedPropertyString>(registers, Id::StoryboardTargetName, 2, Utf8String());
  return registers;
}

}  // namespace Tovi
