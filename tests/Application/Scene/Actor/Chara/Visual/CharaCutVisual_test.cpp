#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaCutVisualCtrl.h"
#include "Application/Scene/Actor/Chara/Visual/CharaCutList.h"
#include "Application/Scene/Actor/Chara/Visual/CharaCutVisual.h"
#include "tests/Application/Scene/Actor/Chara/CharaVisualDoubles.h"

namespace CharaVisualTest = Application::Scene::Actor::Chara::CharaVisualTest;

namespace {

using namespace Application::Scene::Actor::Chara::CharaVisualTest;
using Application::Scene::Actor::Chara::Core::CharaCutVisualCtrl;
using Application::Scene::Actor::Chara::Core::CharaCutVisualServices;
using Application::Scene::Actor::Chara::Visual::CharaCutVisual;
using Application::Scene::Actor::Chara::Visual::CharaCutVisualOwner;
using Application::Scene::Actor::Chara::Visual::DecodeCutList;
using Application::Scene::Actor::Chara::Visual::EncodeCutList;
using Application::Scene::Actor::Chara::Visual::IsSafeCutName;
using Application::Scene::Actor::Chara::Visual::kCutListShift;

std::vector<std::uint8_t> Shifted(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  for (const char c : text)
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) + kCutListShift));
  return bytes;
}

// Files and hosts of the cut visuals: every host shares one in-memory file
// set and records into one request list.
class Services : public CharaCutVisualServices {
 public:
  bool ResolvePath(const std::string& base, const char* extension, std::string& out) override {
    resolved.emplace_back(base + "|" + extension);
    if (files.count(base) == 0) return false;
    out = base;
    return true;
  }
  bool ReadDataFile(const std::string& path, std::vector<std::uint8_t>& out) override {
    read.push_back(path);
    const auto it = files.find(path);
    if (it == files.end()) return false;
    out = it->second;
    return true;
  }
  std::unique_ptr<CharaVisualHost> CreateHost(std::int32_t slotCount) override {
    slotCounts.push_back(slotCount);
    auto host = std::make_unique<RecordingHost>(0);
    for (const auto& [path, bytes] : files) host->files.insert(path);
    host->holdFiles = holdFiles;
    hosts.push_back(host.get());
    return host;
  }
  std::map<std::string, std::vector<std::uint8_t>> files;
  std::vector<std::string> resolved;
  std::vector<std::string> read;
  std::vector<std::int32_t> slotCounts;
  std::vector<RecordingHost*> hosts;
  bool holdFiles = false;
};

class Owner : public CharaCutVisualOwner {
 public:
  std::string GetCutModelCode() const override { return "c009"; }
  std::string GetCutActionName() const override { return actionName; }
  void OnCutDataReady() override { ++ready; }
  std::string actionName = "kaoa";
  int ready = 0;
};

TEST(CharaCutList, NamesEndAtASpaceAndTheBytesAreShifted) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"trailing space", "mb_idle mb_walk ", {"mb_idle", "mb_walk"}},
      {"no trailing space loses the last", "mb_idle mb_walk", {"mb_idle"}},
      {"double space gives an empty name", "mb_idle  mb_walk ", {"mb_idle", "", "mb_walk"}},
      {"empty", "", {}},
      {"name of 255 kept", std::string(255, 'a') + " b ", {std::string(255, 'a'), "b"}},
      {"name of 256 dropped whole", std::string(256, 'a') + " b ", {"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeCutList(Shifted(c.text)), c.names);
  }
  // The writer's form reads back, and a byte below the shift wraps.
  const std::vector<std::string> names{"mb_idle", "mb_gesture", "x"};
  EXPECT_EQ(DecodeCutList(EncodeCutList(names)), names);
  EXPECT_EQ(EncodeCutList({"a"}), (std::vector<std::uint8_t>{0x61 + 0x2B, 0x20 + 0x2B}));
  const std::vector<std::uint8_t> wrapped{static_cast<std::uint8_t>(0xF0 + 0x2B), 0x20 + 0x2B};
  EXPECT_EQ(DecodeCutList(wrapped), std::vector<std::string>{std::string(1, static_cast<char>(0xF0))});
}

TEST(CharaCutList, OnlyPlainPathComponentsAreSafe) {
  for (const char* bad : {"..", "a/../b", "../x", "a/b", "a\\b", "c:x", "a\x01", "tab\tname", "\x7f"})
    EXPECT_FALSE(IsSafeCutName(bad)) << bad;
  for (const char* good : {"", "mb_idle", "10000", "a.b", "man0l000"})
    EXPECT_TRUE(IsSafeCutName(good)) << good;
  EXPECT_FALSE(IsSafeCutName(std::string(256, 'a')));
}

// Names checked against md5sum and basenc --base64url of the last two
// components and a NUL, e.g.
//   printf 'c009/mb_idle\0' | md5sum | xxd -r -p | basenc --base64url
TEST(CharaCutVisual, ResourceNamesAreTheDigestOfTheLastTwoComponents) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"/client/cut/mot/c009/mb_idle", "BCpgbesQmzFHO8pevsNWpg=="},
      {"/client/cut/man0l000/dataset/10000_c009", "Nnjqr_lCumv1Vr4yp8drBw=="},
      {"mb_walk", "JbBQQNz_8iNoVVqSb-NRDQ=="},
      {"", "k7iFrf4NoInN9jSQT9WfcQ=="},
  };
  for (const Case& c : cases) EXPECT_EQ(CharaCutVisual::MakeCutResourceName(c.path), c.name) << c.path;
  char small[9];
  EXPECT_EQ(CharaCutVisual::MakeCutResourceName("/client/cut/mot/c009/mb_idle", small, sizeof small), 8u);
  EXPECT_STREQ(small, "BCpgbesQ");
}

