#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "src/Sd/Driver/ActualBank.h"
#include "src/Sd/Driver/Bank.h"
#include "src/Sd/Driver/BankContainer.h"
#include "src/Sd/Driver/BankFormat.h"
#include "src/Sd/Driver/BankHeap.h"
#include "src/Sd/Driver/ToolBank.h"
#include "tools/SoundBank/SoundBankFiles.h"

namespace {

using namespace YORB::Ulka::Engine::Sd::Driver;
using SoundBankFiles::Bytes;

// A bank with sounds 0..n-1 whose sound indices are `first` onwards, two
// waves and one sequence.
SoundBankFiles::Bank MakeBank(std::uint16_t number, std::uint32_t version, int sounds, int first = 0) {
  SoundBankFiles::Bank bank;
  bank.version = version;
  bank.bankNumber = number;
  for (int i = 0; i < sounds; ++i) {
    SoundBankFiles::Sound sound;
    sound.index = first + i;
    sound.bus = static_cast<std::uint8_t>(1 + i % 3);
    sound.flags = static_cast<std::uint16_t>(i % 2);
    sound.tracks.push_back({0, static_cast<std::uint16_t>(i % 2)});
    sound.extra[SoundBankFiles::kReverbPresetByte] = static_cast<std::uint8_t>(i % 5);
    bank.sounds.push_back(sound);
  }
  bank.sequences.push_back(Bytes{1, 2, 3});
  for (int w = 0; w < 2; ++w) {
    SoundBankFiles::Wave wave;
    wave.data = SoundBankFiles::MakeSinePcm(64, 1, 440.0 * (w + 1), 44100.0);
    bank.waves.push_back(wave);
  }
  if (version == 3) bank.categories.push_back(Bytes(16, 7));
  return bank;
}

class BankContainerTest : public ::testing::Test {
 protected:
  std::int32_t Register(Bytes& image, std::int32_t tool = 0) {
    return container.RegisterBank(image.data(), image.size(), tool);
  }
  BankContainer container{8};
};

TEST_F(BankContainerTest, VersionsHeaderSizesAndIds) {
  for (std::uint32_t version : {1u, 2u, 3u}) {
    SCOPED_TRACE(version);
    Bytes image = SoundBankFiles::WriteBank(MakeBank(12, version, 10));
    const std::int32_t handle = Register(image);
    ASSERT_NE(handle, 0);
    Bank* bank = container.FindBank(handle);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(BankFormat::DirectorySize(version), version == 1 ? 16u : 32u);
    EXPECT_EQ(BankFormat::RecordHeaderSize(version), version == 1 ? 8u : 16u);
    EXPECT_EQ(bank->GetSoundCount(), 10);
    EXPECT_EQ(bank->GetBankNumber(), 12);
    EXPECT_EQ(bank->GetSoundBus(2), 3);
    EXPECT_TRUE(bank->IsSoundLooping(1));
    EXPECT_FALSE(bank->IsSoundLooping(2));
    EXPECT_EQ(bank->GetSoundBus(10), -1);
    EXPECT_EQ(bank->GetSoundId(-1), -1);
    if (version != 1) {
      EXPECT_EQ(bank->GetSoundId(7), 12007);
      EXPECT_EQ(bank->GetExtraRecord(3)[BankFormat::kReverbPreset], 3);
      EXPECT_EQ(bank->GetLastChoice(4), 0xFFFF);
    }
    EXPECT_TRUE(container.ReleaseBank(handle));
  }
  EXPECT_EQ(BankFormat::DirectorySize(4), 0u);
  EXPECT_EQ(BankFormat::RecordHeaderSize(4), 0u);
}

TEST_F(BankContainerTest, HandlesCarryTheBlockAndTheSerial) {
  Bytes a = SoundBankFiles::WriteBank(MakeBank(1, 3, 1));
  Bytes b = SoundBankFiles::WriteBank(MakeBank(2, 3, 1));
  Bytes c = SoundBankFiles::WriteBank(MakeBank(3, 3, 1));
  const std::int32_t first = Register(a);
  const std::int32_t second = Register(b);
  const std::int32_t third = Register(c);
  EXPECT_EQ(BankContainer::BlockIndexOf(first), 0);
  EXPECT_EQ(BankContainer::BlockIndexOf(third), 2);
  EXPECT_EQ(third & BankContainer::kSerialMask, (second & BankContainer::kSerialMask) + 1);
  EXPECT_EQ(third >> 22, 2);
  // A stale handle (the block now holds another bank) names nothing.
  ASSERT_TRUE(container.ReleaseBank(second));
  Bytes d = SoundBankFiles::WriteBank(MakeBank(4, 3, 1));
  const std::int32_t reused = Register(d);
  EXPECT_EQ(BankContainer::BlockIndexOf(reused), 1);
  EXPECT_EQ(container.FindBank(second), nullptr);
  EXPECT_FALSE(container.ReleaseBank(second));
  EXPECT_EQ(container.FindBank(0), nullptr);
}

TEST_F(BankContainerTest, RefusedImagesLeaveThePoolAsItWas) {
  Bytes good = SoundBankFiles::WriteBank(MakeBank(5, 3, 4));
  struct Damage {
    const char* name;
    std::size_t offset;
    std::uint32_t value;
    std::size_t bytes;
  };
  const std::size_t h = 48;
  const Damage damages[] = {
      {"skeleton type", 4, 0x204C4453u /* "SDL " */, 4},
      {"version 4", 8, 4, 4},
      {"wrong magic", 0, 0x42445658u, 4},
      {"directory past the end", 14, 0xFFF0, 2},
      {"sound count past the table", h + 0, 0xFFFF, 2},
      {"sound record outside", h + 32, 0xFFFFFF00u, 4},
      {"sequence table outside", h + 8, 0xFFFFFFF0u, 4},
      {"wave table outside", h + 12, 0x7FFFFFFFu, 4},
      {"category table outside", h + 24, 0x7FFFFFFFu, 4},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    Bytes image = good;
    std::memcpy(image.data() + damage.offset, &damage.value, damage.bytes);
    const std::size_t free = container.CountFreeBlocks();
    EXPECT_EQ(Register(image), 0);
    EXPECT_EQ(container.GetLoadedCount(), 0);
    EXPECT_EQ(container.CountFreeBlocks(), free);
  }
  // A wave whose data runs past the image, and an image cut short.
  Bytes cut = good;
  cut.resize(good.size() - 8);
  EXPECT_EQ(Register(cut), 0);
  Bytes tooShort(20, 0);
  std::memcpy(tooShort.data(), "KVDB", 4);
  EXPECT_EQ(Register(tooShort), 0);
  EXPECT_NE(Register(good), 0);
}

TEST_F(BankContainerTest, FindSoundByIdAcrossASharedBucket) {
  // 12, 76 and 140 share bucket 12.
  Bytes b76 = SoundBankFiles::WriteBank(MakeBank(76, 3, 9));
  Bytes b140 = SoundBankFiles::WriteBank(MakeBank(140, 3, 9));
  Bytes b12 = SoundBankFiles::WriteBank(MakeBank(12, 3, 9));
  Bytes b12b = SoundBankFiles::WriteBank(MakeBank(12, 3, 3, 100));
  // 13 as a tool bank and 77 with its sounds out of order: looked up through
  // the bank kind's own search, the others by their own index.
  Bytes b13 = SoundBankFiles::WriteBank(MakeBank(13, 3, 4));
  SoundBankFiles::Bank shuffled = MakeBank(77, 3, 4);
  std::swap(shuffled.sounds[1].index, shuffled.sounds[3].index);
  Bytes b77 = SoundBankFiles::WriteBank(shuffled);
  Register(b76);
  Register(b140);
  const std::int32_t h12 = Register(b12);
  const std::int32_t h12b = Register(b12b);
  const std::int32_t h13 = Register(b13, 1);
  const std::int32_t h77 = Register(b77);
  struct Case {
    std::int32_t id;
    bool found;
    std::int32_t handle, index;
  };
  const Case cases[] = {{12007, true, h12, 7}, {12101, true, h12b, 1}, {12050, false, 0, 0},
                        {76008, true, 0, 8},   {-1, false, 0, 0},      {99000, false, 0, 0},
                        {12000, true, h12, 0}, {12008, true, h12, 8},  {12009, false, 0, 0},
                        {13002, true, h13, 2}, {13004, false, 0, 0},   {77001, true, h77, 3},
                        {77003, true, h77, 1}, {77004, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::int32_t handle = 0;
    std::int32_t index = -1;
    EXPECT_EQ(container.FindSoundById(c.id, &handle, &index), c.found);
    if (c.found && c.handle != 0) EXPECT_EQ(handle, c.handle);
    if (c.found) EXPECT_EQ(index, c.index);
  }
  EXPECT_EQ(container.FindBankHandleById(12007), h12);
  EXPECT_EQ(container.FindBankById(12101)->GetHandle(), h12b);
  EXPECT_EQ(container.FindBankByNumber(140)->GetBankNumber(), 140);
}

TEST_F(BankContainerTest, WavesOfActualAndToolBanks) {
  Bytes image = SoundBankFiles::WriteBank(MakeBank(3, 3, 2));
  Bytes copy = image;
  const std::int32_t actual = Register(image);
  const std::int32_t tool = Register(copy, 1);
  Bank* a = container.FindBank(actual);
  Bank* t = container.FindBank(tool);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->GetFlags() & Bank::kTool);
  EXPECT_NE(t->GetImage(), copy.data());  // the tool bank keeps its own copy
  // Wave 0 and wave 1 sit at different offsets; compare against the image.
  auto waveAt = [](Bank* bank, int index) {
    return bank->GetWave(static_cast<std::uint16_t>(index)) - bank->GetImage();
  };
  const auto wave0 = waveAt(a, 0);
  const auto wave1 = waveAt(a, 1);
  EXPECT_NE(wave0, wave1);
  EXPECT_EQ(a->GetWave(0x4003) - a->GetImage(), wave0);
  EXPECT_EQ(t->GetWave(0x4003) - t->GetImage(), wave0);
  EXPECT_EQ(a->GetWave(0x4001) - a->GetImage(), wave1);
  EXPECT_EQ(t->GetWave(0x4001) - t->GetImage(), wave0);
  EXPECT_EQ(a->GetWave(7) - a->GetImage(), wave0);
  EXPECT_EQ(t->GetWave(7), nullptr);
  EXPECT_EQ(a->GetWave(0x8005), nullptr);  // no common bank
  EXPECT_EQ(a->FindSoundIndex(3001), 1);
  EXPECT_EQ(t->FindSoundIndex(3001), 1);
  const std::uint8_t record[24] = {1, 2, 3, 1};
  EXPECT_TRUE(t->ReplaceSound(5, sizeof(record), record));
  EXPECT_EQ(t->GetSoundCount(), 3);
  EXPECT_EQ(t->GetSoundBus(2), 2);
  t->SetLastChoice(998, 4);
  EXPECT_EQ(t->GetLastChoice(998), 4);
  EXPECT_EQ(t->GetLastChoice(999), -1);
}

TEST_F(BankContainerTest, ListsWalksAndCapacity) {
  std::vector<Bytes> images;
  for (int i = 0; i < 5; ++i)
    images.push_back(SoundBankFiles::WriteBank(MakeBank(static_cast<std::uint16_t>(20 + i), 3, 2)));
  for (Bytes& image : images) ASSERT_NE(Register(image), 0);
  std::int32_t ids[2] = {};
  EXPECT_EQ(container.ListBanks(ids, 2, 0), 5);
  EXPECT_EQ(ids[0], 20000);
  EXPECT_EQ(ids[1], 21000);
  BankWalker walker;
  container.BeginBankWalk(&walker);
  std::vector<std::int32_t> walked;
  while (container.NextBank(&walker)) walked.push_back(walker.current);
  EXPECT_EQ(walked, (std::vector<std::int32_t>{20000, 20001, 21000, 21001, 22000, 22001, 23000, 23001, 24000,
                                               24001}));
  EXPECT_EQ(walker.current, -1);
  EXPECT_EQ(container.GetLoadedBankBytes(0), 5 * images[0].size());
  EXPECT_EQ(container.GetLoadedBankBytes(2), 0u);  // first sounds play on bus 1
  BankContainer huge(5000);
  EXPECT_EQ(huge.GetCapacity(), BankContainer::kMaxBanks);
}

// A data source over a byte block.
class Source : public IBankSource {
 public:
  explicit Source(Bytes bytes) : bytes_(std::move(bytes)) {}
  bool Lock() override { return available; }
  void Unlock() override {}
  void* GetData() override { return available ? bytes_.data() : nullptr; }
  std::size_t GetSize() override { return bytes_.size(); }
  bool available = true;

