#include "Application/Main/Bootup/RegisterData.h"

#include <cstring>

namespace Application::Main::Bootup {

namespace {

void CopyName(std::array<char, RegisterData::kNameSize>& out, const char* text) {
  out.fill('\0');
  if (text == nullptr) return;
  const std::size_t length = strnlen(text, out.size() - 1);
  std::memcpy(out.data(), text, length);
}

}  // namespace

bool RegisterData::SetAppearance(AppearanceKind kind, std::int32_t value) {
  const auto index = static_cast<std::int32_t>(kind);
  if (index < 0 || index >= kAppearanceKindCount) return false;
  appearance_[static_cast<std::size_t>(index)] = value;
  return true;
}

std::int32_t RegisterData::GetAppearance(AppearanceKind kind) const {
  const auto index = static_cast<std::int32_t>(kind);
  if (index < 0 || index >= kAppearanceKindCount) return 0;
  return appearance_[static_cast<std::size_t>(index)];
}

void RegisterData::SetFirstName(const char* text) {
  CopyName(firstName, text);
}
void RegisterData::SetLastName(const char* text) {
  CopyName(lastName, text);
}

void RegisterData::WriteAttributes() {
  using K = AppearanceKind;
  auto i8 = [&](K kind) { return static_cast<std::int8_t>(GetAppearance(kind)); };
  auto i16 = [&](K kind) { return static_cast<std::int16_t>(GetAppearance(kind)); };
  attributes.SetParamTribe(tribe)
      .SetParamSize(i8(K::kSize))
      .SetParamHair(i16(K::kHair))
      .SetParamHairOption1(i8(K::kHairOption1))
      .SetParamHairOption2(i8(K::kHairOption2))
      .SetParamFaceOption1(i8(K::kFaceOption1))
      .SetParamFaceOption2(i8(K::kFaceOption2))
      .SetParamFaceBrow(i8(K::kFaceBrow))
      .SetParamFaceIris(i8(K::kFaceIris))
      .SetParamFaceEye(i8(K::kFaceEye))
      .SetParamFaceNose(i8(K::kFaceNose))
      .SetParamFaceCheek(i8(K::kFaceCheek))
      .SetParamFaceMouth(i8(K::kFaceMouth))
      .SetParamFaceJaw(i8(K::kFaceJaw))
      .SetParamHaircolor(i16(K::kHaircolor))
      .SetParamSkintone(i16(K::kSkintone))
      .SetParamEyes(i16(K::kEyes))
      .SetParamVoice(i8(K::kVoice))
      .SetParamMainSkill(static_cast<std::int8_t>(mainSkill))
      .SetParamEquipSet(equipSet)
      .SetParamGuardian(guardian)
      .SetParamBirthMonth(birthMonth)
      .SetParamBirthDay(birthDay)
      .SetParamStartCity(startCity)
      .SetParamFace(i8(K::kFace));
  attributeText = attributes.ToBase64String();
}

}  // namespace Application::Main::Bootup
