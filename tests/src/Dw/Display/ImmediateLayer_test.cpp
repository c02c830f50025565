#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/RenderInterfaceListener.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Device/VertexDeclaration.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

namespace D3D = Platform::D3D9;

using ImmediateLayerTest = RenderInterfaceFixture;

TEST(ImmediateLayerCodes, PrimitiveTypesAndCounts) {
  struct Case {
    int code;
    std::uint32_t n;
    D3D::D3DPRIMITIVETYPE type;  // 0: nothing is drawn
    std::uint32_t primitives;
  };
  const Case cases[] = {
      {0, 5, D3D::D3DPT_POINTLIST, 5},     {1, 5, D3D::D3DPT_LINESTRIP, 4},
      {2, 5, D3D::D3DPRIMITIVETYPE(0), 5}, {3, 5, D3D::D3DPT_LINELIST, 2},
      {4, 7, D3D::D3DPT_TRIANGLELIST, 2},  {5, 5, D3D::D3DPT_TRIANGLESTRIP, 3},
      {5, 2, D3D::D3DPT_TRIANGLESTRIP, 0}, {6, 6, D3D::D3DPT_TRIANGLEFAN, 4},
      {7, 9, D3D::D3DPRIMITIVETYPE(0), 2}, {8, 6, D3D::D3DPRIMITIVETYPE(0), 4},
      {9, 6, D3D::D3DPRIMITIVETYPE(0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(GRC::PrimitiveType(c.code), c.type);
    EXPECT_EQ(GRC::PrimitiveCount(c.code, c.n), c.primitives);
  }
}

TEST(ImmediateLayerCodes, SamplerCullAndBlendTables) {
  const D3D::DWORD address[] = {1, 2, 3, 4, 3};
  for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(GRC::AddressToD3D(i), address[i]) << i;
  const D3D::DWORD filter[] = {0, 1, 2, 0};
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(GRC::FilterToD3D(i), filter[i]) << i;
  const D3D::DWORD cull[] = {1, 2, 3};
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(GRC::CullToD3D(i), cull[i]) << i;
  const D3D::DWORD blend[] = {1, 2, 3, 4, 9, 10, 5, 6, 7, 8, 11, 14, 15};
  for (std::uint32_t i = 0; i < 13; ++i) EXPECT_EQ(GRC::BlendToD3D(i), blend[i]) << i;
}

TEST_F(ImmediateLayerTest, DrawVerticesUsesTheIdentityIndexBuffer) {
  StartWithWindow(16, 16, 0);
  AsRecording(device_)->ClearRecords();
  EXPECT_EQ(GRC::DrawVertices(GRC::kTriangles, 5, 7), 2u);
  EXPECT_EQ(GRC::DrawVertices(GRC::kTriangles, 0, 0), 0u);
  EXPECT_EQ(GRC::DrawVertices(GRC::kQuads, 0, 8), 0u);
  const std::vector<D3D::DrawRecord> draws = AsRecording(device_)->GetDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].kind, D3D::DrawRecord::Kind::IndexedPrimitive);
  EXPECT_EQ(draws[0].type, D3D::D3DPT_TRIANGLELIST);
  EXPECT_EQ(draws[0].primitiveCount, 2u);
  EXPECT_EQ(draws[0].baseVertexIndex, 5);
  EXPECT_EQ(draws[0].numVertices, 7u);
  EXPECT_EQ(draws[0].indices, GRC::GetIdentityIndexBuffer());
}

TEST_F(ImmediateLayerTest, DrawIndexedNeedsARecordedIndexBuffer) {
  StartWithWindow(16, 16, 0);
  AsRecording(device_)->ClearRecords();
  EXPECT_EQ(GRC::DrawIndexed(GRC::kTriangles, 2, 9, 3, 6), 0u);
  IndexBuffer* indices = IndexBuffer::Create(64, 0, 0, 0, nullptr);
  GRC::SetIndexBuffer(indices);
  EXPECT_EQ(GRC::DrawIndexed(GRC::kTriangles, 2, 9, 3, 6), 2u);
  const std::vector<D3D::DrawRecord> draws = AsRecording(device_)->GetDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].minVertexIndex, 2u);
  EXPECT_EQ(draws[0].numVertices, 8u);
  EXPECT_EQ(draws[0].startIndex, 3u);
  EXPECT_EQ(draws[0].indices, indices->GetBuffer());
  GRC::SetIndexBuffer(nullptr);
  delete indices;
}

