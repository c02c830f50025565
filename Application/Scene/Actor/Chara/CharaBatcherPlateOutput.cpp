#include "Application/Scene/Actor/Chara/CharaBatcherPlateOutput.h"

#include "Component/source/Draw/PrimitiveBatcher.h"
#include "platform/Kernel/Debug.h"

namespace Application::Scene::Actor::Chara {

namespace Batcher = Component::Draw::PrimitiveBatcher;

void CharaBatcherPlateOutput::DrawPlate(const CharaNamePlateBatch& batch,
                                        const YORB::Ulka::Engine::Math::Matrix& transform) {
  Batcher::SetState(transform);
  Batcher::SelectType(batch.mode, false);
  Batcher::SetColor(batch.colour.x, batch.colour.y, batch.colour.z, batch.colour.w);
  for (const CharaNamePlateText& text : batch.texts) {
    if (text_) {
      text_(text);
    } else if (!reported_) {
      reported_ = true;
      Platform::OutputDebugStringA(
          "CharaBatcherPlateOutput: no text drawer; the name plates' names are not drawn\n");
    }
  }
  Batcher::Flush();
  YORB::Ulka::Engine::Math::Matrix identity{};
  identity.SetIdentity();
  Batcher::SetState(identity);
}

}  // namespace Application::Scene::Actor::Chara
