#include "Component/source/Lua/LpbLoader.h"

#include <algorithm>

extern "C" {
#include <lua.h>
}

#include "Component/source/Lua/ErrorHandler.h"
#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/ModuleName.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/Variant.h"
#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceModuleInterface.h"
#include "yorb/File/DataPath.h"
#include "yorb/File/LocalFile.h"

namespace Component::Lua::GameEngine {

using Component::Resource::Resource;
using Yorb::Misc::Utf8String;

namespace {
Utf8String WithoutTrailingSlash(const Utf8String& root) {
  const int length = root.GetByteLength();
  if (length > 0 && root.GetBuffer()[length - 1] == '/') return Utf8String(root.GetBuffer(), length - 1);
  return root;
}

Utf8String ChunkNameOf(const Utf8String& name) {
  Utf8String chunk(name);
  chunk.AppendCString(".lua");
  return chunk;
}
}  // namespace

LpbLoader::ResumeChecker::ResumeChecker(LpbLoader* loader, ExecuteScriptListenerInterface* listener,
                                        const InternedString& name)
    : loader_(loader), listener_(listener), name_(name), id_(loader->nextId_++) {
  if (loader_->nextId_ <= 0) loader_->nextId_ = 1;
  loader_->live_[id_] = this;
  loader_->checkers_.insert(this);
}

LpbLoader::ResumeChecker::~ResumeChecker() {
  if (!loader_) return;
  LpbLoader* loader = loader_;
  loader->ForgetChecker(this);
  if (!loader->engine_->IsClosing() && !ready_ && listener_)
    loader->Tell(listener_, name_.GetString(), false);
}

void LpbLoader::ResumeChecker::Check(std::int32_t& status, LuaGameEngine, LuaThreadRef) {
  // A failed read resumes too: the require answers false.
  status = static_cast<std::int32_t>(ready_ || released_ ? ResumeStatus::Resume : ResumeStatus::KeepWaiting);
}

void LpbLoader::ResumeChecker::PushResults(LuaGameEngine, LuaThreadRef, ReturnValueList& values) {
  ValueAppender::AppendBoolean(values, ready_ != 0);
}

bool LpbLoader::ResourceEvent::OnRead(bool success, Resource* resource, std::int32_t argument) {
  loader_->OnRead(success, resource, argument);
  return true;
}

LpbLoader::LpbLoader(LuaGameEngineImpl* engine, Component::Resource::ResourceModuleInterface* source,
                     const Utf8String& root, const Utf8String& extension, bool scrambleNames)
    : engine_(engine),
      source_(source),
      root_(WithoutTrailingSlash(root)),
      extension_(extension),
      scrambleNames_(scrambleNames),
      event_(std::make_unique<ResourceEvent>(this)) {}

LpbLoader::~LpbLoader() {
  for (Resource* resource : ready_) ReleaseResource(resource, 0);
  ready_.clear();
  std::deque<LoadRequest> requests;
  requests.swap(requests_);
  for (const LoadRequest& request : requests) Tell(request.listener, request.name, false);
  loading_.clear();
  loaded_.clear();
  // Reads still out are given back now, which also unregisters the event.
  for (const auto& entry : live_) ReleaseResource(entry.second->requested_, entry.first);
  // Waiting threads own their checkers; they outlive the loader unlinked.
  for (ResumeChecker* checker : checkers_) {
    if (checker->resource_ && !checker->ready_) ReleaseResource(checker->resource_, checker->id_);
    checker->resource_ = nullptr;
    checker->loader_ = nullptr;
  }
  checkers_.clear();
  live_.clear();
  pending_.clear();
  tokens_.clear();
}

void LpbLoader::OnRead(bool success, Resource* resource, std::int32_t argument) {
  const auto found = live_.find(argument);
  if (found == live_.end()) {
    ReleaseResource(resource, argument);
    return;
  }
  ResumeChecker* checker = found->second;
  live_.erase(found);
  checker->requested_ = nullptr;
  checker->done_ = 1;
  if (!success) {
    // A failed read ends the wait (with false) instead of holding every
    // later load behind it.
    checker->failed_ = 1;
    ReleaseResource(resource, argument);
    return;
  }
  checker->resource_ = resource;
}

void LpbLoader::ReleaseResource(Resource* resource, std::int32_t argument) {
  if (resource) resource->Release(event_.get(), argument, true, false);
}

void LpbLoader::ForgetChecker(ResumeChecker* checker) {
  // A read still out is given back now (its registration goes with it).
  if (live_.erase(checker->id_) != 0) ReleaseResource(checker->requested_, checker->id_);
  checker->requested_ = nullptr;
  checkers_.erase(checker);
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [checker](const PendingLoad& load) { return load.checker == checker; }),
                 pending_.end());
  if (checker->resource_ && !checker->ready_) ReleaseResource(checker->resource_, checker->id_);
  checker->resource_ = nullptr;
}

