// The move controller's motion templates by name: stored from 'cibm'
// records (later entries of a name win), selected, and asked for their
// alternate names.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Application/Scene/Actor/Chara/Cib/CibCodes.h"
#include "Application/Scene/Actor/Chara/Core/CharaMainStatusController.h"
#include "Application/Scene/Actor/Chara/Core/CharaMoveController.h"
#include "Application/Scene/Actor/Chara/Core/CharaStatusHost.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/FakeHandle.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tools/CharaData/CharaDataFiles.h"

namespace CharaTest = Application::Scene::Actor::Chara::CharaTest;

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

namespace {

namespace Cib = Application::Scene::Actor::Chara::Cib;
namespace Files = CharaDataFiles;
using Application::Scene::Actor::Chara::Core::CharaMoveController;
using YORB::Ulka::Engine::Dw::SceneGraph::Resource::DefaultResourceNode;

// A loaded 'cibm' record over exactly the written bytes.
class CibmRecord {
 public:
  explicit CibmRecord(Files::Bytes bytes)
      : size_(static_cast<std::uint32_t>(bytes.size())),
        handle_(std::make_unique<SceneGraphTest::FakeHandle>(std::move(bytes))),
        node_(std::make_unique<DefaultResourceNode>("c001", Cib::kTypeCibm, handle_.get(), size_)),
        reader_(node_.get()) {}
  const Cib::Cibm& Reader() const { return reader_; }

 private:
  std::uint32_t size_;
  std::unique_ptr<SceneGraphTest::FakeHandle> handle_;
  std::unique_ptr<DefaultResourceNode> node_;
  Cib::Cibm reader_;
};

Files::MotionTemplateRecord Template(const char* name, const char* second, std::uint8_t blend) {
  Files::MotionTemplateRecord t;
  t.name = name;
  t.secondName = second;
  t.blendLength = blend;
  t.blendExponent = 20;
  t.turnLength = 12;
  return t;
}

TEST(CharaMoveTemplates, StoredByNameLaterEntriesWinAndTheCurrentOneIsRefreshed) {
  CharaMoveController move(nullptr);
  CibmRecord first(Files::WriteCibm(
      {Template("walk", "walk_alt", 6), Template("run", "sprint", 8), Template("walk", "stroll", 7)}));
  move.StoreTemplates(first.Reader());
  EXPECT_EQ(move.GetTemplateCount(), 2u);

  char alternate[Cib::kNameFieldSize] = {};
  ASSERT_TRUE(move.FindAlternateName("walk", alternate));
  EXPECT_STREQ(alternate, "stroll") << "the later entry replaced the first";
  EXPECT_FALSE(move.FindAlternateName("swim", alternate));
  Cib::MotionTemplate found;
  ASSERT_TRUE(move.FindTemplate("run", found));
  EXPECT_EQ(found.blendLength, 8);
  EXPECT_FALSE(move.FindTemplate(nullptr, found));

  move.SelectTemplate("walk");
  EXPECT_EQ(move.GetCurrentTemplate().blendLength, 7);
  EXPECT_EQ(move.GetCurrentTemplate().blendExponent, 20);
  EXPECT_EQ(move.GetCurrentTemplate().packed & 0x3F, 12u) << "the turn length";
  move.SelectTemplate("run");
  EXPECT_EQ(move.GetPreviousTemplate().blendLength, 7);
  EXPECT_EQ(move.GetCurrentTemplate().blendLength, 8);

  // Loading again (after a weapon-pose change) refreshes the running template.
  CibmRecord second(Files::WriteCibm({Template("run", "dash", 3)}));
  move.StoreTemplates(second.Reader());
  EXPECT_EQ(move.GetCurrentTemplate().blendLength, 3);
  ASSERT_TRUE(move.FindAlternateName("run", alternate));
  EXPECT_STREQ(alternate, "dash");

  // An unknown name selects the defaults.
  move.SelectTemplate("swim");
  EXPECT_EQ(move.GetCurrentTemplate().blendLength, 10);
  EXPECT_EQ(move.GetCurrentTemplate().packed, 10u);
  move.ClearTemplates();
  EXPECT_FALSE(move.FindTemplate("run", found));
}

// The weapon-pose change's reload goes to the character's own records: a
// character without 'cibm' records is left with none (what the old pose
// stored goes), and a running template stays what it was.
TEST(CharaMoveTemplates, TheStatusHostReloadsTheCharactersRecordsAfterAWeaponPoseChange) {
  CharaTest::Harness h;
  ASSERT_NE(h.chara, nullptr);
  CharaMoveController& move = h.chara->GetMove();
  CibmRecord stored(Files::WriteCibm({Template("walk", "stroll", 7)}));
  move.StoreTemplates(stored.Reader());
  move.SelectTemplate("walk");
  Cib::MotionTemplate found;
  ASSERT_TRUE(move.FindTemplate("walk", found));
  const auto host = Application::Scene::Actor::Chara::Core::MakeCharaStatusHost(*h.chara);
  host->MoveReloadTemplates();
  EXPECT_FALSE(move.FindTemplate("walk", found)) << "reloaded from the character's (empty) records";
  EXPECT_EQ(move.GetCurrentTemplate().blendLength, 7);
}

}  // namespace