struct IndexRun {
  std::uint32_t primitives;
  std::vector<std::uint32_t> indices;
};

struct StripCutCase {
  const char* name;
  int code;
  std::uint32_t indexFormat;
  bool cut;
  std::uint32_t marker;
  std::vector<std::uint32_t> indices;
  std::vector<IndexRun> runs;
};

TEST_F(ImmediateLayerTest, StripCutSplitsClientIndexLists) {
  StartWithWindow(16, 16, 0);
  const std::vector<StripCutCase> cases = {
      {"two triangle lists",
       4,
       0,
       true,
       0xFFFF,
       {0, 1, 2, 0xFFFF, 3, 4, 5},
       {{1, {0, 1, 2}}, {1, {3, 4, 5}}}},
      {"short strip run draws nothing", 5, 0, true, 0xFFFF, {0, 1, 0xFFFF, 2, 3, 4, 5}, {{2, {2, 3, 4, 5}}}},
      {"leading and trailing markers", 5, 0, true, 0xFFFF, {0xFFFF, 0, 1, 2, 0xFFFF}, {{1, {0, 1, 2}}}},
      {"32-bit indices compare in full",
       4,
       1,
       true,
       0xFFFFFFFFu,
       {0, 1, 2, 0xFFFF, 4, 5, 0xFFFFFFFFu, 6, 7, 8},
       {{2, {0, 1, 2, 0xFFFF, 4, 5}}, {1, {6, 7, 8}}}},
      {"cut off draws everything",
       4,
       0,
       false,
       0xFFFF,
       {0, 1, 2, 0xFFFF, 3, 4},
       {{2, {0, 1, 2, 0xFFFF, 3, 4}}}},
      {"unknown index format", 4, 2, true, 0xFFFF, {0, 1, 2}, {}},
      {"unknown index format without cut", 4, 2, false, 0xFFFF, {0, 1, 2}, {}},
      {"quads draw nothing", 7, 0, true, 0xFFFF, {0, 1, 2, 3}, {}},
  };
  const float vertices[16 * 3] = {};
  for (const StripCutCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t index : c.indices) {
      if (c.indexFormat == 1) {
        bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&index),
                     reinterpret_cast<const std::uint8_t*>(&index) + 4);
      } else {
        const auto narrow = static_cast<std::uint16_t>(index);
        bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&narrow),
                     reinterpret_cast<const std::uint8_t*>(&narrow) + 2);
      }
    }
    GRC::GetImmediateState().stripCut = StripCut{c.cut, c.marker};
    AsRecording(device_)->ClearRecords();
    std::uint32_t expectedTotal = 0;
    for (const IndexRun& run : c.runs) expectedTotal += run.primitives;
    EXPECT_EQ(GRC::DrawIndexedUserPrimitives(c.code, 0, 15, c.indexFormat, bytes.data(),
                                             static_cast<std::uint32_t>(c.indices.size()), 0x2, 12, vertices),
              expectedTotal);
    const std::vector<D3D::DrawRecord> draws = AsRecording(device_)->GetDraws();
    ASSERT_EQ(draws.size(), c.runs.size());
    for (std::size_t i = 0; i < draws.size(); ++i) {
      EXPECT_EQ(draws[i].kind, D3D::DrawRecord::Kind::IndexedPrimitiveUP);
      EXPECT_EQ(draws[i].primitiveCount, c.runs[i].primitives);
      EXPECT_EQ(draws[i].numVertices, 16u);
      EXPECT_EQ(draws[i].indexFormat, c.indexFormat == 1 ? D3D::D3DFMT_INDEX32 : D3D::D3DFMT_INDEX16);
      // The run's indices start the index data handed to the device.
      const std::size_t size = c.indexFormat == 1 ? 4 : 2;
      ASSERT_GE(draws[i].indexData.size(), c.runs[i].indices.size() * size);
      for (std::size_t k = 0; k < c.runs[i].indices.size(); ++k) {
        std::uint32_t value = 0;
        std::memcpy(&value, draws[i].indexData.data() + k * size, size);
        EXPECT_EQ(value, c.runs[i].indices[k]) << "run " << i << " index " << k;
      }
    }
  }
  GRC::GetImmediateState().stripCut = StripCut{};
}

