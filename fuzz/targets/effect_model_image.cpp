// A model's data as the effect model table loads it: the first byte is the
// model file's texture reference count, the rest the data (an in-place image
// from format version 3 on, indexed sections below), described into the
// renderer's model.

#include <cstdint>
#include <string>

#include "src/UlkaVfx/Model/ImageModel.h"

namespace M = YORB::Ulka::Engine::UlkaVfx::Model;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1u << 20) return 0;
  M::ModelDescription model;
  std::string error;
  M::DescribeModelData(data + 1, size - 1, data[0], model, &error);
  return 0;
}
