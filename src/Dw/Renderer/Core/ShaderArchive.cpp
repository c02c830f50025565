#include "src/Dw/Renderer/Core/ShaderArchive.h"

#include <bit>
#include <cstring>

#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Renderer/Core/MaterialParameterBlock.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

constexpr std::uint32_t kVertexVersionMask = 0xFFFE0000u;
constexpr std::uint32_t kPixelVersionMask = 0xFFFF0000u;
constexpr std::uint32_t kEndToken = 0x0000FFFFu;
constexpr std::uint32_t kCommentToken = 0xFFFEu;
constexpr std::uint32_t kFileNameOffset = 4;
constexpr std::uint32_t kFileDataOffset = 8;
constexpr std::uint32_t kProgramHeadSize = 32;
constexpr std::uint32_t kProgramSizeOffset = 16;
constexpr std::uint32_t kPixelAllLightsBit = 0x10;
constexpr std::uint32_t kPixelLowMask = 0xFFF;
constexpr std::uint32_t kVertexExactBit = 0x20;
constexpr std::uint32_t kPixelExactBit = 0x04;
constexpr std::uint32_t kPixelLooseBits = 0x08 | 0x10;
constexpr std::int32_t kNoCost = 255;

std::vector<Platform::D3D9::DWORD> Aligned(const std::uint8_t* byteCode, std::uint32_t size) {
  std::vector<Platform::D3D9::DWORD> tokens(size / 4);
  std::memcpy(tokens.data(), byteCode, tokens.size() * 4);
  return tokens;
}

bool ReadCaps(const Chunk& chunk, std::vector<ShaderCaps>* out) {
  out->clear();
  if (!chunk) return true;
  const std::uint32_t count = chunk.PayloadSize() / ShaderCaps::kSize;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* p = chunk.Payload() + ShaderCaps::kSize * i;
    ShaderCaps caps;
    caps.mask0 = LoadLittleEndian32(p);
    caps.mask1 = LoadLittleEndian32(p + 4);
    caps.reserved = LoadLittleEndian32(p + 8);
    caps.cost = static_cast<std::int32_t>(LoadLittleEndian32(p + 12));
    out->push_back(caps);
  }
  return true;
}

}  // namespace

void LinkTag::AppendTo(LinkTag* head) {
  Unlink();
  previous_ = head->previous_;
  next_ = head;
  head->previous_->next_ = this;
  head->previous_ = this;
}

void LinkTag::Unlink() {
  previous_->next_ = next_;
  next_->previous_ = previous_;
  next_ = previous_ = this;
}

template <class Program>
ShaderHandle<Program>::~ShaderHandle() {
  delete shader_;
}
template class ShaderHandle<RenderInterface::VertexShader>;
template class ShaderHandle<RenderInterface::PixelShader>;

std::int32_t PixelShader::HashName(const char* name) {
  std::uint32_t h = 16777619u;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
    h *= 16777619u;
    h ^= *p;
  }
  return static_cast<std::int32_t>(h);
}

void PixelShader::BindParameters(const MaterialParameterBlock* parameters) {
  if (parameters == nullptr) return;
  parameters_.clear();
  const std::uint32_t count = parameters->GetCount(MaterialParameterBlock::kParameterTable);
  for (std::uint32_t i = 0; i < count; ++i) {
    Parameter entry;
    const char* name = parameters->GetName(MaterialParameterBlock::kParameterTable, i);
    if (GetShader() != nullptr && name != nullptr) {
      const int handle = GetShader()->GetConstantTable().Find(name);
      if (handle != 0) {
        entry.registerIndex = static_cast<std::int32_t>(GetShader()->GetConstantTable().GetRegister(handle));
        entry.hash = HashName(name);
      }
    }
    parameters_.push_back(entry);
  }
}

std::int32_t PixelShader::FindRegister(std::int32_t hash) const {
  for (const Parameter& p : parameters_) {
    if (p.hash == hash) return p.registerIndex;
  }
  return -1;
}

template <class Program>
ShaderDriverLists<Program>::~ShaderDriverLists() {
  for (Driver* d : instance_) delete d;
  for (Driver* d : material_) delete d;
}

template <class Program>
void ShaderDriverLists<Program>::Add(Program& program, Driver* driver, std::vector<Driver*>* list) {
  if (driver == nullptr) return;
  if (driver->Initialize(program))
    list->push_back(driver);
  else
    delete driver;
}

