#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/ExecuteScriptListener.h"
#include "Component/source/Lua/LuaState.h"
#include "Component/source/Lua/LuaThread.h"
#include "Component/source/Lua/StringPool.h"
#include "Component/source/Resource/ResourceEvent.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Resource {
class Resource;
class ResourceModuleInterface;
}  // namespace Component::Resource

namespace Component::Lua::GameEngine {

class LuaGameEngineImpl;

// The engine's module loader. A module name becomes root + name + extension
// (then root + name + ".lpb"), is read through the resource module without
// blocking, compiled as Lua text and run once; loads are served one at a time
// in request order. A `require` whose read is not in yet suspends its script
// thread until it is.
class LpbLoader {
 public:
  static constexpr const char* kDefaultExtension = ".lpb";
  enum RequireResult : int { kSuspend = 0, kCompileNow = 1, kNothingToLoad = 2 };

  class ResourceEvent;

  // Waits on a read for one script thread (owned by the thread).
  class ResumeChecker : public ResumeCheckerInterface {
   public:
    ResumeChecker(LpbLoader* loader, ExecuteScriptListenerInterface* listener, const InternedString& name);
    ~ResumeChecker() override;
    void Check(std::int32_t& status, LuaGameEngine engine, LuaThreadRef thread) override;
    void PushResults(LuaGameEngine engine, LuaThreadRef thread, ReturnValueList& values) override;

    std::int32_t GetId() const { return id_; }
    Component::Resource::Resource* GetResource() const { return resource_; }
    bool IsDone() const { return done_ != 0; }
    bool IsReady() const { return ready_ != 0; }
    bool HasFailed() const { return failed_ != 0; }

   private:
    friend class LpbLoader;
    LpbLoader* loader_;
    ExecuteScriptListenerInterface* listener_;
    InternedString name_;
    std::int32_t id_;
    Component::Resource::Resource* resource_ = nullptr;
    // The request made for the read, while it has not come in.
    Component::Resource::Resource* requested_ = nullptr;
    std::uint8_t done_ = 0;
    std::uint8_t ready_ = 0;
    std::uint8_t failed_ = 0;
    // Taken off the pending queue after a failed read: resumes with false.
    std::uint8_t released_ = 0;
  };

  // The read notices of the resource module; the argument is a checker's id.
  class ResourceEvent : public Component::Resource::ResourceEvent {
   public:
    explicit ResourceEvent(LpbLoader* loader) : loader_(loader) {}
    bool OnRead(bool success, Component::Resource::Resource* resource, std::int32_t argument) override;

   private:
    LpbLoader* loader_;
  };

  LpbLoader(LuaGameEngineImpl* engine, Component::Resource::ResourceModuleInterface* source,
            const Yorb::Misc::Utf8String& root, const Yorb::Misc::Utf8String& extension, bool scrambleNames);
  LpbLoader(const LpbLoader&) = delete;
  LpbLoader& operator=(const LpbLoader&) = delete;
  ~LpbLoader();

  // Queues a load of the module on the state (a script thread's coroutine)
  // and starts it when nothing else is loading.
  void RequestLoad(const LuaState& state, const Yorb::Misc::Utf8String& name, bool flag,
                   ExecuteScriptListenerInterface* listener = nullptr);
  int Require(const LuaState& state, const Yorb::Misc::Utf8String& name,
              ExecuteScriptListenerInterface* listener, bool reportMissing);
  void LoadAndRun(const LuaState& state, const Yorb::Misc::Utf8String& name,
                  ExecuteScriptListenerInterface* listener);
  void Update();
  // Queues a read that is already in (the loader gives back one reference
  // of it, through its event, when it has compiled it).
  void QueueReady(Component::Resource::Resource* resource) { ready_.push_back(resource); }
  ResourceEvent* GetEvent() const { return event_.get(); }

  bool IsLoaded(const Yorb::Misc::Utf8String& name) const;
  InternedString GetLoadingModuleName(const LuaState& state) const;
  void ForgetUnreferenced();
  // The module loads again when it is next asked for.
  void Forget(const Yorb::Misc::Utf8String& name);
  void ClearLoading() { loading_.clear(); }
  void ClearAll();
  std::int32_t GetHeaderValue() const { return headerValue_; }
  const Yorb::Misc::Utf8String& GetRoot() const { return root_; }
  // The path a module is read from first.
  Yorb::Misc::Utf8String FirstPath(const Yorb::Misc::Utf8String& name) const;
  std::size_t GetPendingCount() const { return pending_.size(); }
  std::size_t GetRequestCount() const { return requests_.size(); }

  // A listener travels through Lua as the address of a token the loader
  // made; any other value a script passes reads as no listener.
  void* TokenFor(ExecuteScriptListenerInterface* listener);
  ExecuteScriptListenerInterface* ListenerOf(void* token) const;
  void DropToken(void* token);

 private:
  struct LoadRequest {
    LuaState state;
    Yorb::Misc::Utf8String name;
    ExecuteScriptListenerInterface* listener;
    bool flag;
  };
  struct PendingLoad {
    LuaState state;
    ResumeChecker* checker;
  };
  struct ListenerToken {
    ExecuteScriptListenerInterface* listener;
  };

  void ProcessRequests();
  void Tell(ExecuteScriptListenerInterface* listener, const Yorb::Misc::Utf8String& name, bool loaded);
  void ReportFailure(const Exception& failure);
  void ReleaseResource(Component::Resource::Resource* resource, std::int32_t argument);
  bool FileExists(const Yorb::Misc::Utf8String& path) const;
  // Called by a checker that goes (its thread ended or was dropped).
  void ForgetChecker(ResumeChecker* checker);
  void OnRead(bool success, Component::Resource::Resource* resource, std::int32_t argument);

  LuaGameEngineImpl* engine_;
  Component::Resource::ResourceModuleInterface* source_;
  Yorb::Misc::Utf8String root_;
  Yorb::Misc::Utf8String extension_;
  bool scrambleNames_;
  std::int32_t headerValue_ = 0;
  std::unique_ptr<ResourceEvent> event_;
  std::deque<Component::Resource::Resource*> ready_;
  std::deque<LoadRequest> requests_;
  std::deque<PendingLoad> pending_;
  std::map<lua_State*, std::vector<InternedString>> loading_;
  std::unordered_set<InternedString, InternedStringHash> loaded_;
  // Checkers by id: those whose read has not come in yet.
  std::map<std::int32_t, ResumeChecker*> live_;
  // Every checker alive, so the loader's end can unlink them.
  std::set<ResumeChecker*> checkers_;
  std::map<const void*, std::unique_ptr<ListenerToken>> tokens_;
  std::int32_t nextId_ = 1;
};

}  // namespace Component::Lua::GameEngine