struct DeclarationCase {
  std::uint32_t code;
  std::vector<D3D::D3DVERTEXELEMENT9> elements;  // without the end marker
};

TEST_F(ImmediateLayerTest, VertexFormatDeclarationsAreBuiltOnceAndCached) {
  StartWithWindow(16, 16, 0);
  using E = D3D::D3DVERTEXELEMENT9;
  const std::vector<DeclarationCase> cases = {
      {0x132,
       {E{0, 0, D3D::D3DDECLTYPE_FLOAT3, 0, D3D::D3DDECLUSAGE_POSITION, 0},
        E{0, 12, D3D::D3DDECLTYPE_FLOAT3, 0, D3D::D3DDECLUSAGE_NORMAL, 0},
        E{0, 24, D3D::D3DDECLTYPE_UBYTE4N, 0, D3D::D3DDECLUSAGE_COLOR, 0},
        E{0, 28, D3D::D3DDECLTYPE_FLOAT2, 0, D3D::D3DDECLUSAGE_TEXCOORD, 0}}},
      {0x122,
       {E{0, 0, D3D::D3DDECLTYPE_FLOAT3, 0, D3D::D3DDECLUSAGE_POSITION, 0},
        E{0, 12, D3D::D3DDECLTYPE_UBYTE4N, 0, D3D::D3DDECLUSAGE_COLOR, 0},
        E{0, 16, D3D::D3DDECLTYPE_FLOAT2, 0, D3D::D3DDECLUSAGE_TEXCOORD, 0}}},
      {0x48,
       {E{0, 0, D3D::D3DDECLTYPE_FLOAT4, 0, D3D::D3DDECLUSAGE_POSITION, 0},
        E{0, 16, D3D::D3DDECLTYPE_FLOAT1, 0, D3D::D3DDECLUSAGE_PSIZE, 0}}},
      {0x2 | 0x4 | 0x300 | (1u << 16) | (2u << 18) | (3u << 20),
       {E{0, 0, D3D::D3DDECLTYPE_FLOAT3, 0, D3D::D3DDECLUSAGE_POSITION, 0},
        E{0, 12, D3D::D3DDECLTYPE_FLOAT3, 0, D3D::D3DDECLUSAGE_TEXCOORD, 0},
        E{0, 24, D3D::D3DDECLTYPE_FLOAT4, 0, D3D::D3DDECLUSAGE_TEXCOORD, 1},
        E{0, 40, D3D::D3DDECLTYPE_FLOAT1, 0, D3D::D3DDECLUSAGE_TEXCOORD, 2}}},
  };
  for (const DeclarationCase& c : cases) {
    SCOPED_TRACE(c.code);
    AsRecording(device_)->ResetCallCounts();
    GRC::SetVertexFormat(c.code);
    EXPECT_EQ(AsRecording(device_)->CallCount(D3D::DeviceMethod::CreateVertexDeclaration), 1);
    VertexDeclaration* declaration = GRC::GetVertexFormatDeclaration(c.code);
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(GetDeviceContext()->vertexDeclarations.at(c.code), declaration);
    EXPECT_EQ(AsRecording(device_)->GetState().declaration, declaration->GetDeclaration());
    GRC::SetVertexFormat(c.code);
    EXPECT_EQ(AsRecording(device_)->CallCount(D3D::DeviceMethod::CreateVertexDeclaration), 1)
        << "served from the cache";

    std::vector<E> elements = AsRecording(declaration->GetDeclaration())->Elements();
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.back().Stream, 0xFF);
    elements.pop_back();
    ASSERT_EQ(elements.size(), c.elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
      EXPECT_EQ(elements[i].Stream, c.elements[i].Stream) << i;
      EXPECT_EQ(elements[i].Offset, c.elements[i].Offset) << i;
      EXPECT_EQ(elements[i].Type, c.elements[i].Type) << i;
      EXPECT_EQ(elements[i].Usage, c.elements[i].Usage) << i;
      EXPECT_EQ(elements[i].UsageIndex, c.elements[i].UsageIndex) << i;
    }
  }
  EXPECT_EQ(GetDeviceContext()->vertexDeclarations.size(), cases.size());
}