void LpbLoader::Tell(ExecuteScriptListenerInterface* listener, const Utf8String& name, bool loaded) {
  if (!listener) return;
  try {
    if (loaded) {
      listener->Execute(name);
    } else {
      listener->OnLoadFailed(name);
    }
  } catch (const Exception& failure) {
    ReportFailure(failure);
  }
}

void LpbLoader::ReportFailure(const Exception& failure) {
  ErrorHandler& errors = engine_->GetErrorHandler();
  if (dynamic_cast<const MemoryErrorException*>(&failure)) {
    errors.ReportMemoryError(failure.GetMessage());
  } else if (dynamic_cast<const SyntaxErrorException*>(&failure)) {
    errors.ReportSyntaxError(failure.GetMessage());
  } else if (dynamic_cast<const ErrorHandlingErrorException*>(&failure)) {
    errors.ReportErrorHandlingError(failure.GetMessage());
  } else {
    errors.ReportRuntimeError(failure.GetMessage());
  }
}

bool LpbLoader::FileExists(const Utf8String& path) const {
  return Yorb::File::LocalFile::Exists(Yorb::File::GetDataRoot().Concat(path));
}

Utf8String LpbLoader::FirstPath(const Utf8String& name) const {
  return MakeResourceName(root_, scrambleNames_ ? ProgramNameFromPath(name) : name, extension_);
}

bool LpbLoader::IsLoaded(const Utf8String& name) const {
  if (name.GetByteLength() == 0) return false;
  return loaded_.count(engine_->Intern(name)) != 0;
}

void LpbLoader::RequestLoad(const LuaState& state, const Utf8String& name, bool flag,
                            ExecuteScriptListenerInterface* listener) {
  requests_.push_back(LoadRequest{state, name, listener, flag});
  ProcessRequests();
}

int LpbLoader::Require(const LuaState& state, const Utf8String& name,
                       ExecuteScriptListenerInterface* listener, bool reportMissing) {
  if (IsSafeModuleName(name) && IsLoaded(name)) {
    Tell(listener, name, true);
    return kNothingToLoad;
  }
  Utf8String path;
  bool found = false;
  // A name outside the accepted form never becomes a path: it is not found.
  if (IsSafeModuleName(name)) {
    path = FirstPath(name);
    found = FileExists(path);
    if (!found) {
      path = MakeResourceName(root_, name, Utf8String(kDefaultExtension));
      found = FileExists(path);
    }
  }
  LuaThread* thread = engine_->GetThreadManager() ? engine_->GetThreadManager()->FindThread(state) : nullptr;
  if (!found || !source_ || !thread) {
    if (reportMissing) {
      Utf8String text(name);
      text.AppendCString(" not found");
      engine_->GetErrorHandler().ReportFileNotFound(text);
    }
    Tell(listener, name, false);
    return kNothingToLoad;
  }
  auto* checker = new ResumeChecker(this, listener, engine_->Intern(name));
  Resource* requested = source_->ReadByPath(path, 0, 0, false, event_.get(), checker->id_);
  if (live_.count(checker->id_)) checker->requested_ = requested;
  if (!checker->done_ || checker->failed_ || !pending_.empty() || !ready_.empty()) {
    if (!state.IsOnFiber()) {
      // Only a script thread's run can wait; a plain call has no fiber to
      // suspend, so its load ends here.
      delete checker;
      return kNothingToLoad;
    }
    thread->SetWaitResultTypes(ParameterTypeList{&ParameterType::BooleanType()});
    thread->SetWaitChecker(checker);
    pending_.push_back(PendingLoad{state, checker});
    return kSuspend;
  }
  ready_.push_back(checker->resource_);
  checker->ready_ = 1;
  delete checker;
  return kCompileNow;
}

void LpbLoader::Update() {
  ProcessRequests();
  if (pending_.empty()) return;
  ResumeChecker* checker = pending_.front().checker;
  if (!checker->done_) return;
  const LuaState state = pending_.front().state;
  pending_.pop_front();
  if (checker->failed_) {
    checker->released_ = 1;
    return;
  }
  if (engine_->GetThreadManager() && engine_->GetThreadManager()->FindThread(state)) {
    ready_.push_back(checker->resource_);
    checker->ready_ = 1;
  } else {
    ReleaseResource(checker->resource_, checker->id_);
    checker->resource_ = nullptr;
  }
}

