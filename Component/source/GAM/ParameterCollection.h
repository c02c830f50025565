#pragma once

// Records as chains of chunks: each chunk node holds up to eight parameters
// after an inner node that holds every earlier chunk; the null parameter ends
// the chain. A record class wraps the outermost node with its class id and
// class name. The byte form is the class id, then per chunk its type
// signature (four bits per parameter, first parameter lowest) and its values.

#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Component/source/GAM/CompileTimeParameter.h"
#include "Component/source/GAM/Parameter.h"

namespace Component::GAM {

// The static provider of collections that know no names.
InterfaceMetadataProvider& NullMetadataProvider();

// The record text of {name, id, parameters by index} (the text form).
void AppendRecordText(Yorb::Misc::Utf8String& out, const ParameterBase& record);

class ParameterCollectionBase : public ParameterBase {
 public:
  virtual void ClearAll() = 0;
  virtual InterfaceMetadataProvider& GetMetadataProvider() const = 0;
};

// The null parameter: no value, no parameters; it ends every chain.
class NULL_PARAM : public ParameterCollectionBase {
 public:
  static constexpr std::uint32_t kCount = 0;

  bool IsChainEnd() const override { return true; }
  bool IsForwarding() const override { return false; }
  int GetId() const override { return 0; }
  int GetType() const override { return 0; }
  int GetElementType() const override { return 0; }
  Yorb::Misc::Utf8String GetName() const override { return {}; }
  void* GetValuePointer() override { return nullptr; }
  ParameterBase& Assign(const void* /*source*/) override { return *this; }
  std::uint32_t GetSize() const override { return 0; }
  std::uint32_t GetCount() const override { return 0; }
  ParameterBase* Clone() const override { return nullptr; }
  ParameterBase* Create() const override { return nullptr; }
  void Clear() override {}
  Yorb::Misc::Utf8String ToText() const override {
    Yorb::Misc::Utf8String text;
    AppendRecordText(text, *this);
    return text;
  }
  ParameterBase* FindById(int /*id*/) override { return nullptr; }
  ParameterBase* GetByIndex(std::uint32_t /*index*/) override { return nullptr; }
  std::uint32_t GetSerializedSize() const override { return 0; }
  std::uint8_t* Serialize(std::uint8_t* /*out*/, std::uint32_t /*capacity*/,
                          bool /*returnStart*/) const override {
    return nullptr;
  }
  const std::uint8_t* Deserialize(const std::uint8_t* /*in*/, std::uint32_t /*capacity*/,
                                  bool /*returnStart*/) override {
    return nullptr;
  }
  void ClearAll() override {}
  InterfaceMetadataProvider& GetMetadataProvider() const override { return NullMetadataProvider(); }