TEST(CharaCutVisualCtrl, LoadsTheDataSetsThenTheListedMotionsAndReportsReady) {
  Services services;
  Owner owner;
  services.files["/client/cut/man0l000/dataset/10000"] = Shifted("mb_idle mb_walk  mb_run");
  services.files["/client/cut/man0l000/DataSet/10000_c009"] = {};
  services.files["/client/cut/mot/c009/mb_idle"] = {};
  services.files["/client/cut/mot/c009/mb_walk"] = {};
  services.holdFiles = true;
  CharaCutVisualCtrl ctrl(&services, &owner);
  ASSERT_TRUE(ctrl.LoadCutDataSet("man0l000", "10000"));
  EXPECT_EQ(services.read, std::vector<std::string>{"/client/cut/man0l000/dataset/10000"});
  // "mb_run" has no trailing space; the empty name is kept: 3 names, 5 slots.
  EXPECT_EQ(services.slotCounts, std::vector<std::int32_t>{5});
  EXPECT_EQ(ctrl.GetCutVisual()->GetDataSet().motions, (std::vector<std::string>{"mb_idle", "mb_walk", ""}));
  RecordingHost& host = *services.hosts.at(0);
  EXPECT_EQ(host.RequestsOf(1),
            (std::vector<CharaVisualTest::Request>{{1, 0, "/client/cut/man0l000/DataSet/10000_c009", 0}}));
  EXPECT_EQ(owner.ready, 0);
  host.Complete();
  EXPECT_EQ(host.RequestsOf(2),
            (std::vector<CharaVisualTest::Request>{{2, 2, "/client/cut/mot/c009/mb_idle", 0},
                                                   {2, 3, "/client/cut/mot/c009/mb_walk", 0}}));
  // The data set for the model and action code was looked for, the empty
  // motion name ends in "/".
  using Asked = std::pair<std::string, std::string>;
  const auto asked = [&host](const Asked& a) {
    return std::find(host.resolved.begin(), host.resolved.end(), a) != host.resolved.end();
  };
  EXPECT_TRUE(asked({"/client/cut/man0l000/DataSet/10000_c009kaoa", ".bin"}));
  EXPECT_TRUE(asked({"/client/cut/mot/c009/", ".bin"}));
  EXPECT_EQ(host.started, (std::vector<std::pair<std::uint8_t, std::int32_t>>{{1, 1}, {1, 2}}));
  EXPECT_EQ(owner.ready, 0);
  host.Complete();
  EXPECT_EQ(owner.ready, 1);
  EXPECT_STREQ(ctrl.GetName(), "man0l000");
}

TEST(CharaCutVisualCtrl, MissingFilesStillEndReadyAndASecondLoadReplacesTheFirst) {
  Services services;
  Owner owner;
  services.holdFiles = true;
  services.files["/client/cut/a/DataSet/l_c009"] = {};
  CharaCutVisualCtrl ctrl(&services, &owner);
  ASSERT_TRUE(ctrl.LoadCutDataSet("a", "l"));
  EXPECT_EQ(owner.ready, 0);  // its data set is outstanding
  const CharaCutVisual* first = ctrl.GetCutVisual();
  // No list, no files: an empty motion list, both phases end inside the load.
  ASSERT_TRUE(ctrl.LoadCutDataSet("b", "l"));
  EXPECT_NE(ctrl.GetCutVisual(), first);
  EXPECT_EQ(services.slotCounts, (std::vector<std::int32_t>{2, 2}));
  EXPECT_TRUE(ctrl.GetCutVisual()->GetDataSet().motions.empty());
  EXPECT_EQ(owner.ready, 1);
  // Leaving the cut forgets the name; the data set stays loaded.
  ctrl.Reset();
  EXPECT_EQ(ctrl.GetName(), nullptr);
  EXPECT_NE(ctrl.GetCutVisual(), nullptr);
}

// Names join into paths below the data root: a data-set or list name that
// could leave its folder makes no visual, and such list entries name no
// motion.
TEST(CharaCutVisualCtrl, NamesThatCouldLeaveTheirFolderAreRefused) {
  Services services;
  Owner owner;
  CharaCutVisualCtrl ctrl(&services, &owner);
  for (const auto& [dataSet, list] :
       std::vector<std::pair<const char*, const char*>>{{"", "l"},
                                                        {nullptr, "l"},
                                                        {"..", "l"},
                                                        {"a/b", "l"},
                                                        {"a", "../../etc/passwd"},
                                                        {"a", "x\\y"},
                                                        {"a\n", "l"}}) {
    EXPECT_FALSE(ctrl.LoadCutDataSet(dataSet, list))
        << (dataSet != nullptr ? dataSet : "null") << " " << list;
    EXPECT_EQ(ctrl.GetCutVisual(), nullptr);
  }
  EXPECT_TRUE(services.resolved.empty());
  services.files["/client/cut/a/dataset/l"] = Shifted("ok ../../x a/b  good ");
  ASSERT_TRUE(ctrl.LoadCutDataSet("a", "l"));
  EXPECT_EQ(ctrl.GetCutVisual()->GetDataSet().motions, (std::vector<std::string>{"ok", "", "good"}));
}

}  // namespace