 private:
  Bytes bytes_;
};

TEST_F(BankContainerTest, CopiedBanksCompactTheirRecords) {
  Source source(SoundBankFiles::WriteBank(MakeBank(9, 3, 4)));
  Source owner(Bytes{});
  const std::int32_t handle = container.RegisterCopiedBank(&source, &owner);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(container.RegisterCopiedBank(&source, &owner), handle);
  Bank* bank = container.FindBank(handle);
  ASSERT_NE(bank->GetCompactRecords(), nullptr);
  EXPECT_EQ(bank->GetImage(), nullptr);
  EXPECT_EQ(bank->GetSoundId(3), 9003);
  EXPECT_EQ(bank->GetLastChoice(3), 0xFFFF);
  EXPECT_EQ(bank->GetExtraRecord(2)[BankFormat::kReverbPreset], 2);
  EXPECT_EQ(container.FindBankHandleById(9002), handle);
  EXPECT_TRUE(container.ReleaseBank(handle));
}

TEST(SoundBankHeap, FitsSplitsAndMerges) {
  std::vector<std::uint8_t> region(4096 + 64);
  BankHeap heap;
  heap.Initialize(region.data(), region.size(), true);
  const std::size_t freeBytes = heap.GetFreeBytes();
  EXPECT_EQ(heap.Allocate(0, 4, true), nullptr);
  void* a = heap.Allocate(100, 16, true);
  void* b = heap.Allocate(200, 64, true);
  void* c = heap.Allocate(50, 4, false);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 64, 0u);
  EXPECT_LT(a, b);
  EXPECT_GT(c, b);  // from the back
  EXPECT_EQ(heap.Allocate(100000, 4, true), nullptr);
  heap.Free(b);
  heap.Free(nullptr);
  void* again = heap.Allocate(150, 16, true);  // best fit: b's hole
  EXPECT_LT(again, c);
  heap.Free(again);
  heap.Free(a);
  heap.Free(c);
  EXPECT_EQ(heap.CountFreeBlocks(), 1u);
  EXPECT_EQ(heap.GetFreeBytes(), freeBytes);
}

}  // namespace
