#pragma once

// A script client on the real engine over a temporary data root: the
// element container, its script links by id, the command-group locks, the
// log and the error dialogs are recorded; module files are written by the
// tests as "rle" containers under the stored names the engine reads.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Application/Lua/Script/Client/ClientScripts.h"
#include "Application/Lua/Script/Client/Core/CommandGroupLocks.h"
#include "Application/Lua/Script/Client/ScriptClient.h"
#include "Application/Main/Element/ContainerServices.h"
#include "Application/Main/Element/ErrorBase.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaState.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"
#include "tests/support/ResourceTestFiles.h"
#include "tools/ScriptPack/ScriptPackWriter.h"

namespace Application::Lua::Script::Client::TestSupport {

using Yorb::Misc::Utf8String;

// An element's script link: owns the actor implementation.
class LinkHolder : public Main::Element::ActorImplHolder {
 public:
  Main::Element::LuaActorImplInterface* GetActorImpl() const override { return impl.get(); }
  void ReplaceActorImpl(std::unique_ptr<Main::Element::LuaActorImplInterface> next) override {
    impl = std::move(next);
    ++replacements;
  }
  std::unique_ptr<Main::Element::LuaActorImplInterface> impl;
  int replacements = 0;
};

class Links : public Main::Element::ScriptLinkDirectory {
 public:
  Main::Element::ActorImplHolder* FindActorImplHolder(std::uint32_t id) override {
    auto found = holders.find(id);
    return found == holders.end() ? nullptr : found->second.get();
  }
  LinkHolder& Add(std::uint32_t id) {
    auto& slot = holders[id];
    if (slot == nullptr) slot = std::make_unique<LinkHolder>();
    return *slot;
  }
  std::map<std::uint32_t, std::unique_ptr<LinkHolder>> holders;
};

class Locks : public CommandGroupLocks {
 public:
  void ReleaseAllCommandGroups() override {
    calls.push_back("release");
    count = 0;
  }
  std::int32_t LockAllCommandGroups() override {
    calls.push_back("lock");
    return ++count;
  }
  std::vector<std::string> calls;
  std::int32_t count = 0;
};

struct LogLine {
  std::uint16_t row;
  std::string sender;
  std::string text;
};

class RecordingLog : public Main::Element::ContainerLog {
 public:
  explicit RecordingLog(std::vector<LogLine>& lines) : lines_(lines) {}
  void Open(std::uint32_t) override {}
  void AddEntry(std::uint16_t row, const std::string& sender, const std::string& text) override {
    lines_.push_back({row, sender, text});
  }
  void Close() override {}
  void Flush() override {}

 private:
  std::vector<LogLine>& lines_;
};

class RecordingLogFactory : public Main::Element::ContainerLogFactory {
 public:
  std::unique_ptr<Main::Element::ContainerLog> CreateLog(std::uint32_t) override {
    return std::make_unique<RecordingLog>(lines);
  }
  std::vector<LogLine> lines;
};

class RecordingErrorSink : public Main::Element::ErrorReportSink {
 public:
  void Post(const Main::Element::ErrorReport& report) override { reports.push_back(report); }
  std::vector<Main::Element::ErrorReport> reports;
};

class FakeClock : public Component::Lua::GameEngine::EngineClock {
 public:
  std::uint32_t Milliseconds() override { return milliseconds; }
  std::uint64_t Microseconds() override { return std::uint64_t{milliseconds} * 1000u; }
  std::int64_t Seconds() override { return milliseconds / 1000; }
  std::uint32_t milliseconds = 1000;
};

// The module text of every class module of the list, so that start-up
// loads all of them; tests overwrite the ones they need.
inline std::string StoredModulePath(const std::string& name) {
  const Utf8String stored = Component::Lua::GameEngine::LuaGameEngine::ProgramNameFromPath(Utf8String(name));
  return "/client/script" + std::string(stored.GetBuffer(), stored.GetByteLength()) + ".le.lpb";
}

class ClientFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    container_ = std::make_unique<Main::Element::TalmereElementContainer>(&sender_, config_, nullptr);
    container_->SetLogFactory(&log_);
    container_->OpenLog(0);
    container_->SetErrorReportSink(&errors_);
    ScriptClient::Settings settings;
    settings.resources = &files_.Module();
    settings.links = &links_;
    settings.locks = &locks_;
    client_ = std::make_unique<ScriptClient>(*container_, settings);
  }
  void TearDown() override {
    client_.reset();
    links_.holders.clear();
    container_.reset();
  }

  void WriteModule(const std::string& name, const std::string& text) {
    const std::vector<std::uint8_t> bytes = Tools::ScriptPack::WriteScrambled(text, 0);
    root_.WriteName(StoredModulePath(name), std::string(bytes.begin(), bytes.end()));
  }
  void WriteAllModules() {
    for (const char* name : ClientModuleList()) WriteModule(name, "-- " + std::string(name) + "\n");
    for (const char* name : FinalModuleList()) WriteModule(name, "-- " + std::string(name) + "\n");
  }
  void WriteStaticTable(const std::vector<std::uint8_t>& bytes) {
    const Utf8String stored =
        Component::Lua::GameEngine::LuaGameEngine::ProgramNameFromPath(Utf8String("/StaticActor"));
    root_.WriteName("/client/script" + std::string(stored.GetBuffer(), stored.GetByteLength()) + ".san",
                    std::string(bytes.begin(), bytes.end()));
  }
  void Start() {
    client_->Start();
    client_->GetEngine().SetClock(&clock_);
  }
  // Serves the reads, then one client update.
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      files_.Pump();
      client_->Update();
    }
  }
  Component::Lua::GameEngine::LuaGameEngine Engine() const { return client_->GetEngine(); }
  lua_State* L() const { return Engine().GetImpl()->GetMainThread().Get(); }
  bool Run(const std::string& text) {
    return Engine().RunChunk(text.data(), text.size(), Utf8String("test.lua"));
  }
  // The value of a global expression as text ("<nil>" for nil).
  std::string Eval(const std::string& expression) {
    const std::string chunk = "__probe = tostring(" + expression + ")";
    if (!Run(chunk)) return "<error>";
    lua_getglobal(L(), "__probe");
    const char* value = lua_tostring(L(), -1);
    std::string text = value != nullptr ? value : "<nil>";
    lua_pop(L(), 1);
    return text == "nil" ? "<nil>" : text;
  }

  ResourceTest::DataRoot root_;
  ResourceTest::Files files_;
  Main::Element::TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  RecordingLogFactory log_;
  RecordingErrorSink errors_;
  Links links_;
  Locks locks_;
  FakeClock clock_;
  std::unique_ptr<Main::Element::TalmereElementContainer> container_;
  std::unique_ptr<ScriptClient> client_;
};

}  // namespace Application::Lua::Script::Client::TestSupport
