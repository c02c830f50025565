#include "src/Dw/Device/VertexDeclaration.h"

#include "platform/D3D9/D3D9Device.h"
#include "src/Dw/Device/DeviceObjectReleaser.h"
#include "src/Dw/Device/RenderDevice.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

using namespace Platform::D3D9;

namespace {

constexpr BYTE kNone = D3DDECLTYPE_UNUSED;

// [data type][component count - 1]
constexpr BYTE kTypes[9][4] = {
    {kNone, D3DDECLTYPE_SHORT2N, kNone, D3DDECLTYPE_SHORT4N},
    {D3DDECLTYPE_FLOAT1, D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4},
    {kNone, D3DDECLTYPE_FLOAT16_2, kNone, D3DDECLTYPE_FLOAT16_4},
    {kNone, kNone, kNone, D3DDECLTYPE_UBYTE4N},
    {kNone, D3DDECLTYPE_SHORT2, kNone, D3DDECLTYPE_SHORT4},
    {kNone, kNone, kNone, kNone},
    {kNone, kNone, kNone, D3DDECLTYPE_UBYTE4},
    {kNone, kNone, kNone, kNone},
    {kNone, kNone, kNone, kNone},
};

struct Semantic {
  BYTE usage;
  BYTE index;
};

constexpr Semantic kSemantics[18] = {
    {D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_BLENDWEIGHT, 0},  {D3DDECLUSAGE_NORMAL, 0},
    {D3DDECLUSAGE_COLOR, 0},    {D3DDECLUSAGE_COLOR, 1},        {D3DDECLUSAGE_FOG, 0},
    {D3DDECLUSAGE_PSIZE, 0},    {D3DDECLUSAGE_BLENDINDICES, 0}, {D3DDECLUSAGE_TEXCOORD, 0},
    {D3DDECLUSAGE_TEXCOORD, 1}, {D3DDECLUSAGE_TEXCOORD, 2},     {D3DDECLUSAGE_TEXCOORD, 3},
    {D3DDECLUSAGE_TEXCOORD, 4}, {D3DDECLUSAGE_TEXCOORD, 5},     {D3DDECLUSAGE_TEXCOORD, 6},
    {D3DDECLUSAGE_TEXCOORD, 7}, {D3DDECLUSAGE_TANGENT, 0},      {D3DDECLUSAGE_BINORMAL, 0},
};

}  // namespace

int ConvertVertexElements(const VertexElement* elements, D3DVERTEXELEMENT9 (&out)[kMaxVertexElements + 1]) {
  int n = 0;
  for (; elements && n < kMaxVertexElements && elements[n].stream != 255; ++n) {
    const VertexElement& e = elements[n];
    const BYTE type = e.type < 9 && e.count >= 1 && e.count <= 4 ? kTypes[e.type][e.count - 1] : kNone;
    const Semantic s = e.semantic < 18 ? kSemantics[e.semantic] : Semantic{D3DDECLUSAGE_POSITION, 0};
    out[n] = D3DVERTEXELEMENT9{e.stream, e.offset, type, D3DDECLMETHOD_DEFAULT, s.usage, s.index};
  }
  out[n] = D3DDECL_END();
  return n;
}

VertexDeclaration* VertexDeclaration::Create(const VertexElement* elements) {
  auto* object = new (kCategoryVertex) VertexDeclaration;
  D3DVERTEXELEMENT9 converted[kMaxVertexElements + 1];
  ConvertVertexElements(elements, converted);
  if (IDirect3DDevice9* device = GRC::GetDevice())
    device->CreateVertexDeclaration(converted, &object->declaration_);
  if (!object->declaration_) {
    delete object;
    return nullptr;
  }
  return object;
}

VertexDeclaration::~VertexDeclaration() {
  if (declaration_) DeviceObjectReleaser::Get().ReleaseVertexDeclaration(declaration_);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
