#pragma once

#include <cstdint>

#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/Templates/TriggerAction.h"

namespace Tovi::Templates {

// The text form of a position vector.
struct VectorTraits {
  static constexpr const char* kTypeName = "Vector";
  static Vector Parse(const char* text) { return ParseVector(text); }
  static void Format(const Vector& value, Yorb::Misc::Utf8String& out) { FormatVector(value, out); }
};

// Asks the host program to play a sound when its trigger fires, and to
// stop that sound's file when a stop action targets it. Without a host
// interface nothing happens.
class SoundPlayerAction final : public TriggerAction {
 public:
  enum PropertyId : std::int32_t { kFileNumberId = 0, kIndexId = 1, kVolumeId = 2, kPositionId = 3 };

  SoundPlayerAction();
  ~SoundPlayerAction() override;

  void Apply(RoutedEventArgs& args, TriggerCollection& triggers) override;
  void Stop() override;
  void Pause() override {}
  void Resume() override {}

  std::int32_t GetFileNumber() const { return fileNumber_.Get(); }
  std::int32_t GetIndex() const { return index_.Get(); }
  float GetVolume() const { return volume_.Get(); }
  const Vector& GetPosition() const { return position_.Get(); }

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyInt fileNumber_;
  PropertyInt index_;
  PropertyFloat volume_;
  PropertyValue<Vector, VectorTraits> position_;
};

}  // namespace Tovi::Templates
