#include "src/PackResource/CharArray.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

CharArray::CharArray(std::size_t size)
    : bytes_(size > 0 ? std::make_unique<std::uint8_t[]>(size) : nullptr), size_(size) {}

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
