// Bank registration with every table checked, against copying the image;
// sound look-up by id over 64 banks, against a hash map of the same ids.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <unordered_map>
#include <vector>

#include "src/Sd/Driver/BankContainer.h"
#include "tools/SoundBank/SoundBankFiles.h"

namespace {

using namespace YORB::Ulka::Engine::Sd::Driver;

constexpr int kBankSounds = 500;
constexpr std::size_t kFiveMegabytes = 5u << 20;

// A bank of about 5 MB: 500 sounds, one wave each.
SoundBankFiles::Bytes BigBank() {
  SoundBankFiles::Bank bank;
  bank.bankNumber = 7;
  const std::size_t waveBytes = kFiveMegabytes / kBankSounds;
  for (int i = 0; i < kBankSounds; ++i) {
    SoundBankFiles::Sound sound;
    sound.tracks.push_back({0, static_cast<std::uint16_t>(i)});
    bank.sounds.push_back(sound);
    SoundBankFiles::Wave wave;
    wave.data.assign(waveBytes, static_cast<std::uint8_t>(i));
    bank.waves.push_back(wave);
  }
  bank.sequences.push_back({0});
  return SoundBankFiles::WriteBank(bank);
}

void BM_RegisterBank(benchmark::State& state) {
  SoundBankFiles::Bytes image = BigBank();
  BankContainer container(4);
  for (auto _ : state) {
    const std::int32_t handle = container.RegisterBank(image.data(), image.size(), 0);
    benchmark::DoNotOptimize(handle);
    container.ReleaseBank(handle);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_RegisterBank);

void BM_CopyImage(benchmark::State& state) {
  const SoundBankFiles::Bytes image = BigBank();
  std::vector<std::uint8_t> copy(image.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), image.data(), image.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_CopyImage);

constexpr int kBanks = 64;
constexpr int kSoundsPerBank = 32;

std::vector<std::int32_t> Ids() {
  std::vector<std::int32_t> ids;
  std::mt19937 random(5);
  for (int i = 0; i < 4096; ++i)
    ids.push_back(static_cast<std::int32_t>(random() % kBanks) * 1000 +
                  static_cast<std::int32_t>(random() % kSoundsPerBank));
  return ids;
}

void BM_FindSoundById(benchmark::State& state) {
  std::vector<SoundBankFiles::Bytes> images;
  for (int b = 0; b < kBanks; ++b) {
    SoundBankFiles::Bank bank;
    bank.bankNumber = static_cast<std::uint16_t>(b);
    for (int s = 0; s < kSoundsPerBank; ++s) {
      SoundBankFiles::Sound sound;
      sound.tracks.push_back({0, 0x4000});
      bank.sounds.push_back(sound);
    }
    images.push_back(SoundBankFiles::WriteBank(bank));
  }
  BankContainer container(kBanks);
  for (SoundBankFiles::Bytes& image : images) container.RegisterBank(image.data(), image.size(), 0);
  const std::vector<std::int32_t> ids = Ids();
  std::size_t next = 0;
  for (auto _ : state) {
    std::int32_t handle = 0;
    std::int32_t index = 0;
    benchmark::DoNotOptimize(container.FindSoundById(ids[next], &handle, &index));
    benchmark::DoNotOptimize(index);
    next = (next + 1) % ids.size();
  }
}
BENCHMARK(BM_FindSoundById);

void BM_HashMapLookup(benchmark::State& state) {
  struct Found {
    std::int32_t handle;
    std::int32_t index;
  };
  std::unordered_map<std::int32_t, Found> map;
  for (int b = 0; b < kBanks; ++b) {
    for (int s = 0; s < kSoundsPerBank; ++s) map[b * 1000 + s] = {b + 1, s};
  }
  const std::vector<std::int32_t> ids = Ids();
  std::size_t next = 0;
  for (auto _ : state) {
    auto it = map.find(ids[next]);
    benchmark::DoNotOptimize(it);
    next = (next + 1) % ids.size();
  }
}
BENCHMARK(BM_HashMapLookup);

}  // namespace

BENCHMARK_MAIN();
