// A stream bank's three reads (header, fill, top-up) over a memory reader
// holding the input, then the bank's lookups and its reserve region. Byte 0
// picks the buffer size and segment count.

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "src/Sd/Driver/BankContainer.h"
#include "src/Sd/Driver/IStreamReader.h"
#include "src/Sd/Driver/StreamBank.h"
#include "src/Sd/Driver/StreamReadThread.h"

namespace {

using namespace YORB::Ulka::Engine::Sd::Driver;

class MemoryReader : public IStreamReader {
 public:
  MemoryReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::int64_t Read(void* destination, std::int64_t offset, std::int64_t size) override {
    if (offset < 0 || size < 0 || static_cast<std::uint64_t>(offset) >= size_) return kReadError;
    const std::uint64_t left = size_ - static_cast<std::uint64_t>(offset);
    const std::uint64_t n = static_cast<std::uint64_t>(size) < left ? static_cast<std::uint64_t>(size) : left;
    std::memcpy(destination, data_ + offset, n);
    return static_cast<std::int64_t>(n);
  }
  bool CanAbandon() const override { return true; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

struct ThreadOnce {
  ThreadOnce() {
    YORB::Ulka::Engine::Common::ThreadParameters parameters;
    parameters.name = "UlkaSd StreamHandler";
    StartStreamReadThread(parameters);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ThreadOnce thread;
  if (size < 1 || size > (1u << 20)) return 0;
  const std::uint32_t bufferSize = 4096u << (data[0] & 3);
  const std::uint32_t segments = 2u + ((data[0] >> 2) & 3);
  const std::uint32_t fill = (data[0] & 0x40) ? 4096 : bufferSize;
  MemoryReader reader(data + 1, size - 1);
  std::vector<std::uint8_t> buffer(bufferSize);
  BankContainer container(2);
  const std::int32_t handle =
      container.RegisterStreamBank(&reader, buffer.data(), bufferSize, fill, segments);
  container.StartStreaming(handle);
  auto* bank = static_cast<StreamBank*>(container.FindBank(handle));
  for (int i = 0; i < 100000 && bank && !bank->IsReady(); ++i) {
    container.AdvanceStreamBanks();
    std::this_thread::yield();
  }
  if (bank && bank->IsReady()) {
    volatile std::uint32_t sink = 0;
    if (const std::uint8_t* record = bank->GetSound(0)) sink = sink + record[15];
    if (const std::uint8_t* wave = bank->GetWave(0)) sink = sink + wave[31];
    if (const std::uint8_t* extra = bank->GetExtraRecord(0)) sink = sink + extra[127];
    sink = sink + static_cast<std::uint32_t>(bank->GetSoundBus(0) + bank->IsSoundLooping(0));
    if (auto* block = static_cast<std::uint8_t*>(bank->ReserveBlock(64, 16))) block[63] = 1;
  }
  CancelAllStreamReads(true);
  container.ReleaseBank(handle);
  return 0;
}