TEST_F(ImmediateLayerTest, DeclarationThatFailsLeavesNullAndThePreviousOneBound) {
  StartWithWindow(16, 16, 0);
  GRC::SetVertexFormat(0x122);
  D3D::IDirect3DVertexDeclaration9* previous = AsRecording(device_)->GetState().declaration;
  AsRecording(device_)->FailNextCreations(1);
  GRC::SetVertexFormat(0x102);
  EXPECT_EQ(GetDeviceContext()->vertexDeclarations.count(0x102), 1u);
  EXPECT_EQ(GetDeviceContext()->vertexDeclarations.at(0x102), nullptr);
  EXPECT_EQ(AsRecording(device_)->GetState().declaration, previous);
  GRC::SetVertexFormat(0x102);  // retried: a cached null is no declaration
  EXPECT_NE(GetDeviceContext()->vertexDeclarations.at(0x102), nullptr);
}

TEST_F(ImmediateLayerTest, SamplerFilterDependsOnTheRecordedAnisotropy) {
  StartWithWindow(16, 16, 0);
  auto sampler = [&](D3D::DWORD stage, D3D::DWORD type) {
    return AsRecording(device_)->GetState().SamplerState(stage, type);
  };
  GRC::StoreSamplerFilterF(2, 1, 2, 1, -1.5f);  // anisotropy 0: anisotropic whatever the codes
  EXPECT_EQ(sampler(2, D3D::D3DSAMP_MAGFILTER), D3D::D3DTEXF_ANISOTROPIC);
  EXPECT_EQ(sampler(2, D3D::D3DSAMP_MINFILTER), D3D::D3DTEXF_ANISOTROPIC);
  EXPECT_EQ(sampler(2, D3D::D3DSAMP_MIPFILTER), D3D::D3DTEXF_LINEAR);
  EXPECT_EQ(GRC::GetImmediateState().samplers[2].lodBias, -12);
  const D3D::DWORD bias = sampler(2, D3D::D3DSAMP_MIPMAPLODBIAS);
  float biasValue = 0;
  std::memcpy(&biasValue, &bias, 4);
  EXPECT_FLOAT_EQ(biasValue, -1.5f);

  GRC::SetSamplerMipAndAnisotropy(2, 3, 12, 1);
  EXPECT_EQ(sampler(2, D3D::D3DSAMP_MAXMIPLEVEL), 3u);
  EXPECT_EQ(sampler(2, D3D::D3DSAMP_MAXANISOTROPY), 1u);
  EXPECT_EQ(GRC::GetImmediateState().samplers[2].mipValue, 12);
  GRC::StoreSamplerFilter(2, 1, 2, 3, 0);
  EXPECT_EQ(sampler(2, D3D::D3DSAMP_MAGFILTER), D3D::D3DTEXF_POINT);
  EXPECT_EQ(sampler(2, D3D::D3DSAMP_MINFILTER), D3D::D3DTEXF_LINEAR);
  EXPECT_EQ(sampler(2, D3D::D3DSAMP_MIPFILTER), D3D::D3DTEXF_NONE);

  GRC::StoreSamplerAddress(4, 0, 1, 3, 7);
  EXPECT_EQ(sampler(4, D3D::D3DSAMP_ADDRESSU), 1u);
  EXPECT_EQ(sampler(4, D3D::D3DSAMP_ADDRESSV), 2u);
  EXPECT_EQ(sampler(4, D3D::D3DSAMP_ADDRESSW), 4u);
  EXPECT_EQ(GRC::GetImmediateState().samplers[4].addressFourth, 7u);
}

