#pragma once

// The material's "PRAM" parameter block, read in place and little-endian:
// the render-state word, two header bytes, the alpha-test threshold and two
// tables (shader-constant parameters, texture samplers), each a count, an
// array of record offsets and an array of name offsets, all counted from the
// block's start. Validate checks every table entry against the block once;
// the accessors then read only what was checked.

#include <cstddef>
#include <cstdint>

#include "src/Dw/SceneGraph/ResourceUid.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class MaterialParameterBlock {
 public:
  static constexpr std::uint32_t kHeaderSize = 32;
  static constexpr std::uint32_t kParameterTable = 0;
  static constexpr std::uint32_t kSamplerTable = 1;
  static constexpr std::uint32_t kRecordMinimum = 16;
  static constexpr std::uint8_t kKindTexture = 2;
  static constexpr std::uint16_t kDepthTestBit = 1u << 11;
  static constexpr std::uint8_t kSamplerBlockFlag = 1u << 5;

  // The texture references at the end of a sampler record.
  struct TextureReference {
    SceneGraph::Resource::ResourceUid idA;
    std::uint32_t wordA = 0;
    SceneGraph::Resource::ResourceUid idB;
    std::uint32_t wordB = 0;
  };

  // False when a table or a record or name it lists lies outside the block.
  static bool Validate(const std::uint8_t* block, std::size_t size);

  MaterialParameterBlock(const std::uint8_t* block, std::size_t size) : block_(block), size_(size) {}

  std::uint16_t GetRenderState() const;
  float GetAlphaTestThreshold() const;
  std::uint32_t GetCount(std::uint32_t table) const;
  // Record i of a table (its offset checked), null outside the table.
  const std::uint8_t* GetRecord(std::uint32_t table, std::uint32_t i) const;
  // Bytes of record i: up to the next record, name or table, or the block's end.
  std::size_t RecordExtent(std::uint32_t table, std::uint32_t i) const;
  // Bytes from record i to the end of the block.
  std::size_t GetRecordRoom(std::uint32_t table, std::uint32_t i) const;
  const char* GetName(std::uint32_t table, std::uint32_t i) const;
  // The alias name of sampler record i (after its texture name), null without one.
  const char* GetSamplerAlias(std::uint32_t i) const;
  // The references of sampler record i; false when the record carries none.
  bool GetTextureReference(std::uint32_t i, TextureReference* out) const;

 private:
  std::uint32_t Word(std::size_t offset) const;
  std::uint32_t TableBase(std::uint32_t table) const { return 8 + 12 * table; }

  const std::uint8_t* block_;
  std::size_t size_;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
