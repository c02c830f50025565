// The sample data's script files started headless through the script
// client's real start-up on the real engine: every module of the client's
// list and the final modules runs, the static actors are registered and
// every class with a module of its own runs its "_onInit" up to the base
// class, with the error handler silent; damaged files are named.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/ClientScripts.h"
#include "tests/support/TempFolder.h"
#include "tools/ClientScripts/ClientScriptWriters.h"
#include "tools/SampleData/SampleClientScripts.h"
#include "tools/ScriptPack/ScriptPackWriter.h"

namespace SampleData::sample_client_scripts_test {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The script files written into a folder of their own.
class ScriptFiles {
 public:
  ScriptFiles() : folder_("corvane_sample_scripts_") {
    AppendClientScriptFiles(&files_);
    for (const SampleFile& file : files_) Write(file.path, file.bytes);
  }
  std::string Root() const { return folder_.String(); }
  const std::vector<SampleFile>& Files() const { return files_; }
  void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
    TestSupport::TempFolder::Write(Root() + "/" + path, std::string(bytes.begin(), bytes.end()));
  }
  void WriteModule(const std::string& name, const std::string& text) const {
    Write(ScriptModulePath(name), Tools::ScriptPack::WriteScrambled(text, 0));
  }

 private:
  TestSupport::TempFolder folder_;
  std::vector<SampleFile> files_;
};

TEST(SampleClientScriptsTest, EveryModuleRunsAndEveryClassInitialisesWithTheErrorHandlerSilent) {
  const ScriptFiles set;
  // Every module the start-up loads (the list's 57 and the final ones the
  // list does not hold) and the static-actor table, under the stored names.
  std::vector<std::string> modules = SampleScriptModuleNames();
  EXPECT_EQ(modules.size(), Application::Lua::Script::Client::kClientModuleCount + 5);
  EXPECT_EQ(set.Files().size(), modules.size() + 1);
  for (const SampleFile& file : set.Files()) {
    EXPECT_EQ(file.path.rfind(std::string(kScriptFolder) + "/", 0), 0u) << file.path;
    FileKind kind;
    EXPECT_TRUE(KindOfClientScriptPath(file.path, &kind)) << file.path;
    EXPECT_EQ(kind, file.kind) << file.path;
  }
  // The items and the groups among the classes.
  for (const char* name : {"/Item/ItemBaseClass", "/Item/Normal/NormalItemBaseClass", "/Group/GroupBaseClass",
                           "/Widget/DesktopWidget", "/Chara/Player/Player"}) {
    EXPECT_NE(std::find(modules.begin(), modules.end(), name), modules.end()) << name;
    EXPECT_NE(SampleScriptModuleText(name).find(":_onInit()"), std::string::npos) << name;
  }
  const std::vector<std::string> problems = CheckClientScripts(set.Root());
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(SampleClientScriptsTest, DamagedScriptFilesAreNamed) {
  struct Case {
    const char* name;
    const char* module;  // null: the static-actor table
    const char* text;    // the module's new text; null removes the file
    const char* expected;
  };
  const Case cases[] = {
      {"a module missing", "/Quest/QuestBaseClass", nullptr, "module /Quest/QuestBaseClass is missing"},
      {"a syntax error", "/Item/ItemBaseClass", "function ItemBaseClass:_onInit(\n", "script error dialog"},
      {"an _onInit that fails", "/Group/GroupBaseClass",
       "_sampleModules = _sampleModules or {}; _sampleModules['/Group/GroupBaseClass'] = true\n"
       "function GroupBaseClass:_onInit() error('group broken') end\n",
       "script error dialog"},
      {"an _onInit that stops short of the base class", "/Item/Normal/NormalItemBaseClass",
       "_sampleModules = _sampleModules or {}; _sampleModules['/Item/Normal/NormalItemBaseClass'] = true\n"
       "function NormalItemBaseClass:_onInit()\n"
       "  _sampleInitRuns = _sampleInitRuns or {}; _sampleInitRuns['NormalItemBaseClass'] = true\n"
       "end\n",
       "NormalItemBaseClass:_onInit did not run through to ActorBaseClass"},
      {"a module that defines nothing", "/World/WorldMaster", "-- empty\n",
       "module /World/WorldMaster did not run"},
      {"a malformed static-actor table", nullptr, nullptr, "static-actor table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScriptFiles set;
    std::string path;
    if (c.module == nullptr) {
      path = StaticActorTablePath();
      const std::vector<std::uint8_t> plain = Tools::ClientScripts::WriteStaticActorTable({{1, "/Static/A"}});
      set.Write(path, Tools::ClientScripts::WrapSane(plain, static_cast<std::uint32_t>(plain.size() + 4)));
    } else if (c.text == nullptr) {
      path = ScriptModulePath(c.module);
      std::filesystem::remove(set.Root() + "/" + path);
    } else {
      set.WriteModule(c.module, c.text);
    }
    const std::vector<std::string> problems = CheckClientScripts(set.Root());
    ASSERT_FALSE(problems.empty());
    bool found = false;
    for (const std::string& problem : problems) found |= problem.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << Joined(problems);
    if (!path.empty()) EXPECT_EQ(problems.front().rfind(path, 0), 0u) << problems.front();
  }
}

}  // namespace SampleData::sample_client_scripts_test
