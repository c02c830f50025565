#pragma once

// The shader compiler entry of D3DX. The stand-in does not translate HLSL:
// it runs the preprocessing the render interface depends on (macros handed
// in, #include resolved through the caller's include handler, the entry
// point looked up) and emits byte code for the profile whose constant table
// lists the program's global constants, as the real compiler's table would.

#include <string>
#include <vector>

#include "platform/D3D9/D3DX9.h"

namespace Platform::D3D9 {

struct D3DXMACRO {
  const char* Name;
  const char* Definition;
};

enum D3DXINCLUDE_TYPE : DWORD { D3DXINC_LOCAL = 0, D3DXINC_SYSTEM = 1 };

class ID3DXInclude {
 public:
  virtual HRESULT Open(D3DXINCLUDE_TYPE type, const char* fileName, const void* parentData, const void** data,
                       UINT* bytes) = 0;
  virtual HRESULT Close(const void* data) = 0;

 protected:
  ~ID3DXInclude() = default;
};

HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include,
                          const char* function, const char* profile, DWORD flags, ID3DXBuffer** shader,
                          ID3DXBuffer** errors, ID3DXConstantTable** constantTable);

// What the last compilation saw (the stand-in's record, for tests).
struct CompileRecord {
  std::vector<std::pair<std::string, std::string>> macros;
  std::vector<std::string> includes;  // in the order they were opened
  std::string profile;
  std::string function;
};
CompileRecord GetLastCompileRecord();

}  // namespace Platform::D3D9