TEST_F(ImmediateLayerTest, ClearFlagsFollowTheBoundTargets) {
  StartWithWindow(16, 16, 0);
  struct Case {
    int depthFormat;  // 0: no depth target
    std::uint32_t flags;
    D3D::DWORD expected;
  };
  const Case cases[] = {
      {0, 7, D3D::D3DCLEAR_TARGET},
      {14, 7, D3D::D3DCLEAR_TARGET | D3D::D3DCLEAR_ZBUFFER},  // D24X8 has no stencil
      {15, 7, D3D::D3DCLEAR_TARGET | D3D::D3DCLEAR_ZBUFFER | D3D::D3DCLEAR_STENCIL},
      {16, 6, D3D::D3DCLEAR_ZBUFFER | D3D::D3DCLEAR_STENCIL},
      {15, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depthFormat);
    Surface* depth = c.depthFormat ? Surface::CreateDepthStencil(16, 16, c.depthFormat, 0) : nullptr;
    RenderTargetSet::Current().colour[0] = GRC::GetBackBuffer();
    RenderTargetSet::Current().depth = depth;
    BeginScene();
    AsRecording(device_)->ClearRecords();
    GRC::Clear(c.flags, 0x80112233u, 0.5f, 3);
    EndScene();
    const std::vector<D3D::ClearRecord> clears = AsRecording(device_)->GetClears();
    ASSERT_EQ(clears.size(), 1u) << "a clear with no flags still reaches the back end";
    EXPECT_EQ(clears[0].flags, c.expected);
    EXPECT_EQ(clears[0].color, 0x80332211u);
    GRC::ResetBindings();
    delete depth;
  }
}

TEST_F(ImmediateLayerTest, NullTextureBindsWhite) {
  StartWithWindow(16, 16, 0);
  BaseTexture* texture = BaseTexture::Create(2, 2, 1, 0, 4, 2);
  GRC::SetTexture(1, texture);
  EXPECT_EQ(AsRecording(device_)->GetState().Texture(1), texture->GetBaseTexture());
  GRC::SetTexture(1, nullptr);
  EXPECT_EQ(GRC::GetImmediateState().samplers[1].texture, nullptr);
  EXPECT_EQ(AsRecording(device_)->GetState().Texture(1), GRC::GetDefaultWhiteTexture()->GetBaseTexture());
  delete texture;
}

TEST_F(ImmediateLayerTest, RenderStatesAreRecordedAndSet) {
  StartWithWindow(16, 16, 0);
  auto state = [&](D3D::D3DRENDERSTATETYPE s) { return AsRecording(device_)->GetState().RenderState(s); };
  GRC::SetAlphaTest(true);
  GRC::SetAlphaBlend(true);
  GRC::SetDepthTest(true);
  GRC::SetDepthWrite(false);
  GRC::SetCullMode(2);
  GRC::StoreBlendFactors(6, 7, 1, 0);
  const RenderStateRecords& r = GRC::GetImmediateState().states;
  EXPECT_EQ(r.alphaTest, 1);
  EXPECT_EQ(r.alphaBlend, 1);
  EXPECT_EQ(r.depthTest, 1);
  EXPECT_EQ(r.depthWrite, 0);
  EXPECT_EQ(r.cull, 2u);
  EXPECT_EQ(r.srcBlend, 6u);
  EXPECT_EQ(state(D3D::D3DRS_ALPHATESTENABLE), 1u);
  EXPECT_EQ(state(D3D::D3DRS_CULLMODE), 3u);
  EXPECT_EQ(state(D3D::D3DRS_SRCBLEND), 5u);
  EXPECT_EQ(state(D3D::D3DRS_DESTBLEND), 6u);
  EXPECT_EQ(state(D3D::D3DRS_SRCBLENDALPHA), 2u);
  EXPECT_EQ(state(D3D::D3DRS_DESTBLENDALPHA), 1u);
  GRC::SetBlendFactors(0, 0, 0, 0);
  EXPECT_EQ(r.srcBlend, 6u) << "SetBlendFactors does not record";
}

