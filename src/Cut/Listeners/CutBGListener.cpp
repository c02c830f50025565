#include "src/Cut/Listeners/CutBGListener.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

BGObjectHandle* CutBGListener::GetBGObject(IClip*, IScheduleActor*, const char* blockName,
                                           std::uint32_t objectId) {
  if (layout_ == nullptr || blockName == nullptr) return nullptr;
  return layout_->FindBGAction(blockName, objectId);
}

void CutBGListener::PlayBGAction(IClip*, IScheduleActor*, BGObjectHandle* object) {
  if (layout_ != nullptr && object != nullptr) layout_->PlayBGAction(object, kStartPosition, kLoopForever);
}

void CutBGListener::StopBGAction(IClip*, IScheduleActor*, BGObjectHandle* object) {
  if (layout_ != nullptr && object != nullptr) layout_->StopBGAction(object);
}

void CutBGListener::GetBGTransform(IClip*, IScheduleActor*, const char* blockName, const char* objectName,
                                   Math::Vector& translation, Math::Vector& rotation, Math::Vector& scale) {
  Math::Vector t{}, r{}, s{};
  if (layout_ != nullptr && blockName != nullptr && objectName != nullptr &&
      layout_->GetObjectTransform(blockName, kBlockNameSize, objectName, t, r, s)) {
    translation = {t.x, t.y, t.z, 1.0f};
    rotation = {r.x, r.y, r.z, 1.0f};
    scale = {s.x, s.y, s.z, 1.0f};
    return;
  }
  translation = {0.0f, 0.0f, 0.0f, 1.0f};
  rotation = {0.0f, 0.0f, 0.0f, 1.0f};
  scale = {1.0f, 1.0f, 1.0f, 1.0f};
}

}  // namespace YORB::Ulka::Engine::Cut::Listeners
