// The page's objects made from records and driven by id, the tool link's
// records and events, the walk over every object's record and the layout's
// statistics.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/Objects/LayoutSounds.h"
#include "src/Sd/Layout/Objects/ObjectKinds.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/Layout/ToolRecords.h"
#include "tools/SoundLayout/SoundLayoutRecords.h"

namespace {

namespace L = YORB::Ulka::Engine::Sd::Layout;
namespace W = Tools::SoundLayout;
using L::Vec4;

// A record in a 16-byte aligned buffer with room in front, so a test can
// also hand it over one byte off.
struct AlignedRecord {
  explicit AlignedRecord(const std::vector<std::uint8_t>& bytes) : size(bytes.size()) {
    std::memcpy(storage + 16, bytes.data(), bytes.size());
  }
  std::uint8_t* Aligned() { return storage + 16; }
  std::uint8_t* Unaligned() {
    std::memmove(storage + 17, storage + 16, size);
    return storage + 17;
  }
  alignas(16) std::uint8_t storage[16 + 1 + L::kLargestRecord] = {};
  std::size_t size;
};

std::vector<std::uint8_t> PointAt(float x, std::int32_t bank = 7) {
  W::PointRecord r;
  r.header.bankId = bank;
  r.position = {x, 0.0f, 0.0f};
  return W::WriteRecord(r);
}

std::vector<std::uint8_t> Box() {
  W::BoxRecord r;
  r.corners = {W::Point3{0, 0, 0}, W::Point3{1, 0, 0}, W::Point3{1, 0, 1}, W::Point3{0, 0, 1}};
  return W::WriteRecord(r);
}

float PositionX(const L::SoundObject& object) {
  std::uint8_t record[L::kLargestRecord];
  EXPECT_GT(object.CopyData(record, sizeof record), 0u);
  float x;
  std::memcpy(&x, record + L::PointSound::kPosition, sizeof x);
  return x;
}

struct Sent {
  std::vector<std::vector<std::uint8_t>> records;
  L::LayoutManager::ToolSender Sender() {
    return [this](const void* record, std::int32_t size) {
      const auto* bytes = static_cast<const std::uint8_t*>(record);
      records.emplace_back(bytes, bytes + size);
      return 1;
    };
  }
};

class Observer : public L::SoundEndObserver {
 public:
  void OnSoundEnd(std::int32_t id) override { ended.push_back(id); }
  std::vector<std::int32_t> ended;
};

class SoundLayoutPageTest : public ::testing::Test {
 protected:
  SoundLayoutPageTest() {
    L::InstallLayoutObjectKinds();
    manager_.CreatePage(0);
    manager_.CreatePage(3);
    page_ = static_cast<L::SoundPage*>(manager_.FindPage(3));
  }

