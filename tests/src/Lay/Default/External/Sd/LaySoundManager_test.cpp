#include "src/Lay/Default/External/Sd/LaySoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "src/Lay/Default/External/Sd/LaySoundRecord.h"
#include "src/Memory/LayoutMemoryManager.h"
#include "src/Memory/MemorySpace.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Layout/Objects/LayoutObject.h"
#include "src/Sd/Layout/Objects/LayoutSounds.h"
#include "src/Sd/Layout/Objects/ObjectKinds.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/Layout/SoundObject.h"
#include "src/Sd/Layout/SoundPage.h"

namespace {

namespace X = YORB::Ulka::Engine::Lay::Default::External::Sd;
namespace K = YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds;
namespace P = YORB::Ulka::Engine::Lay::Parvel;
namespace SL = YORB::Ulka::Engine::Sd::Layout;
namespace Sound = YORB::Ulka::Engine::Sd;
namespace Mem = YORB::Ulka::Engine::Memory;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

// A placement that turns, scales unevenly and moves: rotation about y by
// 0.7 rad, scale (2, 0.5, 3), translation (10, -4, 25), as rows.
Matrix Placement() {
  const double c = std::cos(0.7), s = std::sin(0.7);
  const double rows[4][4] = {{2.0 * c, 0.0, -2.0 * s, 0.0},
                             {0.0, 0.5, 0.0, 0.0},
                             {3.0 * s, 0.0, 3.0 * c, 0.0},
                             {10.0, -4.0, 25.0, 1.0}};
  Matrix m;
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) m.m[r][k] = static_cast<float>(rows[r][k]);
  return m;
}

// p x M in double precision (row vector).
void Reference(const float* p, const Matrix& m, double* out) {
  for (int k = 0; k < 4; ++k) {
    out[k] = 0.0;
    for (int i = 0; i < 4; ++i) out[k] += static_cast<double>(p[i]) * static_cast<double>(m.m[i][k]);
  }
}

float FloatAt(const std::uint8_t* record, std::size_t offset) {
  float v = 0.0f;
  std::memcpy(&v, record + offset, sizeof v);
  return v;
}

// A record whose every byte is known: each position slot a distinct point
// (w = 1) or direction (w = 0), alternately; every other byte its offset.
std::vector<std::uint8_t> PatternRecord(std::size_t size) {
  std::vector<std::uint8_t> record(X::SoundRecord::kLargestRecord);
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i * 7 + 3);
  for (std::size_t slot = 0; X::SoundRecord::kFirstPosition + (slot + 1) * 16 <= size; ++slot) {
    const float v[4] = {1.5f + static_cast<float>(slot), -2.25f * static_cast<float>(slot + 1),
                        0.125f + 3.0f * static_cast<float>(slot), slot % 2 == 0 ? 1.0f : 0.0f};
    std::memcpy(record.data() + X::SoundRecord::kFirstPosition + slot * 16, v, sizeof v);
  }
  return record;
}

struct KindCase {
  const char* name;
  std::uint32_t kind;
  std::size_t size;
  std::uint8_t storedCount;  // kind 6's count byte
  std::uint32_t transformed;
};

