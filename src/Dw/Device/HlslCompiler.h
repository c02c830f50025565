#pragma once

// Compilation of HLSL shader source with D3DX: command-line style options
// become preprocessor macros and include directories, includes resolve
// against the including file's directory first, and profile codes pick the
// target profile. VertexShader::CreateFromHlsl and PixelShader::CreateFromHlsl
// (Shaders.h) build shader objects from the result.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/D3D9/D3DXCompiler.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

// Profile codes: 0 "vs_1_1", 1 "vs_2_0", 2 "vs_3_0", 3 the device's best
// vertex profile, 4 "ps_1_1", 5 "ps_2_0", 6 "ps_3_0", 7 the device's best
// pixel profile. Null for other codes, and for 3 and 7 while no device exists.
const char* GetShaderProfile(int code);

struct ShaderOptions {
  // Name and definition pairs, user macros first, then the system macros.
  std::vector<std::pair<std::string, std::string>> macros;
  std::vector<std::string> includeDirectories;
  // Points into macros; ended by a pair of null pointers. Valid while the
  // record lives and is not changed.
  std::vector<Platform::D3D9::D3DXMACRO> macroArray;
};

// options: pointers to NUL-terminated strings ended by a null pointer; null
// means no options. "-Dname=value", "-Dname" and "-Idirectory" are read
// (case-sensitive); everything else is ignored.
ShaderOptions ParseShaderOptions(const char* const* options);

// Resolves #include first in the directory of the file that includes it,
// then in the include directories. Each successful Open moves the process's
// current directory to the opened file's directory, and the matching Close
// moves back: not safe while other threads resolve relative paths.
class HlslIncludeHandler final : public Platform::D3D9::ID3DXInclude {
 public:
  explicit HlslIncludeHandler(std::vector<std::string> includeDirectories);
  ~HlslIncludeHandler();
  HlslIncludeHandler(const HlslIncludeHandler&) = delete;
  HlslIncludeHandler& operator=(const HlslIncludeHandler&) = delete;

  Platform::D3D9::HRESULT Open(Platform::D3D9::D3DXINCLUDE_TYPE type, const char* fileName,
                               const void* parentData, const void** data,
                               Platform::D3D9::UINT* bytes) override;
  Platform::D3D9::HRESULT Close(const void* data) override;

 private:
  std::vector<std::string> directoryStack_;
  std::vector<std::string> includeDirectories_;
};

// The compiled byte code, or null when compilation failed; the compiler's
// messages are dropped. The caller releases the buffer.
Platform::D3D9::ID3DXBuffer* CompileHlsl(const char* source, const char* entry, const char* const* options,
                                         int profileCode);

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
