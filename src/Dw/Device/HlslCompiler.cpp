#include "src/Dw/Device/HlslCompiler.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/D3D9/D3D9Device.h"
#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/Shaders.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace D3D = Platform::D3D9;

namespace {

struct ProfileTable {
  std::mutex mutex;
  bool deviceProfilesKnown = false;
  const char* entries[8] = {"vs_1_1", "vs_2_0", "vs_3_0", nullptr, "ps_1_1", "ps_2_0", "ps_3_0", nullptr};
};

ProfileTable& Profiles() {
  static ProfileTable table;
  return table;
}

std::string CurrentDirectory() {
  std::vector<char> buffer(256);
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

std::string Native(const char* path) {
  std::string text(path ? path : "");
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

}  // namespace

const char* GetShaderProfile(int code) {
  if (code < 0 || code > 7) return nullptr;
  ProfileTable& table = Profiles();
  std::lock_guard guard(table.mutex);
  // The device's best profiles are asked for once, at the first compilation
  // that finds a device.
  if (!table.deviceProfilesKnown) {
    if (D3D::IDirect3DDevice9* device = GRC::GetDevice()) {
      table.entries[3] = D3D::D3DXGetVertexShaderProfile(device);
      table.entries[7] = D3D::D3DXGetPixelShaderProfile(device);
      table.deviceProfilesKnown = true;
    }
  }
  return table.entries[code];
}

ShaderOptions ParseShaderOptions(const char* const* options) {
  ShaderOptions out;
  for (const char* const* option = options; option && *option; ++option) {
    const char* text = *option;
    if (text[0] != '-') continue;
    if (text[1] == 'D') {
      const std::string rest(text + 2);
      const std::size_t equals = rest.rfind('=');
      if (equals == std::string::npos)
        out.macros.emplace_back(rest, std::string());
      else
        out.macros.emplace_back(rest.substr(0, equals), rest.substr(equals + 1));
    } else if (text[1] == 'I') {
      out.includeDirectories.emplace_back(text + 2);
    }
  }
  for (const char* name : {"ULKA_HLSL", "ULKA_WIN32", "ULKA_WIN32_D3D9"}) out.macros.emplace_back(name, "");
  for (const auto& [name, definition] : out.macros)
    out.macroArray.push_back({name.c_str(), definition.c_str()});
  out.macroArray.push_back({nullptr, nullptr});
  return out;
}

HlslIncludeHandler::HlslIncludeHandler(std::vector<std::string> includeDirectories)
    : includeDirectories_(std::move(includeDirectories)) {}

HlslIncludeHandler::~HlslIncludeHandler() = default;

D3D::HRESULT HlslIncludeHandler::Open(D3D::D3DXINCLUDE_TYPE, const char* fileName, const void*,
                                      const void** data, D3D::UINT* bytes) {
  const std::string remembered = CurrentDirectory();
  directoryStack_.push_back(remembered);
  std::vector<std::string> candidates{remembered};
  for (const std::string& d : includeDirectories_) candidates.push_back(Native(d.c_str()));
  const std::string name = Native(fileName);
  for (const std::string& candidate : candidates) {
    // Relative include directories count from the directory current at the Open.
    if (::chdir(remembered.c_str()) != 0 || ::chdir(candidate.c_str()) != 0) continue;
    const std::string here = CurrentDirectory();
    const std::string full = (!name.empty() && name[0] == '/') ? name : here + "/" + name;
    std::FILE* file = std::fopen(full.c_str(), "rt");
    if (!file) continue;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
      std::fclose(file);
      continue;
    }
    auto* buffer =
        static_cast<char*>(DwAllocate(static_cast<std::size_t>(length) + 1, kCategoryRenderInterface));
    if (!buffer) {
      std::fclose(file);
      break;
    }
    const std::size_t read = std::fread(buffer, 1, static_cast<std::size_t>(length), file);
    std::fclose(file);
    buffer[read] = '\0';
    *data = buffer;
    *bytes = static_cast<D3D::UINT>(read);
    const std::size_t slash = full.rfind('/');
    const std::string own = slash == 0 ? std::string("/") : full.substr(0, slash);
    if (::chdir(own.c_str()) != 0) {
      // Stay where the file was found.
    }
    return D3D::S_OK;
  }
  if (::chdir(remembered.c_str()) != 0) {
    // The remembered directory went away; nothing better to return to.
  }
  directoryStack_.pop_back();
  return D3D::E_FAIL;
}

D3D::HRESULT HlslIncludeHandler::Close(const void* data) {
  DwFree(const_cast<void*>(data));
  if (!directoryStack_.empty()) {
    if (::chdir(directoryStack_.back().c_str()) != 0) {
      // As in Open: nothing better to return to.
    }
    directoryStack_.pop_back();
  }
  return D3D::S_OK;
}

D3D::ID3DXBuffer* CompileHlsl(const char* source, const char* entry, const char* const* options,
                              int profileCode) {
  if (!source || !entry) return nullptr;
  const ShaderOptions parsed = ParseShaderOptions(options);
  HlslIncludeHandler include(parsed.includeDirectories);
  D3D::ID3DXBuffer* code = nullptr;
  D3D::ID3DXBuffer* messages = nullptr;
  const D3D::HRESULT hr =
      D3D::D3DXCompileShader(source, static_cast<D3D::UINT>(std::strlen(source)), parsed.macroArray.data(),
                             &include, entry, GetShaderProfile(profileCode), 0, &code, &messages, nullptr);
  if (messages) messages->Release();
  if (D3D::FAILED(hr) && code) {
    code->Release();
    code = nullptr;
  }
  return code;
}

namespace {

template <class Shader, class Create>
Shader* CreateFromHlslWith(const char* source, const char* entry, const char* const* options, int profileCode,
                           Create create) {
  auto* object = new (kCategoryShader) Shader;
  D3D::ID3DXBuffer* buffer = CompileHlsl(source, entry, options, profileCode);
  const auto* byteCode = buffer ? static_cast<const D3D::DWORD*>(buffer->GetBufferPointer()) : nullptr;
  object->GetConstantTable().Build(byteCode);
  if (D3D::IDirect3DDevice9* device = GRC::GetDevice(); device && byteCode) create(device, byteCode, object);
  if (buffer) buffer->Release();
  return object;
}

}  // namespace

VertexShader* VertexShader::CreateFromHlsl(const char* source, const char* entry, const char* const* options,
                                           int profileCode) {
  return CreateFromHlslWith<VertexShader>(
      source, entry, options, profileCode,
      [](D3D::IDirect3DDevice9* device, const D3D::DWORD* code, VertexShader* object) {
        D3D::IDirect3DVertexShader9* shader = nullptr;
        if (D3D::SUCCEEDED(device->CreateVertexShader(code, &shader))) object->SetShader(shader);
      });
}

PixelShader* PixelShader::CreateFromHlsl(const char* source, const char* entry, const char* const* options,
                                         int profileCode) {
  return CreateFromHlslWith<PixelShader>(
      source, entry, options, profileCode,
      [](D3D::IDirect3DDevice9* device, const D3D::DWORD* code, PixelShader* object) {
        D3D::IDirect3DPixelShader9* shader = nullptr;
        if (D3D::SUCCEEDED(device->CreatePixelShader(code, &shader))) object->SetShader(shader);
      });
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
