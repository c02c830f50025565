#include "tools/SampleData/SampleClientScripts.h"

#include <memory>
#include <set>
#include <string_view>

extern "C" {
#include <lua.h>
}

#include "Application/Lua/Script/Client/ClientScripts.h"
#include "Application/Lua/Script/Client/Control/CreateScriptActor.h"
#include "Application/Lua/Script/Client/ControlCatalog.h"
#include "Application/Lua/Script/Client/Core/ActorInitializeParameter.h"
#include "Application/Lua/Script/Client/ScriptClient.h"
#include "Application/Lua/Script/Client/StaticActorTable.h"
#include "Application/Main/Element/ContainerServices.h"
#include "Application/Main/Element/ErrorBase.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaState.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "tools/ClientScripts/ClientScriptWriters.h"
#include "tools/SampleData/SampleFileRead.h"
#include "tools/ScriptPack/ScriptPackWriter.h"
#include "yorb/File/DataPath.h"

namespace SampleData {

namespace {

namespace GE = Component::Lua::GameEngine;
namespace Client = Application::Lua::Script::Client;
using Yorb::Misc::Utf8String;

// The containers hold text, which reads the same on either byte order; the
// set carries the little-endian names its hosts read.
constexpr char kModuleExtension[] = ".le.lpb";
constexpr char kStaticActorName[] = "/StaticActor";
constexpr char kStaticActorExtension[] = ".san";
constexpr char kProgSuffix[] = ".prog";
constexpr char kRootClass[] = "ActorBaseClass";
// Where the module and class scripts record that they ran.
constexpr char kModulesRan[] = "_sampleModules";
constexpr char kClassesInitialised[] = "_sampleInitRuns";
constexpr char kProbePrefix[] = "SampleProbe";

// Bounds of the headless start: every step serves the file reads and runs
// one client update. The module list loads one module per read; far fewer
// steps than this suffice.
constexpr int kLoadSteps = 400;
constexpr int kInitSteps = 8;

// Static actors of the sample set (number, definition name).
const std::vector<Tools::ClientScripts::StaticActor>& SampleStaticActors() {
  static const std::vector<Tools::ClientScripts::StaticActor> actors = {
      {1, "/Static/SampleWorld"},
      {2, "/Static/SampleCutScene"},
  };
  return actors;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The class a module defines: the last part of its path; none for ".prog".
std::string ClassOfModule(const std::string& moduleName) {
  if (EndsWith(moduleName, kProgSuffix)) return std::string();
  const std::size_t slash = moduleName.rfind('/');
  return moduleName.substr(slash == std::string::npos ? 0 : slash + 1);
}

std::string StoredPath(const std::string& name, const char* extension) {
  const Utf8String stored = GE::LuaGameEngine::ProgramNameFromPath(Utf8String(name.c_str()));
  return std::string(kScriptFolder) + std::string(stored.GetBuffer(), stored.GetByteLength()) + extension;
}

// A log that keeps every line (the error handler's warnings end here).
class RecordingLog final : public Application::Main::Element::ContainerLog {
 public:
  explicit RecordingLog(std::vector<std::string>& lines) : lines_(lines) {}
  void Open(std::uint32_t) override {}
  void AddEntry(std::uint16_t, const std::string& sender, const std::string& text) override {
    lines_.push_back(sender + ": " + text);
  }
  void Close() override {}
  void Flush() override {}

 private:
  std::vector<std::string>& lines_;
};

class RecordingLogFactory final : public Application::Main::Element::ContainerLogFactory {
 public:
  std::unique_ptr<Application::Main::Element::ContainerLog> CreateLog(std::uint32_t) override {
    return std::make_unique<RecordingLog>(lines);
  }
  std::vector<std::string> lines;
};

// The client's error dialogs (a script error of any kind shows one).
class RecordingErrorSink final : public Application::Main::Element::ErrorReportSink {
 public:
  void Post(const Application::Main::Element::ErrorReport& report) override { reports.push_back(report); }
  std::vector<Application::Main::Element::ErrorReport> reports;
};

// Sets the data root for the client's reads while it lives.
class DataRootScope {
 public:
  explicit DataRootScope(const std::string& root) : previous_(Yorb::File::GetDataRoot()) {
    Yorb::File::SetDataRoot(Utf8String(root.c_str()));
  }
  ~DataRootScope() { Yorb::File::SetDataRoot(previous_); }
  DataRootScope(const DataRootScope&) = delete;
  DataRootScope& operator=(const DataRootScope&) = delete;

 private:
  Utf8String previous_;
};

// The script client over the data set, its file reads served on this thread.
class HeadlessClient {
 public:
  explicit HeadlessClient(const std::string& root)
      : scope_(root), thread_(100, 1000), resources_(&thread_, 1000), container_(nullptr, config_, nullptr) {
    container_.SetLogFactory(&log_);
    container_.OpenLog(0);
    container_.SetErrorReportSink(&errors_);
    Client::ScriptClient::Settings settings;
    settings.resources = &resources_;
    settings.links = &container_;
    client_ = std::make_unique<Client::ScriptClient>(container_, settings);
  }
  ~HeadlessClient() {
    client_.reset();
    Pump();
  }
  HeadlessClient(const HeadlessClient&) = delete;
  HeadlessClient& operator=(const HeadlessClient&) = delete;

  bool Start() { return client_->Start(); }
  void Step(int count) {
    for (int i = 0; i < count; ++i) {
      Pump();
      client_->Update();
    }
  }
  GE::LuaGameEngine Engine() const { return client_->GetEngine(); }
  lua_State* State() const { return Engine().GetImpl()->GetMainThread().Get(); }
  // Whether the global table `table` holds a true or non-zero value at `key`.
  bool Recorded(const char* table, const std::string& key) const {
    lua_State* L = State();
    lua_getglobal(L, table);
    bool found = false;
    if (lua_istable(L, -1)) {
      lua_getfield(L, -1, key.c_str());
      found = lua_toboolean(L, -1) != 0;
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return found;
  }
  void ClearTable(const char* table) const {
    lua_State* L = State();
    lua_newtable(L);
    lua_setglobal(L, table);
  }
  // What the error handler said, one line each (empty when it stayed silent).
  std::vector<std::string> Heard() const {
    std::vector<std::string> out;
    for (const auto& report : errors_.reports) {
      std::string codes;
      for (std::uint32_t code : report.codes) codes += (codes.empty() ? "" : ",") + std::to_string(code);
      out.push_back("a script error dialog (error kinds " + codes + ")");
    }
    for (const std::string& line : log_.lines) out.push_back("the log says \"" + line + "\"");
    return out;
  }

 private:
  void Pump() {
    while (thread_.GetPriorityQueue().GetCount() + thread_.GetNormalQueue().GetCount() > 0) thread_.Execute();
    resources_.Update();
  }

  DataRootScope scope_;
  Component::Resource::FileThread thread_;
  Component::Resource::ResourceModule resources_;
  Application::Misc::SystemConfig config_;
  RecordingLogFactory log_;
  RecordingErrorSink errors_;
  Application::Main::Element::TalmereElementContainer container_;
  std::unique_ptr<Client::ScriptClient> client_;
};

}  // namespace

std::vector<std::string> SampleScriptModuleNames() {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const char* name : Client::ClientModuleList())
    if (seen.insert(name).second) names.emplace_back(name);
  for (const char* name : Client::FinalModuleList())
    if (seen.insert(name).second) names.emplace_back(name);
  return names;
}

std::string SampleScriptModuleText(const std::string& moduleName) {
  std::string text = "-- " + moduleName + " of the sample data\n";
  const std::string className = ClassOfModule(moduleName);
  if (!className.empty()) {
    text += "function " + className + ":_onInit()\n";
    if (className != kRootClass) text += "  self:_callSuperClassFunc(\"_onInit\")\n";
    text += std::string("  ") + kClassesInitialised + " = " + kClassesInitialised + " or {}\n";
    text += std::string("  ") + kClassesInitialised + "[\"" + className + "\"] = true\n";
    text += "end\n";
  }
  text += std::string(kModulesRan) + " = " + kModulesRan + " or {}\n";
  text += std::string(kModulesRan) + "[\"" + moduleName + "\"] = true\n";
  return text;
}

std::string ScriptModulePath(const std::string& moduleName) {
  return StoredPath(moduleName, kModuleExtension);
}

std::string StaticActorTablePath() {
  return StoredPath(kStaticActorName, kStaticActorExtension);
}

void AppendClientScriptFiles(std::vector<SampleFile>* files) {
  for (const std::string& name : SampleScriptModuleNames()) {
    SampleFile file;
    file.path = ScriptModulePath(name);
    file.kind = FileKind::kScriptModule;
    file.bytes = Tools::ScriptPack::WriteScrambled(SampleScriptModuleText(name), 0);
    files->push_back(std::move(file));
  }
  SampleFile table;
  table.path = StaticActorTablePath();
  table.kind = FileKind::kStaticActorTable;
  table.bytes = Tools::ClientScripts::WriteSaneStaticActorTable(SampleStaticActors());
  files->push_back(std::move(table));
}

bool KindOfClientScriptPath(const std::string& path, FileKind* kind) {
  if (path.rfind(std::string(kScriptFolder) + "/", 0) != 0) return false;
  *kind = EndsWith(path, kStaticActorExtension) ? FileKind::kStaticActorTable : FileKind::kScriptModule;
  return true;
}

std::vector<std::string> CheckClientScripts(const std::string& root) {
  std::vector<std::string> problems;
  const std::string where = std::string(kScriptFolder) + ": ";
  const std::vector<std::string> modules = SampleScriptModuleNames();
  for (const std::string& name : modules) {
    Bytes bytes;
    if (!ReadWholeFile(root + "/" + ScriptModulePath(name), &bytes))
      problems.push_back(ScriptModulePath(name) + ": module " + name + " is missing");
  }
  Bytes table;
  std::string tableProblem;
  if (!ReadWholeFile(root + "/" + StaticActorTablePath(), &table)) {
    problems.push_back(StaticActorTablePath() + ": the static-actor table is missing");
  } else if (!Client::StaticActorTable::Read(table, &tableProblem)) {
    problems.push_back(StaticActorTablePath() + ": the static-actor table is refused: " + tableProblem);
  }
  if (!problems.empty()) return problems;

  HeadlessClient client(root);
  if (!client.Start() || !client.Engine().IsValid()) return {where + "the script client does not start"};
  client.Step(kLoadSteps);
  for (const std::string& name : modules) {
    if (!client.Recorded(kModulesRan, name))
      problems.push_back(ScriptModulePath(name) + ": module " + name + " did not run");
  }
  for (const auto& actor : SampleStaticActors()) {
    const std::string shortName = actor.name.substr(actor.name.rfind('/') + 1);
    const GE::IndividualIndex index = client.Engine().GetStaticIndex(Utf8String(shortName.c_str()));
    if (index == GE::kInvalidIndividualIndex || (index & GE::kIndexSerialMask) != actor.number)
      problems.push_back(StaticActorTablePath() + ": static actor " + actor.name + " is not registered");
  }

  // Each class with a module of its own starts an instance the way the
  // client's actor creation does: a class that takes subclasses through a
  // probe class of its own, a final class directly.
  std::uint32_t serial = 1;
  for (const std::string& name : modules) {
    const std::string className = ClassOfModule(name);
    if (className.empty()) continue;
    std::string instanceClass = std::string(kProbePrefix) + className;
    if (!client.Engine().DefineScriptClass(Utf8String(instanceClass.c_str()), Utf8String(className.c_str())))
      instanceClass = className;
    client.ClearTable(kClassesInitialised);
    const std::string instanceName = "sample_probe_" + className;
    GE::FunctionKickValueList values({}, {});
    GE::LuaControlBase* control = Client::Control::CreateScriptActor(
        client.Engine(), Utf8String(instanceName.c_str()), Utf8String(instanceClass.c_str()),
        GE::KindCode(4) | serial++, values, nullptr);
    if (control == nullptr) {
      problems.push_back(ScriptModulePath(name) + ": no instance of class " + className + " could be made");
      continue;
    }
    client.Step(kInitSteps);
    if (!client.Recorded(kClassesInitialised, className) || !client.Recorded(kClassesInitialised, kRootClass))
      problems.push_back(ScriptModulePath(name) + ": " + className + ":_onInit did not run through to " +
                         kRootClass);
  }
  for (const std::string& heard : client.Heard())
    problems.push_back(where + "the script client reported " + heard);
  return problems;
}

}  // namespace SampleData
