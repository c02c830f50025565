// Sound banks: registration (in place and as a tool copy) and every
// per-sound lookup over a bank the reader accepted. Byte 0 picks the kind,
// the rest is the image.

#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Sd/Driver/ActualBank.h"
#include "src/Sd/Driver/Bank.h"
#include "src/Sd/Driver/BankContainer.h"
#include "src/Sd/Driver/BankFormat.h"

namespace {

using namespace YORB::Ulka::Engine::Sd::Driver;

volatile std::uint32_t gSink = 0;

void Touch(const std::uint8_t* bytes, std::size_t size) {
  if (!bytes) return;
  for (std::size_t i = 0; i < size; ++i) gSink = gSink + bytes[i];
}

void Lookups(Bank* bank) {
  const std::int32_t count = bank->GetSoundCount();
  for (std::int32_t i = -1; i <= count; ++i) {
    gSink = gSink +
            static_cast<std::uint32_t>(bank->GetSoundBus(i) + bank->GetSoundId(i) + bank->IsSoundLooping(i));
    const std::uint8_t* record = bank->GetSound(i);
    Touch(record, 16);
    if (record) {
      const std::uint32_t id = static_cast<std::uint32_t>(bank->GetBankNumber()) * 1000u +
                               ReadLe<std::uint16_t>(record + BankFormat::kSoundIndex);
      gSink = gSink +
              static_cast<std::uint32_t>(bank->FindSoundIndex(static_cast<std::int32_t>(id % 0x7FFFFFFF)));
    }
    Touch(bank->GetExtraRecord(i), BankFormat::kExtraRecordSize);
    bank->SetLastChoice(i, bank->GetLastChoice(i));
    const std::uint8_t* sequence = bank->GetSequence(i);
    if (sequence) Touch(sequence, 1);
  }
  for (std::uint32_t reference : {0u, 1u, 2u, 0x4000u, 0x4001u, 0x8000u, 0xFFFFu}) {
    const std::uint8_t* wave = bank->GetWave(static_cast<std::uint16_t>(reference));
    if (!wave) continue;
    Touch(wave, BankFormat::kWaveHeaderSize);
    if (!(bank->GetFlags() & Bank::kTool)) {
      const std::uint64_t size = std::uint64_t{BankFormat::kWaveHeaderSize} +
                                 ReadLe<std::uint32_t>(wave + BankFormat::kWaveExtraSize) +
                                 ReadLe<std::uint32_t>(wave + BankFormat::kWaveDataSize);
      if (ReadLe<std::uint32_t>(wave + BankFormat::kWaveCodec) != BankFormat::kCodecNone)
        Touch(wave, static_cast<std::size_t>(size));
    }
  }
  if (!(bank->GetFlags() & Bank::kTool)) {
    auto* actual = static_cast<ActualBank*>(bank);
    for (std::uint16_t category : {0, 1, 100, 0xFFFF}) Touch(actual->GetCategoryRecord(category), 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const std::int32_t tool = data[0] & 1;
  // The image in its own block, so that a read past it is caught.
  std::vector<std::uint8_t> image(data + 1, data + size);
  BankContainer container(4);
  const std::int32_t handle = container.RegisterBank(image.data(), image.size(), tool);
  if (Bank* bank = container.FindBank(handle)) {
    Lookups(bank);
    std::int32_t found = 0;
    std::int32_t index = 0;
    container.FindSoundById(bank->GetBankNumber() * 1000 + 1, &found, &index);
    container.ReleaseBank(handle);
  }
  return 0;
}
