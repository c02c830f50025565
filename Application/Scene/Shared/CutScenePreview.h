#pragma once

// Starting and stopping a cut-scene preview from a script actor: the script
// object's "debug" control runs the script handler "_onCutScenePreview" in a
// script thread of its own for that object. The script layer implements the
// two faces below.

#include <cstdint>

namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
}

namespace Application::Scene::Shared {

class IScriptObject;

// A named control of a script object.
class IScriptControl {
 public:
  virtual ~IScriptControl() = default;
};

// The script "Debug" control: runs a script handler of an object in a thread
// of its own (one preview thread per object).
class IScriptDebugControl : public IScriptControl {
 public:
  virtual bool IsPreviewThreadRunning(IScriptObject* object) const = 0;
  virtual void StartPreviewThread(IScriptObject* object, const char* handler, std::int32_t a,
                                  std::int32_t b) = 0;
  virtual void StopPreviewThread(IScriptObject* object) = 0;
};

class IScriptObject {
 public:
  virtual ~IScriptObject() = default;
  // The control of that name, null when the object has none.
  virtual IScriptControl* FindControl(const char* name) = 0;
};

inline constexpr const char* kDebugControlName = "debug";
inline constexpr const char* kPreviewHandlerName = "_onCutScenePreview";

// Runs the preview handler with (a, b) unless the object's preview thread is
// running already. Nothing for a null object or one without a debug control.
void StartCutScenePreview(IScriptObject* object, std::int32_t a, std::int32_t b);
// Stops the object's preview thread when it runs. The actor is the caller's
// and is not needed to find the thread.
void StopCutScenePreview(IScriptObject* object, YORB::Ulka::Engine::Fw::SceneObject::Actor* actor);

}  // namespace Application::Scene::Shared
