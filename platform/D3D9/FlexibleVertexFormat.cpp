#include "platform/D3D9/FlexibleVertexFormat.h"

namespace Platform::D3D9 {

namespace {

// Texture coordinate set i's size lives in bits 16 + 2i: 0 two floats,
// 1 three, 2 four, 3 one.
constexpr DWORD kTexCoordSizeShift = 16;

BYTE TexCoordType(DWORD fvf, DWORD set) {
  switch ((fvf >> (kTexCoordSizeShift + 2 * set)) & 3) {
    case 1:
      return D3DDECLTYPE_FLOAT3;
    case 2:
      return D3DDECLTYPE_FLOAT4;
    case 3:
      return D3DDECLTYPE_FLOAT1;
    default:
      return D3DDECLTYPE_FLOAT2;
  }
}

UINT TypeBytes(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_D3DCOLOR:
      return 4;
    case D3DDECLTYPE_FLOAT2:
      return 8;
    case D3DDECLTYPE_FLOAT3:
      return 12;
    default:
      return 16;
  }
}

}  // namespace

bool ElementsFromFvf(DWORD fvf, std::vector<D3DVERTEXELEMENT9>* elements, UINT* stride) {
  elements->clear();
  UINT offset = 0;
  const auto add = [&](BYTE type, BYTE usage, BYTE index) {
    elements->push_back({0, static_cast<WORD>(offset), type, D3DDECLMETHOD_DEFAULT, usage, index});
    offset += TypeBytes(type);
  };
  switch (fvf & D3DFVF_POSITION_MASK) {
    case 0:
      break;
    case D3DFVF_XYZ:
      add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
      break;
    case D3DFVF_XYZRHW:
      add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
      break;
    case D3DFVF_XYZW:
      add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0);
      break;
    default:
      return false;  // blended positions (XYZB1..5)
  }
  if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
  if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
  if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
  if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
  const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  if (sets > 8) return false;
  for (DWORD i = 0; i < sets; ++i) add(TexCoordType(fvf, i), D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i));
  elements->push_back(D3DDECL_END());
  *stride = offset;
  return true;
}

}  // namespace Platform::D3D9