TEST(SoundRecordConversion, EveryKindMovesExactlyItsPositionsAndCopiesTheRest) {
  const KindCase cases[] = {
      {"ambient", 1, 80, 0, 0},
      {"direction", 2, 64, 0, 0},
      {"point", 3, 128, 0, 1},
      {"point with direction", 4, 128, 0, 1},
      {"line", 5, 112, 0, 2},
      {"poly-line of three", 6, 336, 3, 3},
      {"poly-line of sixteen", 6, 336, 16, 16},
      // The count byte may claim more points than the record's 16 slots: the
      // fields after the slots are no points and stay as they are.
      {"poly-line claiming 255", 6, 336, 255, 16},
      {"poly-line claiming 18", 6, 336, 18, 16},
      {"surface", 7, 160, 0, 4},
      {"board", 8, 112, 0, 4},
      {"box", 9, 128, 0, 4},
      {"poly-line obstruction", 11, 320, 0, 16},
  };
  const Matrix world = Placement();
  constexpr std::uint32_t kHandle = 0x1234567u;
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> record = PatternRecord(c.size);
    if (c.kind == 6) record[X::SoundRecord::kPolyLineVertexCount] = c.storedCount;
    X::SoundRecordBytes out;
    std::memset(out.bytes, 0xEE, sizeof out.bytes);
    ASSERT_EQ(X::ConvertSoundRecord(c.kind, record.data(), kHandle, world, out), c.size);
    std::uint32_t handle = 0;
    std::memcpy(&handle, out.bytes + X::SoundRecord::kSourceHandle, sizeof handle);
    EXPECT_EQ(handle, kHandle);
    const std::size_t end = X::SoundRecord::kFirstPosition + c.transformed * 16;
    for (std::size_t at = X::SoundRecord::kFirstPosition; at < end; at += 16) {
      double expected[4];
      Reference(reinterpret_cast<const float*>(record.data() + at), world, expected);
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(FloatAt(out.bytes, at + 4 * k), expected[k], 1e-4) << "offset " << at << " lane " << k;
    }
    for (std::size_t i = 0; i < c.size; ++i) {
      const bool moved = i >= X::SoundRecord::kFirstPosition && i < end;
      const bool handleSlot = i >= X::SoundRecord::kSourceHandle && i < X::SoundRecord::kSourceHandle + 4;
      if (!moved && !handleSlot) ASSERT_EQ(out.bytes[i], record[i]) << "byte " << i;
    }
    // Nothing past the kind's record is written.
    for (std::size_t i = c.size; i < sizeof out.bytes; ++i) ASSERT_EQ(out.bytes[i], 0xEE) << "byte " << i;
  }
}

TEST(SoundRecordConversion, KindsWithoutARecordAreRefused) {
  const std::vector<std::uint8_t> record = PatternRecord(336);
  X::SoundRecordBytes out;
  for (std::uint32_t kind : {0u, 10u, 12u, 255u}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(X::ConvertSoundRecord(kind, record.data(), 1, Placement(), out), 0u);
  }
  EXPECT_EQ(X::ConvertSoundRecord(3, nullptr, 1, Placement(), out), 0u);
}

// A source that counts how often its handle is asked for.
class CountingSource : public X::ILaySoundSource {
 public:
  explicit CountingSource(std::uint64_t handle) : handle_(handle) {}
  std::uint64_t GetSoundSourceHandle() const override {
    ++asked;
    return handle_;
  }
  mutable int asked = 0;

 private:
  std::uint64_t handle_;
};

// The sound layout with its object kinds in place of the facade's, and a
// layout memory space for the manager.
class LaySoundManagerTest : public ::testing::Test {
 protected:
  LaySoundManagerTest() {
    space_ = Mem::MemorySpace::Create(Mem::SpaceKind::kSystemHeap, 0, nullptr, nullptr);
    P::LayoutMemoryManager::Instance().SetSpace(space_, true);
    SL::InstallLayoutObjectKinds();
    Sound::SetSoundObjects(nullptr, &layout_, nullptr);
    manager_ = new (X::LaySoundManager::kCategory) X::LaySoundManager();
  }
  ~LaySoundManagerTest() override {
    delete manager_;
    Sound::SetSoundObjects(nullptr, nullptr, nullptr);
    P::BindLayoutMemoryManager(nullptr, false);
  }

  SL::SoundPage* Page(std::int32_t id) { return layout_.FindPage(id); }
  const SL::LayoutObject* Object(std::int32_t page, std::int32_t id) {
    SL::SoundPage* p = Page(page);
    return p != nullptr ? dynamic_cast<const SL::LayoutObject*>(p->FindObject(id)) : nullptr;
  }

  Mem::MemorySpace* space_ = nullptr;
  SL::LayoutManager layout_{8, 16, 4};
  X::LaySoundManager* manager_ = nullptr;
};

