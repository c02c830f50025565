#pragma once

// A model file written by the effect writer, read back as the renderer's
// model description: the file frame opened, its model section indexed and
// described.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "src/UlkaVfx/Model/SectionModel.h"
#include "src/Vfx/ResourceLoader/ModelLoader.h"
#include "src/Vfx/Vek/ExResource/ResourceImage.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model::Testing {

struct WrittenModel {
  std::vector<std::uint8_t> section;
  std::unique_ptr<Vfx::ResourceLoader::Model::ModelBlock> block;
  std::uint32_t textureReferences = 0;
};

// Opens a model file and indexes its section (in place, in a copy of its own).
inline ::testing::AssertionResult ReadModelFile(const std::vector<std::uint8_t>& file, WrittenModel& out) {
  namespace X = Vfx::Vek::ExResource;
  X::ResourceImage image;
  std::string reason;
  if (X::ResourceImage::Open(file.data(), file.size(), image, &reason) != X::ImageError::None)
    return ::testing::AssertionFailure() << "frame refused: " << reason;
  const auto at = image.Root<std::uint32_t>(X::ModelRoot::kSectionAt);
  const auto size = image.Root<std::uint32_t>(X::ModelRoot::kSectionSizeAt);
  const std::uint8_t* bytes = image.Image().Bytes(at, size);
  if (bytes == nullptr) return ::testing::AssertionFailure() << "section outside the image";
  out.section.assign(bytes, bytes + size);
  out.textureReferences = image.Root<std::uint32_t>(X::ModelRoot::kReferenceCountAt);
  std::string error;
  out.block = Vfx::ResourceLoader::Model::LoadFromMemory(out.section.data(), out.section.size(), 0, &error);
  if (out.block == nullptr) return ::testing::AssertionFailure() << "section refused: " << error;
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult DescribeModelFile(const std::vector<std::uint8_t>& file,
                                                    ModelDescription& out) {
  WrittenModel model;
  if (auto read = ReadModelFile(file, model); !read) return read;
  std::string error;
  if (!DescribeModelSection(*model.block, model.textureReferences, out, &error))
    return ::testing::AssertionFailure() << "not a drawable model: " << error;
  return ::testing::AssertionSuccess();
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model::Testing