template <class Program>
void ShaderDriverLists<Program>::Run(DrawContext& context, Program& program,
                                     const std::vector<Driver*>& list) {
  for (Driver* d : list) d->Apply(context, program);
}

template class ShaderDriverLists<VertexShader>;
template class ShaderDriverLists<PixelShader>;

template <class Program>
Program* IdenticalShaderSet<Program>::Last() const {
  if (members_.IsAlone()) return nullptr;
  return static_cast<Program*>(members_.Previous());
}

template <class Program>
IdenticalShaderSet<Program>* ShaderManager<Program>::Register(Program* program) {
  auto* set = new (kCategoryShader) IdenticalShaderSet<Program>;
  program->AppendTo(&set->Members());
  set->AppendTo(&buckets_[program->GetIdentity().Bucket()]);
  return set;
}

template class IdenticalShaderSet<VertexShader>;
template class IdenticalShaderSet<PixelShader>;
template class ShaderManager<VertexShader>;
template class ShaderManager<PixelShader>;

ShaderProgramList::ShaderProgramList() {
  vertex.reserve(ShaderFactory::kVertexCapacity);
  pixel.reserve(ShaderFactory::kPixelCapacity);
}

ShaderProgramList::~ShaderProgramList() {
  auto destroy = [](auto& entries) {
    for (auto& e : entries) {
      delete e.program;
      if (e.set != nullptr && e.set->Members().IsAlone()) delete e.set;
    }
    entries.clear();
  };
  destroy(vertex);
  destroy(pixel);
}

VertexShader* ShaderProgramList::SelectVertexProgram(const ShaderRequirement& r,
                                                     IdenticalShaderSet<VertexShader>** set,
                                                     ShaderCaps* caps) const {
  if (vertex.empty()) return nullptr;
  std::int32_t best = kNoCost;
  std::size_t chosen = 0;
  for (std::size_t i = 0; i < vertex.size(); ++i) {
    const ShaderCaps& c = vertex[i].program->GetCaps();
    const bool match =
        (r.required0 & c.mask0) == r.required0 && ((r.required1 | kVertexExactBit) & c.mask1) == r.required1;
    if (match && c.cost < best) {
      best = c.cost;
      chosen = i;
    }
  }
  if (set != nullptr) *set = vertex[chosen].set;
  VertexShader* program = vertex[chosen].set != nullptr ? vertex[chosen].set->Last() : vertex[chosen].program;
  if (caps != nullptr) *caps = program->GetCaps();
  return program;
}

PixelShader* ShaderProgramList::SelectPixelProgram(const ShaderRequirement& r,
                                                   IdenticalShaderSet<PixelShader>** set,
                                                   ShaderCaps* caps) const {
  if (pixel.empty()) return nullptr;
  std::int32_t best = kNoCost;
  std::size_t chosen = 0;
  bool matched = false;
  std::size_t fallback = 0;
  const std::uint32_t loose = r.required1 & ~kPixelLooseBits;
  for (std::size_t i = 0; i < pixel.size(); ++i) {
    const ShaderCaps& c = pixel[i].program->GetCaps();
    const bool match =
        (r.required0 & c.mask0) == r.required0 && ((r.required1 | kPixelExactBit) & c.mask1) == r.required1;
    if (match) {
      if (c.cost < best) {
        best = c.cost;
        chosen = i;
        matched = true;
      }
    } else if (((loose | kPixelExactBit) & (c.mask1 & ~kPixelLooseBits)) == loose) {
      fallback = i;
    }
  }
  if (!matched) chosen = fallback;
  if (set != nullptr) *set = pixel[chosen].set;
  PixelShader* program = pixel[chosen].set != nullptr ? pixel[chosen].set->Last() : pixel[chosen].program;
  if (caps != nullptr) *caps = program->GetCaps();
  return program;
}

ShaderFactory& ShaderFactory::Instance() {
  static ShaderFactory factory;
  return factory;
}

bool IsWellFormedByteCode(const std::uint8_t* byteCode, std::uint32_t size, bool vertex) {
  if (byteCode == nullptr || size < 8 || size % 4 != 0) return false;
  const std::uint32_t count = size / 4;
  const std::uint32_t version = LoadLittleEndian32(byteCode);
  if ((version & kPixelVersionMask) != (vertex ? kVertexVersionMask : kPixelVersionMask)) return false;
  // The same walk as the device's: comments skip their length, every other
  // token is one step; the end token must come before the bytes run out.
  for (std::uint32_t i = 1; i < count;) {
    const std::uint32_t token = LoadLittleEndian32(byteCode + 4 * i);
    if (token == kEndToken) return true;
    if ((token & 0xFFFFu) == kCommentToken) {
      const std::uint32_t length = token >> 16;
      if (length >= count - i) return false;
      i += 1 + length;
      continue;
    }
    ++i;
  }
  return false;
}

