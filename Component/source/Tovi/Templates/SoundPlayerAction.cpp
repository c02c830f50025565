#include "Component/source/Tovi/Templates/SoundPlayerAction.h"

#include "Component/source/Tovi/ToviInterface.h"

namespace Tovi::Templates {

namespace {

const DependencyProperty kSoundFileNumber{"SoundPlayerAction.FileNumber", SoundPlayerAction::kFileNumberId,
                                          0};
const DependencyProperty kSoundIndex{"SoundPlayerAction.Index", SoundPlayerAction::kIndexId, 0};
const DependencyProperty kSoundVolume{"SoundPlayerAction.Volume", SoundPlayerAction::kVolumeId, 0};
const DependencyProperty kSoundPosition{"SoundPlayerAction.Position", SoundPlayerAction::kPositionId, 0};
const DependencyProperty* const kSoundRecords[] = {&kSoundFileNumber, &kSoundIndex, &kSoundVolume,
                                                   &kSoundPosition};

const DependencyPropertyInfo<SoundPlayerAction>& SoundTable(
    DependencyPropertyInfo<SoundPlayerAction>::Getter getter,
    DependencyPropertyInfo<SoundPlayerAction>::Setter setter) {
  static const DependencyPropertyInfo<SoundPlayerAction> table(kSoundRecords, getter, setter);
  return table;
}

}  // namespace

SoundPlayerAction::SoundPlayerAction()
    : TriggerAction(true, 0),
      fileNumber_(*this, kSoundFileNumber, 0),
      index_(*this, kSoundIndex, 0),
      volume_(*this, kSoundVolume, 1.0f),
      position_(*this, kSoundPosition, Vector(0.0f, 0.0f, 0.0f, 1.0f)) {
  BuildTypePath<SoundPlayerAction>("SoundPlayerAction");
  AddPropertyData(this, SoundTable(&SoundPlayerAction::GetOwnValue, &SoundPlayerAction::SetOwnValue));
}

SoundPlayerAction::~SoundPlayerAction() = default;

void SoundPlayerAction::Apply(RoutedEventArgs& args, TriggerCollection& triggers) {
  static_cast<void>(args);
  static_cast<void>(triggers);
  if (ToviInterface* host = ToviInterface::GetInstance()) {
    host->PlaySound(fileNumber_.Get(), index_.Get(), volume_.Get(), position_.Get());
  }
}

void SoundPlayerAction::Stop() {
  if (ToviInterface* host = ToviInterface::GetInstance()) {
    host->StopSound(fileNumber_.Get());
  }
}

bool SoundPlayerAction::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kFileNumberId:
      fileNumber_.GetText(out);
      return true;
    case kIndexId:
      index_.GetText(out);
      return true;
    case kVolumeId:
      volume_.GetText(out);
      return true;
    case kPositionId:
      position_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool SoundPlayerAction::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kFileNumberId:
      return fileNumber_.SetFromText(text, source);
    case kIndexId:
      return index_.SetFromText(text, source);
    case kVolumeId:
      return volume_.SetFromText(text, source);
    case kPositionId:
      return position_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Templates
