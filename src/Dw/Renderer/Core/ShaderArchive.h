#pragma once

// The programs of a material's shader archive: "VCAP"/"PCAP" capability
// records and "FILE" chunks of compiled vertex (".vpo") and pixel (".fpo")
// programs. The process-wide ShaderFactory turns them into renderer
// programs, files each in an IdenticalShaderSet of its ShaderManager bucket,
// and hands the material a ShaderProgramList, from which a program is chosen
// per draw by matching capability masks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Renderer/Core/ChunkTree.h"
#include "src/Dw/Renderer/Core/IShaderDriver.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class VertexShader;
class PixelShader;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::Dw::Renderer {

class MaterialParameterBlock;
class DrawContext;

// 16 bytes per program, little-endian in the file.
struct ShaderCaps {
  static constexpr std::uint32_t kSize = 16;
  std::uint32_t mask0 = 0;
  std::uint32_t mask1 = 0;
  std::uint32_t reserved = 0;
  std::int32_t cost = 0;
};

struct ShaderIdentity {
  static constexpr std::uint32_t kBuckets = 1024;
  std::uint8_t bytes[16] = {};
  std::uint32_t Bucket() const { return LoadLittleEndian32(bytes) & (kBuckets - 1); }
};

struct ShaderRequirement {
  std::uint32_t required0 = 0;
  std::uint32_t required1 = 0;
};

// Intrusive circular list node; a head is a bare tag, alone it links to itself.
class LinkTag {
 public:
  LinkTag() : next_(this), previous_(this) {}
  virtual ~LinkTag() { Unlink(); }
  LinkTag(const LinkTag&) = delete;
  LinkTag& operator=(const LinkTag&) = delete;

  virtual void* GetObject() { return this; }
  LinkTag* Next() const { return next_; }
  LinkTag* Previous() const { return previous_; }
  bool IsAlone() const { return next_ == this; }
  // Links this tag at the tail of the list headed by `head`.
  void AppendTo(LinkTag* head);
  void Unlink();

 private:
  LinkTag* next_;
  LinkTag* previous_;
};

// A renderer program: identity, the owned render-interface shader and its caps.
template <class Program>
class ShaderHandle : public LinkTag, public DwMemoryObject {
 public:
  ShaderHandle(const ShaderIdentity* identity, Program* shader) : shader_(shader) {
    if (identity != nullptr) identity_ = *identity;
  }
  ~ShaderHandle() override;

  void SetShader(Program* shader) { shader_ = shader; }
  Program* GetShader() const { return shader_; }
  const ShaderIdentity& GetIdentity() const { return identity_; }
  const ShaderCaps& GetCaps() const { return caps_; }
  void SetCaps(const ShaderCaps& caps) { caps_ = caps; }

 private:
  ShaderIdentity identity_;
  Program* shader_ = nullptr;
  ShaderCaps caps_;
};

// A program's two driver lists: instance drivers run once per drawn
// instance, material drivers once per material apply. A driver joins a list
// only when its Initialize accepts the program; the program owns it then.
template <class Program>
class ShaderDriverLists {
 public:
  using Driver = IShaderDriver<Program>;
  ShaderDriverLists() = default;
  ~ShaderDriverLists();
  ShaderDriverLists(const ShaderDriverLists&) = delete;
  ShaderDriverLists& operator=(const ShaderDriverLists&) = delete;

  void AddInstanceDriver(Program& program, Driver* driver) { Add(program, driver, &instance_); }
  void AddMaterialDriver(Program& program, Driver* driver) { Add(program, driver, &material_); }
  void RunInstanceDrivers(DrawContext& context, Program& program) const { Run(context, program, instance_); }
  void RunMaterialDrivers(DrawContext& context, Program& program) const { Run(context, program, material_); }
  const std::vector<Driver*>& GetInstanceDrivers() const { return instance_; }
  const std::vector<Driver*>& GetMaterialDrivers() const { return material_; }

 private:
  static void Add(Program& program, Driver* driver, std::vector<Driver*>* list);
  static void Run(DrawContext& context, Program& program, const std::vector<Driver*>& list);
  std::vector<Driver*> instance_;
  std::vector<Driver*> material_;
};

class VertexShader : public ShaderHandle<RenderInterface::VertexShader> {
 public:
  using ShaderHandle::ShaderHandle;
  ~VertexShader() override = default;  // the driver lists go first, then the shader

  void AddInstanceDriver(IVertexShaderDriver* driver) { drivers_.AddInstanceDriver(*this, driver); }
  void AddMaterialDriver(IVertexShaderDriver* driver) { drivers_.AddMaterialDriver(*this, driver); }
  void RunInstanceDrivers(DrawContext& context) { drivers_.RunInstanceDrivers(context, *this); }
  void RunMaterialDrivers(DrawContext& context) { drivers_.RunMaterialDrivers(context, *this); }
  const ShaderDriverLists<VertexShader>& GetDrivers() const { return drivers_; }

  // Set by the mesh draw tag before each draw, read by the vertex light driver.
  std::uint8_t vertexLighting = 1;

 private:
  ShaderDriverLists<VertexShader> drivers_;
};

class PixelShader : public ShaderHandle<RenderInterface::PixelShader> {
 public:
  using ShaderHandle::ShaderHandle;
  ~PixelShader() override = default;

  void AddInstanceDriver(IPixelShaderDriver* driver) { drivers_.AddInstanceDriver(*this, driver); }
  void AddMaterialDriver(IPixelShaderDriver* driver) { drivers_.AddMaterialDriver(*this, driver); }
  void RunInstanceDrivers(DrawContext& context) { drivers_.RunInstanceDrivers(context, *this); }
  void RunMaterialDrivers(DrawContext& context) { drivers_.RunMaterialDrivers(context, *this); }
  const ShaderDriverLists<PixelShader>& GetDrivers() const { return drivers_; }

