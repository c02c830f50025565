#include "Application/Scene/PackedFileRead.h"

#include <cstdio>
#include <cstring>

#include "Component/source/Resource/Resource.h"
#include "platform/Kernel/KernelThread.h"
#include "yorb/File/LocalFile.h"
#include "yorb/Misc/ErrorStack.h"

namespace Application::Scene {

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint64_t RoundUp16(std::uint64_t value) {
  return (value + 15) & ~std::uint64_t{15};
}

// The receiver's allocations may be exhausted for a moment (the scene thread
// frees as it goes): try a few times, giving the processor away in between.
template <class Allocate>
std::uint8_t* AllocateWithRetries(Allocate allocate) {
  for (int attempt = 0; attempt < kAllocationTries; ++attempt) {
    if (std::uint8_t* block = allocate()) return block;
    if (!Platform::SwitchToThread()) Platform::Sleep(1);
  }
  return nullptr;
}

bool ReadParts(Yorb::File::LocalFile& file, std::uint32_t length, const std::uint8_t* header,
               PackedReadReceiver& receiver) {
  if (std::memcmp(header, kPackedFileTag, sizeof kPackedFileTag) == 0) {
    const std::uint32_t end = BigEndian32(header + 4);
    const std::uint32_t start = BigEndian32(header + 8);
    const std::uint32_t middle = BigEndian32(header + 12);
    // Offsets out of order would make the part sizes wrap to huge values.
    if (middle < start || end < middle) return false;
    const std::uint32_t first = middle - start;
    const std::uint32_t second = end - middle;
    std::uint8_t* firstBlock =
        first == 0 ? nullptr : AllocateWithRetries([&] { return receiver.AllocateFirst(first); });
    if (first != 0 && firstBlock == nullptr) return false;
    // The first part's tail may be padding: it counts as complete when the
    // read and the wanted size round to the same multiple of 16.
    const std::uint32_t got = first == 0 ? 0 : file.Read(firstBlock, first);
    if (RoundUp16(got) != RoundUp16(first)) return false;
    // An empty part needs no memory (a receiver may answer null for 0 bytes).
    if (second == 0) return true;
    std::uint8_t* secondBlock = AllocateWithRetries([&] { return receiver.AllocateSecond(second); });
    if (secondBlock == nullptr) return false;
    return file.Read(secondBlock, second) == second;
  }
  std::uint8_t* block = AllocateWithRetries([&] { return receiver.AllocateFirst(length); });
  if (block == nullptr) return false;
  if (length <= kPackedHeaderSize) {
    std::memcpy(block, header, length);
    return true;
  }
  std::memcpy(block, header, kPackedHeaderSize);
  const std::uint32_t rest = length - kPackedHeaderSize;
  return file.Read(block + kPackedHeaderSize, rest) == rest;
}

}  // namespace

bool PackedReadReceiver::ReadItself(Yorb::File::LocalFile& /*file*/, bool* handled) {
  *handled = false;
  return false;
}

bool ReadPackedFile(Yorb::File::LocalFile& file, std::uint32_t offset, std::uint32_t requested,
                    PackedReadReceiver& receiver) {
  bool handled = false;
  const bool own = receiver.ReadItself(file, &handled);
  if (handled) return own;

  if (!file.IsOpen()) {
    Yorb::Misc::ErrorStack::Push(kErrorFileNotOpen);
    receiver.OnReadFailed();
    return false;
  }
  if (offset != 0) file.Seek(offset, SEEK_SET);
  const std::uint32_t fileSize = file.GetSize();
  const std::uint32_t available = offset < fileSize ? fileSize - offset : 0;
  std::uint32_t length = requested == 0 ? fileSize : requested;
  if (length > available) length = available;

  std::uint8_t header[kPackedHeaderSize] = {};
  bool ok =
      file.Read(header, kPackedHeaderSize) == kPackedHeaderSize && ReadParts(file, length, header, receiver);
  if (ok) {
    receiver.OnReadDone();
  } else {
    receiver.OnReadFailed();
  }
  return ok;
}

bool SceneFileReadHook(Yorb::File::LocalFile& file, Component::Resource::Resource& resource) {
  std::int32_t argument = 0;
  Component::Resource::ResourceReader* reader = resource.GetReader(&argument);
  if (reader == nullptr) return false;
  if (auto* receiver = dynamic_cast<PackedReadReceiver*>(reader))
    return ReadPackedFile(file, resource.GetOffset(), resource.GetRequestedSize(), *receiver);
  // Any other reader reads as it would without the hook.
  std::uint8_t* buffer = resource.GetBuffer();
  std::uint8_t flag = 0;
  const bool ok = reader->Read(file, argument, &buffer, &flag);
  if (buffer != resource.GetBuffer()) resource.AdoptBuffer(buffer, resource.GetRequestedSize());
  return ok;
}

}  // namespace Application::Scene