void LpbLoader::ProcessRequests() {
  while (!requests_.empty() && ready_.empty()) {
    LoadRequest& request = requests_.front();
    LuaThread* thread =
        engine_->GetThreadManager() ? engine_->GetThreadManager()->FindThread(request.state) : nullptr;
    if (request.state.Get() && lua_status(request.state.Get()) != 0) return;
    if (!thread) {
      const LoadRequest dropped = request;
      requests_.pop_front();
      Tell(dropped.listener, dropped.name, false);
      continue;
    }
    if (thread->IsRunning() || thread->IsWaiting() || thread->IsSuspended() || thread->IsExecuting()) return;
    const LoadRequest started = request;
    requests_.pop_front();
    LuaState state = started.state;
    lua_State* L = state.Get();
    lua_pushstring(L, "require");
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_pushlstring(L, started.name.GetBuffer(), static_cast<std::size_t>(started.name.GetByteLength()));
    if (started.listener) {
      lua_pushlightuserdata(L, TokenFor(started.listener));
    } else {
      lua_pushnil(L);
    }
    lua_pushboolean(L, started.flag ? 1 : 0);
    thread->StartPushedCall(3);
    return;
  }
}

void LpbLoader::LoadAndRun(const LuaState& state, const Utf8String& name,
                           ExecuteScriptListenerInterface* listener) {
  Resource* resource = nullptr;
  if (!ready_.empty()) {
    resource = ready_.front();
    ready_.pop_front();
  }
  LuaState run(state.Get());
  const int top = run.GetTop();
  bool compiled = false;
  const InternedString interned = engine_->Intern(name);
  if (resource) {
    const std::uint8_t* data = resource->LockData();
    const std::int32_t size = resource->GetSize();
    if (IsLoaded(name)) {
      Tell(listener, name, true);
      if (data) resource->UnlockData();
      ReleaseResource(resource, 0);
      return;
    }
    loaded_.insert(interned);
    if (data && size > 0) {
      try {
        const int header = run.LoadBuffer(data, static_cast<std::size_t>(size), ChunkNameOf(name));
        if (headerValue_ == 0) headerValue_ = header;
        compiled = true;
      } catch (const Exception& failure) {
        ReportFailure(failure);
        run.SetTop(top);
      }
    }
    if (data) resource->UnlockData();
    ReleaseResource(resource, 0);
  }
  bool ran = false;
  if (compiled) {
    loading_[state.Get()].push_back(interned);
    try {
      run.PCall(0, LUA_MULTRET);
      ran = true;
    } catch (const Exception& failure) {
      ReportFailure(failure);
    }
    run.SetTop(top);
    const auto entry = loading_.find(state.Get());
    if (entry != loading_.end()) {
      if (!entry->second.empty()) entry->second.pop_back();
      if (entry->second.empty()) loading_.erase(entry);
    }
  }
  if (!ran) loaded_.erase(interned);
  Tell(listener, name, ran);
}

InternedString LpbLoader::GetLoadingModuleName(const LuaState& state) const {
  const auto found = loading_.find(state.Get());
  if (found == loading_.end() || found->second.empty()) return InternedString();
  return found->second.back();
}

void LpbLoader::ForgetUnreferenced() {
  for (auto it = loaded_.begin(); it != loaded_.end();) {
    if (it->GetRefCount() == 1) {
      it = loaded_.erase(it);
    } else {
      ++it;
    }
  }
}

void LpbLoader::Forget(const Utf8String& name) {
  if (name.GetByteLength() > 0) loaded_.erase(engine_->Intern(name));
}

void LpbLoader::ClearAll() {
  loaded_.clear();
  loading_.clear();
}

void* LpbLoader::TokenFor(ExecuteScriptListenerInterface* listener) {
  auto token = std::make_unique<ListenerToken>(ListenerToken{listener});
  void* key = token.get();
  tokens_[key] = std::move(token);
  return key;
}

ExecuteScriptListenerInterface* LpbLoader::ListenerOf(void* token) const {
  const auto found = tokens_.find(token);
  return found == tokens_.end() ? nullptr : found->second->listener;
}

void LpbLoader::DropToken(void* token) {
  tokens_.erase(token);
}

}  // namespace Component::Lua::GameEngine
