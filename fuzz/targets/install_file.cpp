// Install files: the header, block table and deflated pieces, decoded into
// a scratch folder by the decoder and its unpacker threads.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Component/source/Install/InstallModule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  using Yorb::Misc::Utf8String;
  if (size > 1u << 18) return 0;
  static const fs::path folder =
      fs::temp_directory_path() / ("corvane_fuzz_install_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The decoder reads split files: "<name>.div.0000" is the first part.
  {
    std::ofstream out(folder / "in.ins.div.0000", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Component::Install::InstallModule module;
  auto* decoder = module.CreateDecoder(Utf8String((folder / "out").string()),
                                       Utf8String((folder / "in.ins").string()), 2);
  if (decoder) {
    for (int i = 0; i < 20000 && !decoder->IsFinished(); ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (!decoder->IsFinished()) {
      decoder->Cancel();
      while (!decoder->IsFinished()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    decoder->Release();
  }
  fs::remove_all(folder);
  return 0;
}
