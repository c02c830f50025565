// Packs: the chunked archive of named, deflated entries, in both byte orders.

#include <cstdint>

#include "yorb/Data/PackRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  for (bool big : {false, true}) {
    Yorb::Data::PackRead pack(data, size);
    if (big) pack.SetBigEndian(true);
    pack.Rewind();
    for (int steps = 0; steps < 4096 && pack.Next(); ++steps) {
      (void)pack.GetName();
    }
  }
  return 0;
}