  L::LayoutManager manager_{8, 16, 4};
  L::SoundPage* page_ = nullptr;
};

TEST_F(SoundLayoutPageTest, ObjectsFromRecordsTakeIdsAndOwnOrShareTheirRecord) {
  AlignedRecord a(PointAt(1.0f));
  // Automatic ids start at 1: 0 is only ever the answer of a failure.
  EXPECT_EQ(page_->CreateObjectFromRecord(a.Aligned(), a.size, -1, true, 0, 0), 1);
  EXPECT_EQ(page_->CreateObjectFromRecord(a.Aligned(), a.size, -1, true, 0, 0), 2);

  // In place: the object reads the caller's record.
  AlignedRecord shared(PointAt(2.0f));
  ASSERT_EQ(page_->CreateObjectFromRecord(shared.Aligned(), shared.size, 10, false, 0, 0), 10);
  const float moved = 5.0f;
  std::memcpy(shared.Aligned() + L::PointSound::kPosition, &moved, sizeof moved);
  EXPECT_EQ(PositionX(*page_->FindObject(10)), 5.0f);

  // A record off the 16-byte grid is copied even when sharing was asked.
  AlignedRecord odd(PointAt(3.0f));
  std::uint8_t* unaligned = odd.Unaligned();
  ASSERT_EQ(page_->CreateObjectFromRecord(unaligned, odd.size, 11, false, 0, 0), 11);
  std::memcpy(unaligned + L::PointSound::kPosition, &moved, sizeof moved);
  EXPECT_EQ(PositionX(*page_->FindObject(11)), 3.0f);

  struct Refused {
    const char* name;
    std::uint8_t kind;
    std::size_t cut;
  };
  const Refused refused[] = {{"kind 0", 0, 0}, {"kind 11", 11, 0}, {"a record shorter than its kind", 3, 1}};
  for (const Refused& r : refused) {
    AlignedRecord bad(PointAt(4.0f));
    bad.Aligned()[2] = r.kind;
    EXPECT_EQ(page_->CreateObjectFromRecord(bad.Aligned(), bad.size - r.cut, 10, true, 0, 0), 0) << r.name;
    EXPECT_EQ(page_->FindObject(10), nullptr) << r.name << ": the old object of the id is gone";
    ASSERT_EQ(page_->CreateObjectFromRecord(a.Aligned(), a.size, 10, true, 0, 0), 10);
  }
}

TEST_F(SoundLayoutPageTest, PerObjectOperationsAnswerForMissingObjects) {
  EXPECT_EQ(page_->PlayObject(99, 0, 1.0f, 0.0f), L::SoundPage::kNoObjectToPlay);
  EXPECT_FALSE(page_->IsObjectActive(99));
  EXPECT_FALSE(page_->IsObjectValid(99));
  EXPECT_FALSE(page_->IsObjectPaused(99));
  EXPECT_EQ(page_->GetObjectBus(99), 0);
  page_->SetObjectPosition(99, Vec4{1, 2, 3, 1});
  page_->PauseObject(99, 0);
  page_->ReleaseObject(99);

  AlignedRecord r(PointAt(1.0f));
  ASSERT_EQ(page_->CreateObjectFromRecord(r.Aligned(), r.size, 5, true, 0, 0), 5);
  L::SoundObject& object = *page_->FindObject(5);
  page_->SetObjectActive(5, false);
  EXPECT_FALSE(page_->IsObjectActive(5));
  EXPECT_EQ(page_->PlayObject(5, 100, 0.5f, 0.0f), L::SoundObject::kPlayStarted);
  EXPECT_TRUE(page_->IsObjectActive(5)) << "play makes the object active";
  EXPECT_EQ(object.GetObjectVolume(), 0.5f);
  page_->PauseObject(5, 0);
  EXPECT_TRUE(page_->IsObjectPaused(5));
  page_->ResumeObject(5, 0);
  EXPECT_FALSE(page_->IsObjectPaused(5));
  EXPECT_TRUE(page_->IsObjectValid(5)) << "no voice and never given up";
  page_->SetObjectPitch(5, 1.5f, 0);
  EXPECT_EQ(object.GetObjectPitch(), 1.5f);
  page_->SetObjectSendLevel(5, 3.0f);
  EXPECT_EQ(object.GetSendLevel(), 1.0f) << "kept within 0..1";

  page_->SetObjectPositionQuietly(5, Vec4{4, 0, 0, 1});
  EXPECT_EQ(PositionX(object), 4.0f);
  page_->SetObjectPosition(5, Vec4{6, 0, 0, 1});
  EXPECT_EQ(PositionX(object), 6.0f);
  page_->SetObjectPosition(5, Vec4{NAN, 0, 0, 1});
  EXPECT_EQ(PositionX(object), 6.0f) << "a NaN position is ignored";

  manager_.TranslateAll(Vec4{1, 0, 0, 0}, true);
  EXPECT_EQ(PositionX(object), 7.0f);

  // Observers hear of the end with the object's id; a fifth is ignored.
  Observer observers[5];
  for (Observer& o : observers) page_->AttachToObject(5, &o);
  page_->StopObject(5, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(observers[i].ended, std::vector<std::int32_t>{5}) << i;
  EXPECT_TRUE(observers[4].ended.empty());
}

TEST_F(SoundLayoutPageTest, APositionalOneShotWaitsForPlay) {
  // Without a driver the bank has no layout record: the default point sound.
  const std::int32_t id = page_->PlayPositional(12, 4, -30, 0, 0);
  ASSERT_EQ(id, -30);
  L::SoundObject& object = *page_->FindObject(id);
  EXPECT_FALSE(object.IsActive());
  EXPECT_EQ(object.GetBankId(), 12);
  EXPECT_EQ(object.GetLocalId(), 4);
  EXPECT_EQ(object.GetKind(), static_cast<std::uint8_t>(L::ObjectKind::kPoint));
  std::uint8_t record[L::kLargestRecord];
  ASSERT_EQ(object.CopyData(record, sizeof record), L::PointSound::kSize);
  float interior;
  std::memcpy(&interior, record + L::PointSound::kInteriorFac, sizeof interior);
  const L::RecordBytes defaults = L::MakeDefaultRecord(L::ObjectKind::kPoint);
  float defaultInterior;
  std::memcpy(&defaultInterior, defaults.bytes + L::PointSound::kInteriorFac, sizeof defaultInterior);
  // The record holds the bank's value over 0.3, which the point sound scales
  // back when it is made.
  EXPECT_FLOAT_EQ(interior, defaultInterior / L::PointSound::kInteriorScale);
  EXPECT_EQ(page_->PlayObject(id, 0, 1.0f, 0.0f), L::SoundObject::kPlayStarted);
  EXPECT_TRUE(object.IsActive());
}

TEST_F(SoundLayoutPageTest, TheWalkVisitsEveryObjectButTheDriversPage) {
  auto* driverPage = static_cast<L::SoundPage*>(manager_.FindPage(0));
  AlignedRecord point(PointAt(1.0f));
  AlignedRecord box(Box());
  ASSERT_NE(driverPage->CreateObjectFromRecord(point.Aligned(), point.size, -1, true, 0, 0), 0);
  ASSERT_EQ(page_->CreateObjectFromRecord(box.Aligned(), box.size, 1, true, 0, 0), 1);
  ASSERT_EQ(page_->CreateObjectFromRecord(point.Aligned(), point.size, 2, true, 0, 0), 2);
  manager_.CreatePage(4);
  ASSERT_EQ(static_cast<L::SoundPage*>(manager_.FindPage(4))
                ->CreateObjectFromRecord(point.Aligned(), point.size, 1, true, 0, 0),
            1);

  std::uint8_t buffer[L::kLargestRecord];
  std::vector<std::uint8_t> kinds;
  manager_.BeginEnumeration();
  for (std::int32_t n; (n = manager_.EnumerateNext(buffer, sizeof buffer)) > 0;) kinds.push_back(buffer[2]);
  // Page 3's point before its box (sound objects first), then page 4's.
  EXPECT_EQ(kinds, (std::vector<std::uint8_t>{3, 9, 3}));
  EXPECT_EQ(manager_.EnumerateNext(buffer, sizeof buffer), -1);
  manager_.BeginEnumeration();
  EXPECT_EQ(manager_.EnumerateNext(buffer, 16), 0) << "a buffer too small";
  EXPECT_EQ(page_->GetObjectRecord(2, buffer, sizeof buffer), -1) << "index = sound + obstruction count";

  L::LayoutStatistics stats;
  EXPECT_FALSE(manager_.GetStatistics(nullptr));
  ASSERT_TRUE(manager_.GetStatistics(&stats));
  EXPECT_EQ(stats.pages, 3);
  EXPECT_EQ(stats.maxPages, 8);
  EXPECT_EQ(stats.sounds, 1);
  EXPECT_EQ(stats.obstructions, 1);
  EXPECT_EQ(stats.maxSounds, 16);
  EXPECT_EQ(stats.maxObstructions, 4);
}

std::uint16_t BigEndian16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
std::uint32_t BigEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

TEST_F(SoundLayoutPageTest, TheToolLinkSendsPagesSettingsObjectsAndEvents) {
  Sent data;
  Sent events;
  manager_.SetToolDataSender(data.Sender());
  EXPECT_EQ(manager_.SendSettings(), 0) << "the link is off";
  EXPECT_TRUE(data.records.empty());

  manager_.SetToolLinkEnabled(true);
  manager_.SetRearVolumeAttenuation(0.5f);
  ASSERT_EQ(manager_.SendSettings(), 1);
  ASSERT_EQ(manager_.SendReset(), 1);
  manager_.CreatePage(6);
  ASSERT_EQ(data.records.size(), 3u);
  // The tool's order is big-endian unless set native.
  const std::vector<std::uint8_t>& settings = data.records[0];
  ASSERT_EQ(settings.size(), 16u);
  EXPECT_EQ(BigEndian16(&settings[0]), 7);
  EXPECT_EQ(BigEndian16(&settings[2]), 16);
  EXPECT_EQ(settings[4], manager_.GetPanMode());
  EXPECT_EQ(BigEndian32(&settings[8]), 0x3F000000u) << "0.5 swapped as a whole word";
  EXPECT_EQ(BigEndian16(&data.records[1][0]), 9);
  EXPECT_EQ(BigEndian16(&data.records[2][0]), 1);
  EXPECT_EQ(BigEndian32(&data.records[2][4]), 6u) << "the new page's id";

  // An object's data record: header, then the record; sent as the tool
  // reads it back with its own command.
  AlignedRecord point(PointAt(2.0f));
  ASSERT_EQ(page_->CreateObjectFromRecord(point.Aligned(), point.size, 8, true, 0, 0), 8);
  data.records.clear();
  page_->FindObject(8)->SendDataToTool();
  ASSERT_EQ(data.records.size(), 1u);
  const std::vector<std::uint8_t>& sent = data.records[0];
  ASSERT_EQ(sent.size(), L::kToolHeaderSize + L::PointSound::kSize);
  EXPECT_EQ(BigEndian16(&sent[0]), 3);
  EXPECT_EQ(BigEndian16(&sent[2]), sent.size());
  EXPECT_EQ(BigEndian32(&sent[4]), 3u);
  EXPECT_EQ(BigEndian32(&sent[8]), 8u);
  EXPECT_EQ(std::memcmp(sent.data() + L::kToolHeaderSize, point.Aligned(), L::PointSound::kSize), 0);
  manager_.CreatePage(7);
  ASSERT_TRUE(manager_.ExecuteCommands(sent.data(), 0)) << "an empty walk";
  std::vector<std::uint8_t> copy = sent;
  copy[7] = 7;  // page 7
  ASSERT_TRUE(manager_.ExecuteCommands(copy.data(), static_cast<std::int32_t>(copy.size())));
  L::SoundObject* made = manager_.FindPage(7) != nullptr
                             ? static_cast<L::SoundPage*>(manager_.FindPage(7))->FindObject(8)
                             : nullptr;
  ASSERT_NE(made, nullptr) << "the command makes the object it carries";
  EXPECT_EQ(PositionX(*made), 2.0f);

  // Events: made and gone, 56 bytes each with the object's identity.
  manager_.SetToolEventSender(events.Sender());
  ASSERT_EQ(page_->CreateObjectFromRecord(point.Aligned(), point.size, 9, true, 0, 0), 9);
  page_->RemoveObject(9, true);
  ASSERT_GE(events.records.size(), 2u);
  L::ObjectEventRecord created;
  ASSERT_EQ(events.records.front().size(), sizeof created);
  std::memcpy(&created, events.records.front().data(), sizeof created);
  EXPECT_EQ(created.code, static_cast<std::uint16_t>(L::ObjectEvent::kCreated));
  EXPECT_EQ(created.length, 56);
  EXPECT_EQ(created.objectId, 9);
  EXPECT_EQ(created.pageId, 3);
  EXPECT_EQ(created.kind, 3);
  EXPECT_EQ(created.soundId, -1) << "no driver: the bank is missing";
  L::ObjectEventRecord gone;
  std::memcpy(&gone, events.records.back().data(), sizeof gone);
  EXPECT_EQ(gone.code, static_cast<std::uint16_t>(L::ObjectEvent::kDestroyed));
  // The senders go before what they write into.
  manager_.SetToolDataSender(nullptr);
  manager_.SetToolEventSender(nullptr);
}

TEST_F(SoundLayoutPageTest, PausesFollowTheirSelection) {
  AlignedRecord a(PointAt(1.0f, 7));
  AlignedRecord b(PointAt(1.0f, 8));
  ASSERT_EQ(page_->CreateObjectFromRecord(a.Aligned(), a.size, 1, true, 0, 0), 1);
  ASSERT_EQ(page_->CreateObjectFromRecord(b.Aligned(), b.size, 2, true, 0, 0), 2);
  manager_.PauseBank(7, true, 0);
  EXPECT_TRUE(page_->IsObjectPaused(1));
  EXPECT_FALSE(page_->IsObjectPaused(2));
  manager_.PauseBus(0, true, 0);  // bus 0: every sound object
  EXPECT_TRUE(page_->IsObjectPaused(2));
  const YORB::Ulka::Engine::Sd::SoundTime fade{300000};
  manager_.PauseAllTimed(false, &fade);
  EXPECT_FALSE(page_->IsObjectPaused(1));
  EXPECT_FALSE(page_->IsObjectPaused(2));
  manager_.StopAllTimed(&fade);
  EXPECT_EQ(page_->FindObject(1), nullptr);
  std::int32_t groupA, groupB;
  float volumeA, volumeB;
  manager_.SetABGroupVolumes(1, 2, 0.25f, 0.75f);
  manager_.GetABGroupVolumes(&groupA, &groupB, &volumeA, &volumeB);
  EXPECT_EQ(groupA, 1);
  EXPECT_EQ(groupB, 2);
  EXPECT_EQ(volumeA, 0.25f);
  EXPECT_EQ(volumeB, 0.75f);
}

}  // namespace

namespace {

std::vector<std::uint8_t> Ambient() {
  W::AmbientRecord r;
  return W::WriteRecord(r);
}

TEST_F(SoundLayoutPageTest, PageZeroTakesItsPointSoundsFromItsPoolAndNothingElse) {
  auto* zero = static_cast<L::SoundPage*>(manager_.FindPage(0));
  ASSERT_NE(zero, nullptr);
  // One block per allowed sound object, all free.
  ASSERT_EQ(zero->GetPoolBlockCount(), 16u);
  EXPECT_EQ(zero->GetFreePoolBlockCount(), 16u);
  // Other pages have no pool.
  EXPECT_EQ(page_->GetPoolBlockCount(), 0u);

  const std::int32_t one = zero->PlayPositional(12, 4, -1, 0, 0);
  ASSERT_NE(one, 0);
  EXPECT_TRUE(zero->IsPooled(zero->FindObject(one)));
  EXPECT_EQ(zero->GetFreePoolBlockCount(), 15u);

  // A kind other than the point sound on page 0 (a layout text naming page
  // 0) comes from the heap; its removal returns nothing to the pool.
  AlignedRecord ambient(Ambient());
  ASSERT_EQ(zero->CreateObjectFromRecord(ambient.Aligned(), ambient.size, 40, true, 0, 0), 40);
  EXPECT_FALSE(zero->IsPooled(zero->FindObject(40)));
  EXPECT_EQ(zero->GetFreePoolBlockCount(), 15u);
  EXPECT_TRUE(zero->RemoveObject(40, true));
  EXPECT_EQ(zero->GetFreePoolBlockCount(), 15u);

  // The point sound goes back to its block; the block is used again.
  EXPECT_TRUE(zero->RemoveObject(one, true));
  EXPECT_EQ(zero->GetFreePoolBlockCount(), 16u);

  // A point sound replaced by its id, and one made on another page, never
  // touch the pool twice or at all.
  AlignedRecord point(PointAt(1.0f));
  ASSERT_EQ(zero->CreateObjectFromRecord(point.Aligned(), point.size, 7, true, 0, 0), 7);
  ASSERT_EQ(zero->CreateObjectFromRecord(point.Aligned(), point.size, 7, true, 0, 0), 7);
  EXPECT_EQ(zero->GetFreePoolBlockCount(), 15u);
  ASSERT_EQ(page_->CreateObjectFromRecord(point.Aligned(), point.size, 7, true, 0, 0), 7);
  EXPECT_FALSE(page_->IsPooled(page_->FindObject(7)));
  EXPECT_EQ(zero->GetFreePoolBlockCount(), 15u);
}

TEST(SoundLayoutPagePool, AFullPoolRefusesAndTheDestructorReturnsEveryBlock) {
  L::InstallLayoutObjectKinds();
  L::LayoutManager manager{4, 3, 2};
  manager.CreatePage(0);
  auto* zero = static_cast<L::SoundPage*>(manager.FindPage(0));
  ASSERT_NE(zero, nullptr);
  // The driver's ids for page 0 are negative (-1 asks for an automatic one).
  for (std::int32_t i = 2; i <= 4; ++i) EXPECT_EQ(zero->PlayPositional(1, 0, -i, 0, 0), -i);
  EXPECT_EQ(zero->GetFreePoolBlockCount(), 0u);
  // No fourth block: refused with 0, nothing made.
  EXPECT_EQ(zero->PlayPositional(1, 0, -5, 0, 0), 0);
  EXPECT_EQ(zero->FindObject(-5), nullptr);
  // Page destruction (under ASan) destroys the pooled objects in place.
}

}  // namespace
