#include "Application/Scene/Shared/CutScenePreview.h"

namespace Application::Scene::Shared {

namespace {

IScriptDebugControl* DebugControlOf(IScriptObject* object) {
  return object != nullptr ? dynamic_cast<IScriptDebugControl*>(object->FindControl(kDebugControlName))
                           : nullptr;
}

}  // namespace

void StartCutScenePreview(IScriptObject* object, std::int32_t a, std::int32_t b) {
  IScriptDebugControl* control = DebugControlOf(object);
  if (control == nullptr || control->IsPreviewThreadRunning(object)) return;
  control->StartPreviewThread(object, kPreviewHandlerName, a, b);
}

void StopCutScenePreview(IScriptObject* object, YORB::Ulka::Engine::Fw::SceneObject::Actor* /*actor*/) {
  IScriptDebugControl* control = DebugControlOf(object);
  if (control == nullptr || !control->IsPreviewThreadRunning(object)) return;
  control->StopPreviewThread(object);
}

}  // namespace Application::Scene::Shared
