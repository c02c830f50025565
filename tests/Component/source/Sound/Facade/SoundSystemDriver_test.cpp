#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Component/source/Sound/Facade/SoundSystemDriver.h"
#include "src/Sd/Driver/ISoundDriver.h"
#include "src/Sd/SoundSystem.h"
#include "tools/SoundBank/SoundBankFiles.h"

namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
using Component::Sound::IStreamReader;
using Component::Sound::SoundSystemDriver;

class BytesReader : public IStreamReader {
 public:
  explicit BytesReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Read(void* buffer, std::uint64_t offset, std::uint64_t size) override {
    if (fail) return kReadError;
    if (offset >= bytes_.size()) return 0;
    const std::uint64_t n = std::min<std::uint64_t>(size, bytes_.size() - offset);
    std::memcpy(buffer, bytes_.data() + offset, n);
    return n;
  }
  bool fail = false;

 private:
  std::vector<std::uint8_t> bytes_;
};

class SoundSystemDriverTest : public ::testing::Test {
 protected:
  // No engine is registered: the system starts silent.
  void SetUp() override { Sd::StartSoundSystem(0, nullptr); }
  void TearDown() override { Sd::FinalizeSoundSystem(false); }
};

TEST_F(SoundSystemDriverTest, BanksStreamsAndVolumes) {
  SoundSystemDriver driver;
  EXPECT_TRUE(driver.IsAvailable());
  EXPECT_TRUE(Sd::IsSoundOff());
  SoundBankFiles::Bytes image = SoundBankFiles::WriteBank(SoundBankFiles::MakeToneBank(5, 3));
  const std::int32_t bank = driver.LoadBank(image.data(), 0);
  ASSERT_NE(bank, 0);
  EXPECT_TRUE(driver.IsBankIdle(bank));
  EXPECT_TRUE(driver.UnloadBank(bank, false));
  EXPECT_FALSE(Sd::GetSoundDriver()->HasBank(bank));

  const SoundBankFiles::Bytes file = SoundBankFiles::WriteStreamBank(SoundBankFiles::MakeToneBank(6, 3));
  BytesReader reader(file);
  std::vector<std::uint8_t> header(4096);
  const std::int32_t stream = driver.CreateStream(&reader, header.data(), 4096, 0, 2);
  ASSERT_NE(stream, 0);
  while (!Sd::GetBankController(stream).IsReady()) Sd::UpdateSoundSystem(1);
  EXPECT_EQ(std::memcmp(header.data(), file.data(), std::min<std::size_t>(4096, file.size())), 0);
  EXPECT_TRUE(driver.UnloadBank(stream, false));

  // A read error ends the stream's reads; the bank can go.
  BytesReader broken(file);
  broken.fail = true;
  const std::int32_t failed = driver.CreateStream(&broken, header.data(), 4096, 0, 2);
  ASSERT_NE(failed, 0);
  while (!driver.IsBankIdle(failed)) Sd::UpdateSoundSystem(1);
  EXPECT_TRUE(driver.UnloadBank(failed, false));

  driver.SetBusVolume(2, 0.5f, 0);
  EXPECT_FLOAT_EQ(driver.GetBusVolume(2), 0.5f);
  EXPECT_EQ(driver.GetBusVolume(99), 0.0f);
  EXPECT_EQ(driver.PlaySound(bank, 0, 0), 0);
}

}  // namespace
