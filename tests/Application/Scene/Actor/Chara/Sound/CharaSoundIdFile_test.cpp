// Sound-id files (".sri") as the writer makes them: decoded word by word,
// read below the data root into a weapon's table and into a part of a
// character's sound table, whose plays then reach the sound output.

#include "Application/Scene/Actor/Chara/Sound/CharaSoundIdFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaSoundController.h"
#include "Application/Scene/Actor/Chara/Weapon/WeaponActor.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/support/ResourceTestFiles.h"
#include "tools/CharaData/CharaDataFiles.h"
#include "yorb/File/DataPath.h"
#include "yorb/File/FileSystem.h"

namespace Application::Scene::Actor::Chara::Sound::chara_sound_id_file_test {

using namespace Application::Scene::Actor::Chara::CharaTest;
namespace Chara = Application::Scene::Actor::Chara;
using Vector = YORB::Ulka::Engine::Math::Vector;

std::string Text(const CharaDataFiles::Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The path the platform's resolution answers for a data file of that base
// (the base itself when there is none).
std::string Resolved(const char* base) {
  Yorb::Misc::Utf8String out;
  if (!Yorb::File::ResolvePlatformFilePath(out, Yorb::Misc::Utf8String(base),
                                           Yorb::Misc::Utf8String(Chara::Sound::kSoundIdExtension)))
    return base;
  return out.GetBuffer();
}

// Writes the platform's variant of the data file and answers its resolved path.
std::string WriteDataFile(const ResourceTest::DataRoot& data, const char* base, const std::string& bytes) {
  // The plain layout keeps data files under their base names.
  const bool plain = Yorb::File::IsPlainDataLayout();
  data.WriteName(plain ? std::string(base) : std::string(base) + ".win32" + Chara::Sound::kSoundIdExtension,
                 bytes);
  Yorb::Misc::Utf8String out;
  EXPECT_TRUE(Yorb::File::ResolvePlatformFilePath(out, Yorb::Misc::Utf8String(base),
                                                  Yorb::Misc::Utf8String(Chara::Sound::kSoundIdExtension)));
  return out.GetBuffer();
}

TEST(CharaSoundIdFile, WordsAreLittleEndianAndATrailingPartWordIsNoId) {
  struct Row {
    const char* name;
    CharaDataFiles::Bytes bytes;
    bool decoded;
    std::vector<std::uint32_t> ids;
  };
  CharaDataFiles::Bytes ragged = CharaDataFiles::WriteSoundIdFile({0x01020304u, 0xA0B0C0D0u});
  ragged.push_back(0x55);
  const Row rows[] = {
      {"two words",
       CharaDataFiles::WriteSoundIdFile({0x01020304u, 0xA0B0C0D0u}),
       true,
       {0x01020304u, 0xA0B0C0D0u}},
      {"bytes low first", {0x04, 0x03, 0x02, 0x01}, true, {0x01020304u}},
      {"a trailing byte", ragged, true, {0x01020304u, 0xA0B0C0D0u}},
      {"three bytes only", {1, 2, 3}, true, {}},
      {"empty", {}, true, {}},
      {"one word over the limit", CharaDataFiles::Bytes(Chara::Sound::kMaxSoundIdFileSize + 4, 0), false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::uint32_t> ids{7};
    EXPECT_EQ(Chara::Sound::DecodeSoundIds(row.bytes.data(), row.bytes.size(), ids), row.decoded);
    if (row.decoded) EXPECT_EQ(ids, row.ids);
  }
  std::vector<std::uint32_t> ids;
  EXPECT_EQ(Chara::Sound::DecodeSoundIds(CharaDataFiles::Bytes(Chara::Sound::kMaxSoundIdFileSize, 0).data(),
                                         Chara::Sound::kMaxSoundIdFileSize, ids),
            true);
  EXPECT_EQ(ids.size(), Chara::Sound::kMaxSoundIdFileSize / 4) << "at the limit";
}

TEST(CharaSoundIdFile, FilesAreReadBelowTheDataRootOnly) {
  ResourceTest::DataRoot data;
  const std::string path = WriteDataFile(data, "/client/chara/wep/w012/equ/e004/top_snd/0000",
                                         Text(CharaDataFiles::WriteSoundIdFile({0x2710, 0x2711, 0x2712})));
  std::vector<std::uint32_t> ids;
  ASSERT_TRUE(Chara::Sound::ReadSoundIdFile(path, ids));
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{0x2710, 0x2711, 0x2712}));
  for (const char* refused :
       {"/client/../secret.sri", "/client/a:b.sri", "/client\\x.sri", "/client/\x01.sri", ""}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(Chara::Sound::ReadSoundIdFile(refused, ids));
  }
  EXPECT_FALSE(Chara::Sound::ReadSoundIdFile(Resolved("/client/none/0000"), ids)) << "missing";
  const std::string big =
      WriteDataFile(data, "/client/big/0000", std::string(Chara::Sound::kMaxSoundIdFileSize + 4, 'x'));
  EXPECT_FALSE(Chara::Sound::ReadSoundIdFile(big, ids)) << "above the limit";
}

TEST(CharaSoundIdFile, AWeaponReadsItsTableThroughTheDefaultReader) {
  ResourceTest::DataRoot data;
  const std::string path = WriteDataFile(data, "/client/chara/wep/w012/equ/e004/top_snd/0000",
                                         Text(CharaDataFiles::WriteSoundIdFile({0x2710, 0x2711})));
  Application::Scene::Actor::TalmereActorContainer container;
  Chara::Weapon::RegisterWeaponActorCreator(container.GetFactory(), {});
  auto* weapon = dynamic_cast<Chara::Weapon::WeaponActor*>(
      container.CreateActorWithId(Application::Scene::Actor::TalmereActorFactory::kWeapon, 0x20000002u, "w"));
  ASSERT_NE(weapon, nullptr);
  weapon->SetWeaponSoundData(path);
  std::uint32_t id = 0;
  ASSERT_TRUE(weapon->GetSounds().GetSoundId(1, id));
  EXPECT_EQ(id, 0x2711u);
  EXPECT_FALSE(weapon->GetSounds().GetSoundId(2, id));
  weapon->SetWeaponSoundData(Resolved("/client/none/0000"));
  EXPECT_FALSE(weapon->GetSounds().HasTable()) << "a missing file leaves no table";
}

class OutputDouble : public Chara::Sound::ICharaSoundOutput {
 public:
  std::vector<std::string> calls;
  std::vector<Vector> positions;
  bool playing = false;
  void PlayOneShot(std::uint32_t id, const Vector& at) override {
    calls.push_back("once " + std::to_string(id));
    positions.push_back(at);
  }
  Handle Start(std::uint32_t id, const Vector& at) override {
    calls.push_back("start " + std::to_string(id));
    positions.push_back(at);
    playing = true;
    return 1;
  }
  bool IsPlaying(Handle) const override { return playing; }
  void Stop(Handle) override {
    calls.push_back("stop");
    playing = false;
  }
  void Move(Handle, const Vector&) override {}
};

// The top's file fills part 1 (a player) from index 85: kind 3 plays its ids.
TEST(CharaSoundIdFile, TheTopsFileFillsItsPartAndTheCharacterPlaysFromIt) {
  ResourceTest::DataRoot data;
  const std::string path = WriteDataFile(data, "/client/chara/pc001/equ/e002/top_snd/0000",
                                         Text(CharaDataFiles::WriteSoundIdFile({501, 502, 503})));
  Harness h;
  ASSERT_NE(h.chara, nullptr);
  OutputDouble output;
  Chara::Core::CharaSoundController& sound = h.chara->GetSound();
  sound.SetOutput(&output);
  ASSERT_TRUE(sound.LoadTablePart(1, path));
  EXPECT_FALSE(sound.LoadTablePart(5, path)) << "no such part";
  EXPECT_FALSE(sound.LoadTablePart(1, Resolved("/client/none/0000")));
  EXPECT_EQ(sound.GetTable().GetSoundId(3, 0), 501u);
  EXPECT_EQ(sound.GetTable().GetSoundId(3, 2), 503u);
  EXPECT_EQ(sound.GetTable().GetSoundId(3, 3), 0u);

  h.chara->SetPosition({4.0f, 0.0f, 2.0f, 1.0f});
  sound.PlaySound(3, 1, -1, Chara::Core::CharaSoundController::kOneShot);
  sound.PlaySound(3, 3, -1, Chara::Core::CharaSoundController::kOneShot);  // no id there
  ASSERT_EQ(output.calls, (std::vector<std::string>{"once 502"}));
  EXPECT_EQ(output.positions[0].x, 4.0f);
  EXPECT_EQ(output.positions[0].z, 2.0f);
  // A character without a paired element gets no held sound.
  h.chara->SetGroupId(Chara::Core::CharaActor::kUnpairedGroupId, false);
  sound.PlaySound(3, 0, -1, Chara::Core::CharaSoundController::kHeldChannel);
  EXPECT_EQ(output.calls.size(), 1u);
  h.chara->SetGroupId(0, false);  // paired, and a group that is always in
  sound.PlaySound(3, 0, -1, Chara::Core::CharaSoundController::kHeldChannel);
  EXPECT_EQ(output.calls.back(), "start 501");
  EXPECT_EQ(sound.GetHeldSound().GetHoldCount(), 1u);
  sound.ReleaseSound(3, 0);
  for (int frame = 0; frame < 7; ++frame) sound.Update();
  EXPECT_EQ(output.calls.back(), "stop") << "a few updates after the last release";
  // Nothing while the character is not drawn.
  h.chara->SetVisible(false);
  const std::size_t before = output.calls.size();
  sound.PlaySound(3, 1, -1, Chara::Core::CharaSoundController::kOneShot);
  EXPECT_EQ(output.calls.size(), before);
}

bool ReadTwoIds(const std::string& path, std::vector<std::uint32_t>& ids) {
  if (path != "/client/wep/w001.sri") return false;
  ids = {0x11u, 0x22u};
  return true;
}

TEST(WeaponSoundController, ATableIsReplacedOrDroppedByTheNextPath) {
  Chara::Weapon::WeaponSoundController sounds;
  std::uint32_t id = 0;
  EXPECT_TRUE(sounds.SetSoundTable("/client/wep/w001.sri", &ReadTwoIds));
  ASSERT_TRUE(sounds.GetSoundId(1, id));
  EXPECT_EQ(id, 0x22u);
  EXPECT_FALSE(sounds.SetSoundTable("/client/wep/w002.sri", &ReadTwoIds));
  EXPECT_FALSE(sounds.HasTable()) << "an unreadable path leaves no table, not the old one";
  EXPECT_TRUE(sounds.SetSoundTable("/client/wep/w001.sri", &ReadTwoIds));
  EXPECT_FALSE(sounds.SetSoundTable("/client/wep/w001.sri", nullptr));
  EXPECT_FALSE(sounds.HasTable());
}

}  // namespace Application::Scene::Actor::Chara::Sound::chara_sound_id_file_test