  struct Parameter {
    std::int32_t registerIndex = -1;
    std::int32_t hash = 0;
  };
  // One entry per table-0 name of the material's parameter block.
  void BindParameters(const MaterialParameterBlock* parameters);
  // The register of the first entry with the hash; -1 when none.
  std::int32_t FindRegister(std::int32_t hash) const;
  const std::vector<Parameter>& GetParameters() const { return parameters_; }
  // FNV-1 from 16777619 (the parameter names' own start value).
  static std::int32_t HashName(const char* name);

 private:
  std::vector<Parameter> parameters_;
  ShaderDriverLists<PixelShader> drivers_;
};

template <class Program>
class IdenticalShaderSet : public LinkTag, public DwMemoryObject {
 public:
  IdenticalShaderSet() = default;
  ~IdenticalShaderSet() override = default;  // both links unlink themselves
  LinkTag& Members() { return members_; }
  // The last member (the program a selection hands out).
  Program* Last() const;

 private:
  LinkTag members_;
};

template <class Program>
class ShaderManager {
 public:
  ShaderManager() = default;
  virtual ~ShaderManager() = default;
  ShaderManager(const ShaderManager&) = delete;
  ShaderManager& operator=(const ShaderManager&) = delete;
  // Every program gets a set of its own at the tail of its bucket.
  IdenticalShaderSet<Program>* Register(Program* program);
  LinkTag& Bucket(std::uint32_t i) { return buckets_[i]; }

 private:
  std::array<LinkTag, ShaderIdentity::kBuckets> buckets_;
};

class ShaderProgramList : public DwMemoryObject {
 public:
  template <class Program>
  struct Entry {
    IdenticalShaderSet<Program>* set = nullptr;
    Program* program = nullptr;
  };
  ShaderProgramList();
  ~ShaderProgramList() override;
  ShaderProgramList(const ShaderProgramList&) = delete;
  ShaderProgramList& operator=(const ShaderProgramList&) = delete;

  // Null for an empty list.
  VertexShader* SelectVertexProgram(const ShaderRequirement& requirement,
                                    IdenticalShaderSet<VertexShader>** set = nullptr,
                                    ShaderCaps* caps = nullptr) const;
  PixelShader* SelectPixelProgram(const ShaderRequirement& requirement,
                                  IdenticalShaderSet<PixelShader>** set = nullptr,
                                  ShaderCaps* caps = nullptr) const;

  std::vector<Entry<VertexShader>> vertex;
  std::vector<Entry<PixelShader>> pixel;
};

class ShaderFactory {
 public:
  static constexpr std::size_t kVertexCapacity = 2;
  static constexpr std::size_t kPixelCapacity = 8;

  // Attach the standard drivers to a new program (installed by the driver
  // module at renderer start-up; programs made before get none).
  using VertexDriverAttacher = void (*)(VertexShader& program);
  using PixelDriverAttacher = void (*)(PixelShader& program);

  static ShaderFactory& Instance();
  virtual ~ShaderFactory() = default;

  void SetDriverAttachers(VertexDriverAttacher vertex, PixelDriverAttacher pixel) {
    vertexAttacher_ = vertex;
    pixelAttacher_ = pixel;
  }
  bool HasDriverAttachers() const { return vertexAttacher_ != nullptr && pixelAttacher_ != nullptr; }

  // Reads one archive from the root folder's children; null when a program
  // or capability record does not lie inside its chunk, a program's byte code
  // is not a well-formed program of its kind, or the programs and records of a
  // kind do not pair up. Byte code is copied: nothing keeps pointers into the file.
  ShaderProgramList* ReadArchive(const MaterialParameterBlock* parameters, const Chunk& root);
  VertexShader* CreateVertexProgram(const ShaderIdentity* identity, const std::uint8_t* byteCode,
                                    std::uint32_t size);
  PixelShader* CreatePixelProgram(const ShaderIdentity* identity, const std::uint8_t* byteCode,
                                  std::uint32_t size, const MaterialParameterBlock* parameters);
  // Stand-alone programs, never in a bucket; the caller owns them.
  VertexShader* CreateVertexShader(const std::uint8_t* byteCode, std::uint32_t size) {
    return CreateVertexProgram(nullptr, byteCode, size);
  }
  PixelShader* CreatePixelShader(const std::uint8_t* byteCode, std::uint32_t size) {
    return CreatePixelProgram(nullptr, byteCode, size, nullptr);
  }

  ShaderManager<VertexShader>& GetVertexManager() { return vertexManager_; }
  ShaderManager<PixelShader>& GetPixelManager() { return pixelManager_; }

 private:
  ShaderFactory() = default;
  ShaderManager<VertexShader> vertexManager_;
  ShaderManager<PixelShader> pixelManager_;
  VertexDriverAttacher vertexAttacher_ = nullptr;
  PixelDriverAttacher pixelAttacher_ = nullptr;
};

// True when `size` bytes hold a whole program token stream of the kind
// (vertex: version 0xFFFE----, pixel: 0xFFFF----) that ends inside them.
bool IsWellFormedByteCode(const std::uint8_t* byteCode, std::uint32_t size, bool vertex);

// Cost adjustment: plus the set bits of both masks.
ShaderCaps AdjustCost(ShaderCaps caps);

}  // namespace YORB::Ulka::Engine::Dw::Renderer
