#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

// Byte order of an effect resource image (frame byte 12: 0 little-endian,
// 1 big-endian). Leaf, leaf-instance, model and texture images may come in
// either order; effect images carry an instance record that is read in this
// machine's order only, so a big-endian effect image is refused.
inline constexpr std::uint8_t kLittleEndian = 0;
inline constexpr std::uint8_t kBigEndian = 1;

// Reverses every multi-byte field of the image in `bytes` (frame, relocation
// table, pointer slots, root record, items, control lists, reference
// entries). `foreign` says the image is in the other order now (the counts
// are read after reversal) or in this machine's order (read before). False,
// with nothing changed, when a field lies outside or the kind cannot be
// reversed. The order byte is set to the new order.
bool ReverseImage(std::uint8_t* bytes, std::size_t size, bool foreign);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