TEST_F(ImmediateLayerTest, AlphaToCoverageFollowsTheDeviceCheck) {
  for (bool supported : {true, false}) {
    SCOPED_TRACE(supported);
    Platform::D3D9::AdapterConfiguration configuration;
    configuration.adapters[0].alphaToCoverage = supported;
    Platform::D3D9::SetAdapterConfiguration(configuration);
    StartWithWindow(16, 16, 0);
    EXPECT_EQ(GRC::IsAlphaToCoverageSupported(), supported);
    auto state = [&](D3D::D3DRENDERSTATETYPE s) { return AsRecording(device_)->GetState().RenderState(s); };
    GRC::SetAlphaToCoverage(true);
    if (supported)
      EXPECT_EQ(state(D3D::D3DRS_ADAPTIVETESS_Y), 0x434F5441u);
    else
      EXPECT_EQ(state(D3D::D3DRS_POINTSIZE), 0x314D3241u);
    GRC::SetAlphaToCoverage(false);
    if (supported)
      EXPECT_EQ(state(D3D::D3DRS_ADAPTIVETESS_Y), 0u);
    else
      EXPECT_EQ(state(D3D::D3DRS_POINTSIZE), 0x304D3241u);
    TearDown();
    SetUp();
  }
}

TEST_F(ImmediateLayerTest, StreamsReachTheDeviceWithTheDeclaration) {
  StartWithWindow(16, 16, 0);
  VertexBuffer* buffer = VertexBuffer::Create(96, 0, 0, nullptr);
  GRC::SetStreamSource(1, buffer, 16, 24);
  EXPECT_EQ(AsRecording(device_)->GetState().streams[1].buffer, nullptr) << "recorded only";
  GRC::SetStreamSource(3, nullptr, 8, 24);
  EXPECT_EQ(GRC::GetImmediateState().streams[3].stride, 0u);
  EXPECT_EQ(GRC::GetImmediateState().streams[3].offset, 8u);
  GRC::SetVertexFormat(0x122);
  const D3D::DeviceState state = AsRecording(device_)->GetState();
  EXPECT_EQ(state.streams[1].buffer, buffer->GetBuffer());
  EXPECT_EQ(state.streams[1].offset, 16u);
  EXPECT_EQ(state.streams[1].stride, 24u);
  GRC::ResetBindings();
  delete buffer;
}

TEST_F(ImmediateLayerTest, DrawUserPrimitivesSetsTheFormatAndReports) {
  StartWithWindow(16, 16, 0);
  AsRecording(device_)->ClearRecords();
  const float quad[4 * 5] = {};
  EXPECT_EQ(GRC::DrawUserPrimitives(GRC::kTriangleFan, 4, 0x102, 20, quad), 2u);
  EXPECT_EQ(GRC::DrawUserPrimitives(GRC::kLineLoop, 4, 0x102, 20, quad), 0u);
  const std::vector<D3D::DrawRecord> draws = AsRecording(device_)->GetDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].kind, D3D::DrawRecord::Kind::PrimitiveUP);
  EXPECT_EQ(draws[0].type, D3D::D3DPT_TRIANGLEFAN);
  EXPECT_EQ(draws[0].stride, 20u);
  EXPECT_EQ(draws[0].declaration, GRC::GetVertexFormatDeclaration(0x102)->GetDeclaration());
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