TEST_F(LaySoundManagerTest, PagesSkipIdsInUseAndCountOn) {
  ASSERT_NE(manager_, nullptr);
  EXPECT_TRUE(layout_.IsToolLinkEnabled());
  layout_.CreatePage(1);
  layout_.CreatePage(2);
  EXPECT_EQ(manager_->CreatePage(), 3);
  EXPECT_EQ(manager_->CreatePage(), 4);
  EXPECT_TRUE(manager_->HasPage(4));
  ASSERT_NE(Page(4), nullptr);
  EXPECT_TRUE(Page(4)->IsEnabled());
  manager_->DestroyPage(3);
  EXPECT_FALSE(manager_->HasPage(3));
  // A freed id is not handed out again: the counter only grows.
  EXPECT_EQ(manager_->CreatePage(), 5);
  // Page 0 belongs to the sound driver.
  layout_.CreatePage(0);
  manager_->DestroyPage(0);
  EXPECT_TRUE(manager_->HasPage(0));
  EXPECT_TRUE(manager_->CreatePageWithId(40));
  EXPECT_TRUE(manager_->HasPage(40));
}

TEST_F(LaySoundManagerTest, AFullPageTableRefusesPages) {
  for (std::int32_t id = 1; id <= 8; ++id) ASSERT_TRUE(manager_->CreatePageWithId(id * 10)) << id;
  EXPECT_FALSE(manager_->CreatePageWithId(99));
  EXPECT_FALSE(manager_->HasPage(99));
}

TEST_F(LaySoundManagerTest, ObjectsTakeIdsOnlyOnPagesThatExist) {
  const SL::RecordBytes point = SL::MakeDefaultRecord(SL::ObjectKind::kPoint);
  EXPECT_EQ(manager_->AddObject(7, point.bytes, 0), -1);
  EXPECT_EQ(manager_->GetNextObjectId(), 0);
  ASSERT_TRUE(manager_->CreatePageWithId(7));
  // Ids start at 0 and grow by one.
  EXPECT_EQ(manager_->AddObject(7, point.bytes, 0), 0);
  EXPECT_EQ(manager_->AddObject(7, point.bytes, 0), 1);
  EXPECT_TRUE(manager_->HasObject(7, 0));
  EXPECT_TRUE(manager_->HasObject(7, 1));
  EXPECT_FALSE(manager_->HasObject(8, 0));
  manager_->RemoveObject(7, 0, 0);
  EXPECT_FALSE(manager_->HasObject(7, 0));
  manager_->RemoveAllObjects(7);
  EXPECT_FALSE(manager_->HasObject(7, 1));
  // A record shorter than its header is refused.
  std::uint8_t tiny[32] = {};
  EXPECT_EQ(manager_->AddObject(7, tiny, 0), -1);
}

TEST_F(LaySoundManagerTest, AnEmitterRecordIsPlacedInTheWorldAndFadesIn) {
  ASSERT_TRUE(manager_->CreatePageWithId(2));
  SL::RecordBytes point = SL::MakeDefaultRecord(SL::ObjectKind::kPoint);
  const float at[4] = {3.0f, 1.0f, -2.0f, 1.0f};
  std::memcpy(point.bytes + SL::PointSound::kPosition, at, sizeof at);
  X::LaySoundPlacement placement;
  placement.pageId = 2;
  placement.world = Placement();
  placement.fadeInMilliseconds = 400;
  CountingSource bank(77);
  const std::int32_t id = manager_->AddLayoutObject(3, placement, &bank, point.bytes);
  ASSERT_GE(id, 0);
  EXPECT_EQ(bank.asked, 1);
  const SL::LayoutObject* object = Object(2, id);
  ASSERT_NE(object, nullptr);
  double expected[4];
  Reference(at, placement.world, expected);
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(FloatAt(object->Record(), SL::PointSound::kPosition + 4 * k), expected[k], 1e-4) << k;
  std::uint32_t handle = 0;
  std::memcpy(&handle, object->Record() + X::SoundRecord::kSourceHandle, sizeof handle);
  EXPECT_EQ(handle, 77u);
  // Linear from silence: a quarter after 100 of 400 ms, full at the end.
  SL::SoundObject* sound = Page(2)->FindObject(id);
  EXPECT_FLOAT_EQ(sound->GetFadeVolume(), 0.0f);
  sound->SoundObject::Update(100);  // the base step only: no listener here
  EXPECT_NEAR(sound->GetFadeVolume(), 100.0 / 400.0, 1e-6);
  sound->SoundObject::Update(300);  // the base step only: no listener here
  EXPECT_FLOAT_EQ(sound->GetFadeVolume(), 1.0f);

  // Moved by the emitter's instance.
  manager_->SetObjectPosition(2, id, Vector{-1.0f, 2.0f, 3.0f, 1.0f});
  EXPECT_TRUE(manager_->HasObject(2, id));
}

