#include "Component/source/Lua/LpbLoader.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaThreadManager.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

void LuaGameEngineImpl::SetResourceModule(Component::Resource::ResourceModuleInterface* module) {
  resourceModule_ = module;
  if (HasState() && mainThread_.Get()) MakeLoader();
}

void LuaGameEngineImpl::MakeLoader() {
  const Utf8String extension = moduleSource_.compiledExtension.GetByteLength() > 0
                                   ? moduleSource_.compiledExtension
                                   : Utf8String(LpbLoader::kDefaultExtension);
  loader_.reset();
  loader_ =
      std::make_unique<LpbLoader>(this, resourceModule_, moduleSource_.root, extension, moduleSource_.flag);
}

bool LuaGameEngineImpl::LoadProgramText(const void* bytes, std::size_t size, const Utf8String& name) {
  Utf8String chunkName(name);
  chunkName.AppendCString(".lua");
  return RunChunk(bytes, size, chunkName);
}

void LuaGameEngineImpl::LoadScript(const Utf8String& name, bool flag) {
  if (loader_ && mainThread_.Get()) loader_->RequestLoad(mainThread_, name, flag);
}

void LuaGameEngineImpl::LoadScriptAsync(const Utf8String& name, ExecuteScriptListenerInterface* listener) {
  if (loader_ && mainThread_.Get()) {
    loader_->RequestLoad(mainThread_, name, true, listener);
  } else if (listener) {
    listener->OnLoadFailed(name);
  }
}

InternedString LuaGameEngineImpl::GetLoadingModuleName(const LuaState& state) const {
  return loader_ ? loader_->GetLoadingModuleName(state) : InternedString();
}

}  // namespace Component::Lua::GameEngine