  virtual std::uint32_t GetTypeSignature() const { return 0; }
  // Writes every chunk (inner first); bytes written, or 0 when they do not fit.
  virtual std::uint64_t SerializeChunks(std::uint8_t* /*out*/, std::uint64_t /*room*/) const { return 0; }
  // Reads every chunk (inner first); bytes read, or kReadFailed.
  static constexpr std::uint64_t kReadFailed = ~std::uint64_t{0};
  virtual std::uint64_t DeserializeChunks(const std::uint8_t* /*in*/, std::uint64_t /*remaining*/) {
    return 0;
  }
};

// One chunk node over Inner with its own one to eight parameters.
template <class Inner, class... Ps>
requires(sizeof...(Ps) >= 1 && sizeof...(Ps) <= 8) class ParameterChunk : public NULL_PARAM {
 public:
  static constexpr std::uint32_t kOwn = sizeof...(Ps);
  static constexpr std::uint32_t kCount = Inner::kCount + kOwn;
  template <class P>
  static constexpr bool kHolds = (std::is_same_v<P, Ps> || ...);
  static constexpr std::uint32_t kSignature = [] {
    std::uint32_t signature = 0;
    int shift = 0;
    ((signature |= static_cast<std::uint32_t>(Ps::kType) << shift, shift += 4), ...);
    return signature;
  }();

  bool IsChainEnd() const override { return kOwn == 1; }
  std::uint32_t GetSize() const override {
    return std::apply([](const auto&... p) { return (p.GetSize() + ... + 0u); }, params_) + inner_.GetSize();
  }
  std::uint32_t GetCount() const override { return kCount; }
  void Clear() override {
    inner_.Clear();
    std::apply([](auto&... p) { (p.Clear(), ...); }, params_);
  }
  void ClearAll() override { Clear(); }
  Yorb::Misc::Utf8String ToText() const override {
    Yorb::Misc::Utf8String text;
    AppendRecordText(text, *this);
    return text;
  }
  ParameterBase* FindById(int id) override {
    ParameterBase* found = nullptr;
    // Last-declared first, as the chain is searched from its outer end.
    std::apply([&](auto&... p) { ((found = (found == nullptr && p.GetId() == id) ? &p : found), ...); },
               ReverseTie());
    return found != nullptr ? found : inner_.FindById(id);
  }
  ParameterBase* GetByIndex(std::uint32_t index) override {
    if (index < Inner::kCount) return inner_.GetByIndex(index);
    if (index >= kCount) return nullptr;
    return OwnAt(index - Inner::kCount, std::index_sequence_for<Ps...>{});
  }
  std::uint32_t GetSerializedSize() const override {
    return inner_.GetSerializedSize() + 4 +
           std::apply([](const auto&... p) { return (p.GetSerializedSize() + ... + 0u); }, params_);
  }
  std::uint32_t GetTypeSignature() const override { return kSignature; }

  std::uint64_t SerializeChunks(std::uint8_t* out, std::uint64_t room) const override {
    std::uint64_t done = 0;
    if constexpr (Inner::kCount != 0) {
      done = inner_.SerializeChunks(out, room);
      if (done == 0) return 0;
    }
    if (room - done < 4) return 0;
    const std::uint32_t signature = kSignature;
    std::memcpy(out + done, &signature, 4);
    done += 4;
    bool fits = true;
    std::apply(
        [&](const auto&... p) {
          ((fits = fits && Written(p.WriteValue(out + done, room - done), done)), ...);
        },
        params_);
    return fits ? done : 0;
  }

  std::uint64_t DeserializeChunks(const std::uint8_t* in, std::uint64_t remaining) override {
    std::uint64_t done = 0;
    if constexpr (Inner::kCount != 0) {
      done = inner_.DeserializeChunks(in, remaining);
      if (done == kReadFailed) return kReadFailed;
    }
    std::uint32_t signature = 0;
    if (remaining - done < 4) return kReadFailed;
    std::memcpy(&signature, in + done, 4);
    // A chunk whose types differ from the record's would be read as other values.
    if (signature != kSignature) return kReadFailed;
    done += 4;
    bool fits = true;
    std::apply(
        [&](auto&... p) { ((fits = fits && Written(p.ReadValue(in + done, remaining - done), done)), ...); },
        params_);
    return fits ? done : kReadFailed;
  }

  Inner& GetInner() { return inner_; }
  const Inner& GetInner() const { return inner_; }
  std::tuple<Ps...>& GetOwn() { return params_; }
  const std::tuple<Ps...>& GetOwn() const { return params_; }

 private:
  static bool Written(std::uint32_t count, std::uint64_t& done) {
    done += count;
    return count != 0;
  }
  template <std::size_t... I>
  ParameterBase* OwnAt(std::uint32_t j, std::index_sequence<I...>) {
    ParameterBase* found = nullptr;
    ((found = (I == j) ? static_cast<ParameterBase*>(&std::get<I>(params_)) : found), ...);
    return found;
  }
  auto ReverseTie() { return ReverseTieOf(std::make_index_sequence<kOwn>{}); }
  template <std::size_t... I>
  auto ReverseTieOf(std::index_sequence<I...>) {
    return std::tie(std::get<kOwn - 1 - I>(params_)...);
  }

  std::tuple<Ps...> params_;
  Inner inner_;
};

template <class Inner, class P1>
using ParameterCollection_1 = ParameterChunk<Inner, P1>;
template <class Inner, class P1, class P2>
using ParameterCollection_2 = ParameterChunk<Inner, P1, P2>;
template <class Inner, class P1, class P2, class P3>
using ParameterCollection_3 = ParameterChunk<Inner, P1, P2, P3>;
template <class Inner, class P1, class P2, class P3, class P4>
using ParameterCollection_4 = ParameterChunk<Inner, P1, P2, P3, P4>;
template <class Inner, class P1, class P2, class P3, class P4, class P5>
using ParameterCollection_5 = ParameterChunk<Inner, P1, P2, P3, P4, P5>;
template <class Inner, class P1, class P2, class P3, class P4, class P5, class P6>
using ParameterCollection_6 = ParameterChunk<Inner, P1, P2, P3, P4, P5, P6>;
template <class Inner, class P1, class P2, class P3, class P4, class P5, class P6, class P7>
using ParameterCollection_7 = ParameterChunk<Inner, P1, P2, P3, P4, P5, P6, P7>;
template <class Inner, class P1, class P2, class P3, class P4, class P5, class P6, class P7, class P8>
using ParameterCollection_8 = ParameterChunk<Inner, P1, P2, P3, P4, P5, P6, P7, P8>;

// The chain of a parameter list: chunks of eight in declaration order.
template <class Inner, class... Ps>
struct ChainOf;
template <class Inner, class... Ps>
requires(sizeof...(Ps) <= 8) struct ChainOf<Inner, Ps...> {
  using type = ParameterChunk<Inner, Ps...>;
};
template <class Inner, class P1, class P2, class P3, class P4, class P5, class P6, class P7, class P8,
          class P9, class... Rest>
struct ChainOf<Inner, P1, P2, P3, P4, P5, P6, P7, P8, P9, Rest...> {
  using type =
      typename ChainOf<ParameterCollection_8<Inner, P1, P2, P3, P4, P5, P6, P7, P8>, P9, Rest...>::type;
};

// A complete record class: class id, class name and the outermost node.
template <int ClassId, const char* ClassName, class Collection>
class CompileTimeParameterCollection : public ParameterCollectionBase {
 public:
  static constexpr int kClassId = ClassId;
  // Bytes that GetSerializedSize counts beyond the class id and the chunks:
  // the record's text form always carries them as zeros.
  static constexpr std::uint32_t kTrailingBytes = 12;