ShaderCaps AdjustCost(ShaderCaps caps) {
  caps.cost += std::popcount(caps.mask0) + std::popcount(caps.mask1);
  return caps;
}

VertexShader* ShaderFactory::CreateVertexProgram(const ShaderIdentity* identity, const std::uint8_t* byteCode,
                                                 std::uint32_t size) {
  if (!IsWellFormedByteCode(byteCode, size, true)) return nullptr;
  const std::vector<Platform::D3D9::DWORD> tokens = Aligned(byteCode, size);
  auto* program =
      new (kCategoryShader) VertexShader(identity, RenderInterface::VertexShader::Create(tokens.data()));
  if (vertexAttacher_ != nullptr) vertexAttacher_(*program);
  return program;
}

PixelShader* ShaderFactory::CreatePixelProgram(const ShaderIdentity* identity, const std::uint8_t* byteCode,
                                               std::uint32_t size, const MaterialParameterBlock* parameters) {
  if (!IsWellFormedByteCode(byteCode, size, false)) return nullptr;
  const std::vector<Platform::D3D9::DWORD> tokens = Aligned(byteCode, size);
  auto* program =
      new (kCategoryShader) PixelShader(identity, RenderInterface::PixelShader::Create(tokens.data(), size));
  program->BindParameters(parameters);
  if (pixelAttacher_ != nullptr) pixelAttacher_(*program);
  return program;
}

ShaderProgramList* ShaderFactory::ReadArchive(const MaterialParameterBlock* parameters, const Chunk& root) {
  std::vector<ShaderCaps> vertexCaps, pixelCaps;
  ReadCaps(root.Find("VCAP"), &vertexCaps);
  ReadCaps(root.Find("PCAP"), &pixelCaps);
  auto* list = new (kCategoryShader) ShaderProgramList;
  bool sound = true;
  for (Chunk c = root.FirstChild(); c && sound; c = c.NextSibling()) {
    if (!c.TagContains("FILE")) continue;
    std::uint32_t nameAt = 0, dataAt = 0, size = 0;
    const char* name = c.ReadU32(kFileNameOffset, &nameAt) ? c.TextAt(nameAt) : nullptr;
    if (name == nullptr) {
      sound = false;
      break;
    }
    const bool isVertex = std::strstr(name, ".vpo") != nullptr;
    if (!isVertex && std::strstr(name, ".fpo") == nullptr) continue;
    if (!c.ReadU32(kFileDataOffset, &dataAt) || !c.PayloadHas(dataAt, kProgramHeadSize) ||
        !c.ReadU32(dataAt + kProgramSizeOffset, &size) || !c.PayloadHas(dataAt + kProgramHeadSize, size)) {
      sound = false;
      break;
    }
    ShaderIdentity identity;
    std::memcpy(identity.bytes, c.Payload() + dataAt, sizeof identity.bytes);
    const std::uint8_t* code = c.Payload() + dataAt + kProgramHeadSize;
    if (isVertex) {
      VertexShader* program = CreateVertexProgram(&identity, code, size);
      if (program == nullptr)
        sound = false;
      else
        list->vertex.push_back({vertexManager_.Register(program), program});
    } else {
      PixelShader* program = CreatePixelProgram(&identity, code, size, parameters);
      if (program == nullptr)
        sound = false;
      else
        list->pixel.push_back({pixelManager_.Register(program), program});
    }
  }
  // Each program carries the record of its index: both counts must agree.
  if (!sound || list->vertex.size() != vertexCaps.size() || list->pixel.size() != pixelCaps.size()) {
    delete list;
    return nullptr;
  }
  for (std::size_t i = 0; i < list->vertex.size(); ++i)
    list->vertex[i].program->SetCaps(AdjustCost(vertexCaps[i]));
  for (std::size_t i = 0; i < list->pixel.size(); ++i) {
    ShaderCaps caps = pixelCaps[i];
    if ((caps.mask1 & kPixelAllLightsBit) != 0) caps.mask0 |= kPixelLowMask;
    list->pixel[i].program->SetCaps(AdjustCost(caps));
  }
  return list;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