TEST_F(LaySoundManagerTest, SourcesAreAskedOnlyByKindsThatPlayFromThem) {
  ASSERT_TRUE(manager_->CreatePageWithId(2));
  X::LaySoundPlacement placement;
  placement.pageId = 2;
  placement.world.SetIdentity();
  struct Case {
    const char* name;
    std::uint32_t kind;
    SL::ObjectKind recordKind;
    int asked;
    bool made;
  };
  const Case cases[] = {
      {"board plays with the default handle", 8, SL::ObjectKind::kBoard, 0, true},
      {"box plays with the default handle", 9, SL::ObjectKind::kBox, 0, true},
      {"environment sound has no object", 10, SL::ObjectKind::kBox, 0, false},
      {"point asks its source", 3, SL::ObjectKind::kPoint, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingSource source(5);
    const SL::RecordBytes record = SL::MakeDefaultRecord(c.recordKind);
    const std::int32_t id = manager_->AddLayoutObject(c.kind, placement, &source, record.bytes);
    EXPECT_EQ(source.asked, c.asked);
    EXPECT_EQ(id >= 0, c.made);
    if (id >= 0 && c.kind >= 8) {
      std::uint32_t handle = 0;
      std::memcpy(&handle, Object(2, id)->Record() + X::SoundRecord::kSourceHandle, sizeof handle);
      EXPECT_EQ(handle, X::LaySoundManager::kDefaultSourceHandle);
    }
  }
  // A source without a handle makes nothing and takes no id.
  const std::int32_t next = manager_->GetNextObjectId();
  CountingSource none(0);
  const SL::RecordBytes point = SL::MakeDefaultRecord(SL::ObjectKind::kPoint);
  EXPECT_EQ(manager_->AddLayoutObject(3, placement, &none, point.bytes), -1);
  EXPECT_EQ(manager_->AddLayoutObject(3, placement, nullptr, point.bytes), -1);
  EXPECT_EQ(manager_->GetNextObjectId(), next);
}

TEST_F(LaySoundManagerTest, TheEmittersFormPlaysStopsAndLevelsTheSameObjects) {
  K::IKindSoundManager* kinds = manager_;
  EXPECT_FALSE(kinds->HasPage(6));
  ASSERT_TRUE(kinds->AddPage(6));
  K::SoundCreateRecord record;
  record.pageId = 6;
  record.world.SetIdentity();
  record.argument = 0;
  const SL::RecordBytes point = SL::MakeDefaultRecord(SL::ObjectKind::kPoint);
  const std::int32_t id = kinds->CreateSound(3, record, 9, point.bytes);
  ASSERT_GE(id, 0);
  EXPECT_TRUE(kinds->IsSoundAlive(6, id));
  EXPECT_TRUE(kinds->SetSoundLevel(6, id, 0.5f, 0));
  EXPECT_FALSE(kinds->SetSoundLevel(6, id + 1, 0.5f, 0));
  EXPECT_FALSE(kinds->SetSoundLevel(9, id, 0.5f, 0));
  kinds->StopSound(6, id, 0);
  EXPECT_FALSE(kinds->IsSoundAlive(6, id));
  EXPECT_EQ(kinds->GetBankHandle(nullptr), 0u);
}

// An emitter whose bank is not bound yet asks for the default bank handle:
// it must play nothing (and try again once its bank is bound) rather than
// take handle 1, which names whichever bank the sound system registered
// first. The kinds that play without a source keep handle 1.
TEST_F(LaySoundManagerTest, AnEmitterWithoutItsBankPlaysNothing) {
  K::IKindSoundManager* kinds = manager_;
  ASSERT_TRUE(kinds->AddPage(6));
  K::SoundCreateRecord record;
  record.pageId = 6;
  record.world.SetIdentity();
  record.argument = 0;
  EXPECT_EQ(kinds->GetDefaultBankHandle(), X::LaySoundManager::kNoBankHandle);
  struct Case {
    const char* name;
    std::uint32_t kind;
    SL::ObjectKind recordKind;
    bool made;
  };
  const Case cases[] = {
      {"ambient", 1, SL::ObjectKind::kAmbient, false},
      {"point", 3, SL::ObjectKind::kPoint, false},
      {"board (no source of its own)", 8, SL::ObjectKind::kBoard, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SL::RecordBytes bytes = SL::MakeDefaultRecord(c.recordKind);
    const std::int32_t id = kinds->CreateSound(c.kind, record, kinds->GetDefaultBankHandle(), bytes.bytes);
    EXPECT_EQ(id >= 0, c.made);
    if (id < 0) continue;
    std::uint32_t handle = 0;
    std::memcpy(&handle, Object(6, id)->Record() + X::SoundRecord::kSourceHandle, sizeof handle);
    EXPECT_EQ(handle, X::LaySoundManager::kDefaultSourceHandle);
  }
}

TEST_F(LaySoundManagerTest, FacadeCallsReachEveryPage) {
  ASSERT_TRUE(manager_->CreatePageWithId(1));
  ASSERT_TRUE(manager_->CreatePageWithId(2));
  const SL::RecordBytes point = SL::MakeDefaultRecord(SL::ObjectKind::kPoint);
  const std::int32_t a = manager_->AddObject(1, point.bytes, 0);
  const std::int32_t b = manager_->AddObject(2, point.bytes, 0);
  manager_->PauseAllSounds(true, 0);
  EXPECT_TRUE(Page(1)->IsObjectPaused(a));
  EXPECT_TRUE(Page(2)->IsObjectPaused(b));
  manager_->PauseAllSounds(false, 0);
  EXPECT_FALSE(Page(1)->IsObjectPaused(a));
  manager_->StopAllSounds(0);
  EXPECT_FALSE(manager_->HasObject(1, a));
  EXPECT_FALSE(manager_->HasObject(2, b));
  // Without a sound driver nothing plays.
  EXPECT_EQ(manager_->PlaySound3D(1, 0, 1.0f, Vector{0.0f, 0.0f, 0.0f, 1.0f}), 0);
}

TEST_F(LaySoundManagerTest, TheStatusReportIsTheLayoutsSettingsRecord) {
  std::vector<std::vector<std::uint8_t>> sent;
  layout_.SetToolDataSender([&sent](const void* record, std::int32_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    sent.emplace_back(bytes, bytes + size);
    return 42;
  });
  EXPECT_EQ(manager_->SendLayoutStatus(), 42);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].size(), 16u);
  layout_.SetToolLinkEnabled(false);
  EXPECT_EQ(manager_->SendLayoutStatus(), 0);
  layout_.SetToolDataSender(nullptr);
}

TEST(LaySoundManagerWithoutSoundLayout, EverythingAnswersNothing) {
  Mem::MemorySpace* space = Mem::MemorySpace::Create(Mem::SpaceKind::kSystemHeap, 0, nullptr, nullptr);
  P::LayoutMemoryManager::Instance().SetSpace(space, true);
  X::LaySoundManager manager;
  EXPECT_FALSE(manager.CreatePageWithId(1));
  EXPECT_EQ(manager.CreatePage(), -1);
  EXPECT_FALSE(manager.HasPage(1));
  const SL::RecordBytes point = SL::MakeDefaultRecord(SL::ObjectKind::kPoint);
  EXPECT_EQ(manager.AddObject(1, point.bytes, 0), -1);
  EXPECT_EQ(manager.SendLayoutStatus(), 0);
  EXPECT_TRUE(manager.IsInvalidHandle(0));
  EXPECT_FALSE(manager.IsInvalidHandle(1));
  P::BindLayoutMemoryManager(nullptr, false);
}

}  // namespace
