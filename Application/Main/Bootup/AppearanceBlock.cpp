#include "Application/Main/Bootup/AppearanceBlock.h"

namespace Application::Main::Bootup {

AppearanceBlock AppearanceBlock::Default() {
  AppearanceBlock block;
  block.words[1] = 1;
  block.words[2] = 2;
  block.words[7] = 5;
  block.words[8] = 5;
  block.words[9] = 76;
  block.words[10] = 31;
  block.words[16] = 4;
  block.words[17] = 1;
  for (std::size_t w = 30; w <= 35; ++w) block.words[w] = 2;
  return block;
}

std::size_t AppearanceBlock::EquipmentWord(std::size_t index) {
  // Three runs of 7, 6 and 9 words.
  if (index < 7) return 16 + index;
  if (index < 13) return 30 + (index - 7);
  return 48 + (index - 13);
}

bool AppearanceBlock::Set(AppearanceKind kind, std::uint32_t value) {
  using namespace Packing;
  std::uint32_t& face = words[kFaceWord];
  std::uint32_t& hair = words[kHairWord];
  switch (kind) {
    case AppearanceKind::kSize:
      words[kSize] = value;
      return true;
    case AppearanceKind::kVoice:
      words[kVoice] = value;
      return true;
    case AppearanceKind::kSkintone:
      words[kSkintone] = value;
      return true;
    case AppearanceKind::kHaircolor:
      words[kHaircolor] = value;
      return true;
    case AppearanceKind::kEyes:
      words[kEyes] = value;
      return true;
    case AppearanceKind::kHair:
      hair = Packing::kHair.Put(hair, value);
      return true;
    case AppearanceKind::kHairOption1:
      hair = Packing::kHairOption1.Put(hair, value);
      return true;
    case AppearanceKind::kHairOption2:
      hair = Packing::kHairOption2.Put(hair, value);
      return true;
    case AppearanceKind::kFace:
      face = Packing::kFace.Put(face, value);
      return true;
    case AppearanceKind::kFaceBrow:
      face = Packing::kFaceBrow.Put(face, value);
      return true;
    case AppearanceKind::kFaceEye:
      face = Packing::kFaceEye.Put(face, value);
      return true;
    case AppearanceKind::kFaceIris:
      face = Packing::kFaceIris.Put(face, value);
      return true;
    case AppearanceKind::kFaceNose:
      face = Packing::kFaceNose.Put(face, value);
      return true;
    case AppearanceKind::kFaceMouth:
      face = Packing::kFaceMouth.Put(face, value);
      return true;
    case AppearanceKind::kFaceJaw:
      face = Packing::kFaceJaw.Put(face, value);
      return true;
    case AppearanceKind::kFaceCheek:
      face = Packing::kFaceCheek.Put(face, value);
      return true;
    case AppearanceKind::kFaceOption1:
      face = Packing::kFaceOption1.Put(face, value);
      return true;
    case AppearanceKind::kFaceOption2:
      face = Packing::kFaceOption2.Put(face, value);
      return true;
  }
  return false;
}

std::uint32_t AppearanceBlock::ColourWord() const {
  std::uint32_t word = 0;
  word = Packing::kColourSkintone.Put(word, words[kSkintone]);
  word = Packing::kColourHaircolor.Put(word, words[kHaircolor]);
  word = Packing::kColourEyes.Put(word, words[kEyes]);
  return word;
}

}  // namespace Application::Main::Bootup