  bool IsChainEnd() const override { return false; }
  bool IsForwarding() const override { return false; }
  int GetId() const override { return ClassId; }
  int GetType() const override { return kTypeClass; }
  int GetElementType() const override { return 0; }
  Yorb::Misc::Utf8String GetName() const override { return Yorb::Misc::Utf8String(ClassName); }
  void* GetValuePointer() override { return this; }
  ParameterBase& Assign(const void* source) override {
    if (source != nullptr && source != this) {
      collection_ = static_cast<const CompileTimeParameterCollection*>(source)->collection_;
    }
    return *this;
  }
  std::uint32_t GetSize() const override { return collection_.GetSize(); }
  std::uint32_t GetCount() const override { return collection_.GetCount(); }
  ParameterBase* Clone() const override { return new CompileTimeParameterCollection(*this); }
  ParameterBase* Create() const override { return new CompileTimeParameterCollection(); }
  void Clear() override { collection_.Clear(); }
  Yorb::Misc::Utf8String ToText() const override {
    Yorb::Misc::Utf8String text;
    AppendRecordText(text, *this);
    return text;
  }
  ParameterBase* FindById(int id) override { return collection_.FindById(id); }
  ParameterBase* GetByIndex(std::uint32_t index) override { return collection_.GetByIndex(index); }
  std::uint32_t GetSerializedSize() const override { return collection_.GetSerializedSize() + 16; }
  std::uint8_t* Serialize(std::uint8_t* out, std::uint32_t capacity, bool returnStart) const override {
    if (out == nullptr || capacity < 4) return nullptr;
    const std::int32_t id = ClassId;
    std::memcpy(out, &id, 4);
    const std::uint64_t chunks = collection_.SerializeChunks(out + 4, std::uint64_t{capacity} - 4);
    if (chunks == 0) return nullptr;
    return returnStart ? out : out + 4 + chunks;
  }
  // The class id is skipped unread; every chunk signature must match the
  // record's types and every value must lie inside the capacity. On failure
  // the values are left as they were.
  const std::uint8_t* Deserialize(const std::uint8_t* in, std::uint32_t capacity, bool returnStart) override {
    if (in == nullptr || capacity < 4) return nullptr;
    Collection copy = collection_;
    const std::uint64_t chunks = copy.DeserializeChunks(in + 4, std::uint64_t{capacity} - 4);
    if (chunks == NULL_PARAM::kReadFailed) return nullptr;
    collection_ = std::move(copy);
    return returnStart ? in : in + 4 + chunks;
  }
  void ClearAll() override { collection_.ClearAll(); }
  InterfaceMetadataProvider& GetMetadataProvider() const override { return NullMetadataProvider(); }

  Collection& GetCollection() { return collection_; }
  const Collection& GetCollection() const { return collection_; }

  // The typed parameter P of this record (a compile-time lookup).
  template <class P>
  P& Get() {
    return FindIn<P>(collection_);
  }
  template <class P>
  const P& Get() const {
    return FindIn<P>(const_cast<Collection&>(collection_));
  }

 private:
  template <class P, class Node>
  static P& FindIn(Node& node) {
    if constexpr (Node::template kHolds<P>) {
      return std::get<P>(node.GetOwn());
    } else {
      return FindIn<P>(node.GetInner());
    }
  }

  Collection collection_;
};

}  // namespace Component::GAM
