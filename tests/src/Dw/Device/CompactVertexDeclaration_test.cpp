#include "src/Dw/Device/CompactVertexDeclaration.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "tests/src/Dw/DeviceFixture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

using namespace Platform::D3D9;

class CompactVertexDeclarationTest : public DeviceFixture {
 protected:
  // The converted elements (end element included), or empty when none was made.
  std::vector<D3DVERTEXELEMENT9> Convert(const std::vector<VertexElement>& elements) {
    IDirect3DVertexDeclaration9* declaration = reinterpret_cast<IDirect3DVertexDeclaration9*>(this);
    const HRESULT hr = CreateVertexDeclaration(&declaration, elements.data());
    if (hr != S_OK || !declaration) return {};
    std::vector<D3DVERTEXELEMENT9> out = AsRecording(declaration)->Elements();
    declaration->Release();
    return out;
  }
  static constexpr VertexElement kEnd{0xFF, 0, 0, 0, 0, 0};
};

TEST_F(CompactVertexDeclarationTest, FormatAndComponentCountGiveTheDeclarationType) {
  constexpr BYTE U = D3DDECLTYPE_UNUSED;
  const BYTE expected[7][4] = {
      {U, D3DDECLTYPE_SHORT2N, U, D3DDECLTYPE_SHORT4N},
      {D3DDECLTYPE_FLOAT1, D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4},
      {U, D3DDECLTYPE_FLOAT16_2, U, D3DDECLTYPE_FLOAT16_4},
      {U, U, U, D3DDECLTYPE_UBYTE4N},
      {U, D3DDECLTYPE_SHORT2, U, D3DDECLTYPE_SHORT4},
      {U, U, U, U},
      {U, U, U, D3DDECLTYPE_UBYTE4},
  };
  std::vector<VertexElement> list;
  for (std::uint8_t format = 0; format < 7; ++format)
    for (std::uint16_t count = 1; count <= 4; ++count)
      list.push_back(
          VertexElement{1, format, 0, 0xAB, static_cast<std::uint16_t>(format * 16 + count), count});
  ASSERT_LE(list.size(), 28u);
  // Sixteen elements per declaration at most: convert in two halves.
  for (std::size_t half = 0; half < 2; ++half) {
    std::vector<VertexElement> part(list.begin() + half * 14, list.begin() + half * 14 + 14);
    part.push_back(kEnd);
    const std::vector<D3DVERTEXELEMENT9> out = Convert(part);
    ASSERT_EQ(out.size(), 15u);
    for (std::size_t i = 0; i < 14; ++i) {
      const VertexElement& in = part[i];
      SCOPED_TRACE(testing::Message() << "format " << int(in.type) << " count " << in.count);
      EXPECT_EQ(out[i].Type, expected[in.type][in.count - 1]);
      EXPECT_EQ(out[i].Stream, 1);
      EXPECT_EQ(out[i].Offset, in.offset);
      EXPECT_EQ(out[i].Method, 0);
    }
    EXPECT_EQ(out[14].Stream, 0xFF);
    EXPECT_EQ(out[14].Type, D3DDECLTYPE_UNUSED);
  }
}

TEST_F(CompactVertexDeclarationTest, SemanticGivesUsageAndUsageIndex) {
  struct Case {
    std::uint8_t semantic;
    BYTE usage, index;
  };
  const Case cases[] = {
      {0, D3DDECLUSAGE_POSITION, 0},  {1, D3DDECLUSAGE_BLENDWEIGHT, 0},  {2, D3DDECLUSAGE_NORMAL, 0},
      {3, D3DDECLUSAGE_COLOR, 0},     {4, D3DDECLUSAGE_COLOR, 1},        {5, D3DDECLUSAGE_FOG, 0},
      {6, D3DDECLUSAGE_PSIZE, 0},     {7, D3DDECLUSAGE_BLENDINDICES, 0}, {8, D3DDECLUSAGE_TEXCOORD, 0},
      {11, D3DDECLUSAGE_TEXCOORD, 3}, {15, D3DDECLUSAGE_TEXCOORD, 7},    {16, D3DDECLUSAGE_TANGENT, 0},
      {17, D3DDECLUSAGE_BINORMAL, 0},
  };
  std::vector<VertexElement> list;
  for (const Case& c : cases) list.push_back(VertexElement{0, 1, c.semantic, 0, 0, 4});
  list.push_back(kEnd);
  const std::vector<D3DVERTEXELEMENT9> out = Convert(list);
  ASSERT_EQ(out.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(out[i].Usage, cases[i].usage) << "semantic " << int(cases[i].semantic);
    EXPECT_EQ(out[i].UsageIndex, cases[i].index) << "semantic " << int(cases[i].semantic);
  }
}

TEST_F(CompactVertexDeclarationTest, EdgeListsAndFailures) {
  // Only the end mark: a declaration holding only the end element.
  const std::vector<D3DVERTEXELEMENT9> endOnly = Convert({kEnd});
  ASSERT_EQ(endOnly.size(), 1u);
  EXPECT_EQ(endOnly[0].Stream, 0xFF);

  // Format 1 with 3 components at semantic 8: FLOAT3 TEXCOORD0.
  const std::vector<D3DVERTEXELEMENT9> uv = Convert({VertexElement{0, 1, 8, 0, 12, 3}, kEnd});
  ASSERT_EQ(uv.size(), 2u);
  EXPECT_EQ(uv[0].Type, D3DDECLTYPE_FLOAT3);
  EXPECT_EQ(uv[0].Usage, D3DDECLUSAGE_TEXCOORD);
  EXPECT_EQ(uv[0].UsageIndex, 0);
  EXPECT_EQ(uv[0].Offset, 12);

  // A list longer than sixteen elements is cut, never read or written past.
  std::vector<VertexElement> longList(20, VertexElement{0, 1, 0, 0, 0, 4});
  longList.push_back(kEnd);
  EXPECT_EQ(Convert(longList).size(), static_cast<std::size_t>(kMaxVertexElements) + 1);

  // The output is cleared first; a failing device leaves it null.
  IDirect3DVertexDeclaration9* declaration = reinterpret_cast<IDirect3DVertexDeclaration9*>(this);
  AsRecording(device_)->FailNextCreations(1);
  const VertexElement list[] = {kEnd};
  EXPECT_NE(CreateVertexDeclaration(&declaration, list), S_OK);
  EXPECT_EQ(declaration, nullptr);
  EXPECT_EQ(CreateVertexDeclaration(nullptr, list), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
