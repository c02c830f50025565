#pragma once

// The material clips of layout schedules: a shader parameter of every
// material of the background model that the clip's layout instance places,
// animated by the curve group "Attr" (tx, ty, tz, sx). The first writes the
// four floats straight into the named parameter; the second writes them
// through the component parameters (base name + "R", "G", "B", "A").

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Clip/Layout/TalmereEnvironmentClips.h"

namespace Application::Scene::Cut::Clip {

struct TalmereMaterial_DATA_HEADER {
  std::uint8_t bytes[36];
};
struct TalmereMaterial2_DATA_HEADER {
  std::uint8_t bytes[168];
};

// The binding both material clips share: the model's materials, found once.
class MaterialBinding {
 public:
  // Finds the materials of the actor's background instance; false while
  // they cannot be had (the clip tries again next frame).
  bool Bind(LayoutInstance* instance);
  bool IsBound() const { return bound_; }
  IClipModelObject* GetModel() const { return model_; }
  IBGInstanceObjectProperty* GetChipProperty() const { return chip_; }
  IBGInstanceObjectProperty* GetPartsProperty() const { return parts_; }

 private:
  IClipModelObject* model_ = nullptr;
  IBGInstanceObjectProperty* chip_ = nullptr;
  IBGInstanceObjectProperty* parts_ = nullptr;
  bool bound_ = false;
};

class TalmereMaterialClip : public EnvironmentClip<TalmereMaterial_DATA_HEADER> {
 public:
  static constexpr std::size_t kFirstNameOffset = 28;
  static constexpr std::size_t kParameterNameOffset = 32;
  using EnvironmentClip::EnvironmentClip;
  ~TalmereMaterialClip() override = default;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;

  const std::string& GetFirstName() const { return firstName_; }
  const std::string& GetParameterName() const { return parameterName_; }
  const Vector4& GetValue() const { return value_; }
  std::size_t GetTargetCount() const { return targets_.size(); }

 private:
  MaterialBinding binding_;
  std::string firstName_;
  std::string parameterName_;
  std::vector<float*> targets_;
  Vector4 value_{0.0f, 0.0f, 0.0f, 0.0f};
};

class TalmereMaterial2Clip : public EnvironmentClip<TalmereMaterial2_DATA_HEADER> {
 public:
  static constexpr std::size_t kKeyAOffset = 28;
  static constexpr std::size_t kKeyBOffset = 32;
  static constexpr std::size_t kKeyCOffset = 36;
  static constexpr std::size_t kNameOffset = 40;
  static constexpr std::size_t kBaseNameOffset = 104;
  static constexpr std::size_t kTextSize = 64;
  static constexpr std::size_t kComponentNameSize = 256;

  TalmereMaterial2Clip(const std::uint8_t* data, const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type);
  ~TalmereMaterial2Clip() override = default;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;

  // A record too short to hold the keys and names answers 0 and empty texts.
  std::int32_t GetKeyA() const { return IsComplete() ? RecordField<std::int32_t>(data_, kKeyAOffset) : 0; }
  std::int32_t GetKeyB() const { return IsComplete() ? RecordField<std::int32_t>(data_, kKeyBOffset) : 0; }
  std::int32_t GetKeyC() const { return IsComplete() ? RecordField<std::int32_t>(data_, kKeyCOffset) : 0; }
  // The record's name, read up to its 64 bytes.
  const char* GetMaterialName() const { return name_.c_str(); }
  // The base name as the layout world's name table keeps it (clips with the
  // same base name share the address); the clip's own copy without a table.
  const char* GetBaseName() const { return baseName_ != nullptr ? baseName_ : ownBaseName_.c_str(); }
  const Vector4& GetValue() const { return value_; }

 private:
  MaterialBinding binding_;
  std::string name_;
  std::string ownBaseName_;
  const char* baseName_ = nullptr;
  Vector4 value_{0.0f, 0.0f, 0.0f, 0.0f};
};

TALMERE_LAYOUT_TWIN(LayTalmereMaterialClip, TalmereMaterialClip);
TALMERE_LAYOUT_TWIN(LayTalmereMaterial2Clip, TalmereMaterial2Clip);

}  // namespace Application::Scene::Cut::Clip
