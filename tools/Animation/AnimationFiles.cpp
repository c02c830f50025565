#include "tools/Animation/AnimationFiles.h"

#include "src/Dw/Animation/CurveCodecs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace AnimationFiles {

namespace {

constexpr double kSlopeUnit = 1.5707963705062866;

template <class T>
void Put(Bytes& b, T v) {
  std::uint8_t raw[sizeof(T)];
  std::memcpy(raw, &v, sizeof(T));
  b.insert(b.end(), raw, raw + sizeof(T));
}

template <class T>
void PutBig(Bytes& b, T v) {
  std::uint8_t raw[sizeof(T)];
  std::memcpy(raw, &v, sizeof(T));
  b.insert(b.end(), std::rbegin(raw), std::rend(raw));
}

template <class T>
void PutAt(Bytes& b, std::size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof(T));
}

void PadTo(Bytes& b, std::size_t origin, std::size_t multiple) {
  while ((b.size() - origin) % multiple != 0) b.push_back(0);
}

float Interpolate(const std::vector<ScalarKey>& keys, float t) {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  for (std::size_t i = 0; i + 1 < keys.size(); ++i)
    if (keys[i].time <= t && t < keys[i + 1].time)
      return keys[i].value +
             (keys[i + 1].value - keys[i].value) * (t - keys[i].time) / (keys[i + 1].time - keys[i].time);
  return keys.back().value;
}

// Channel flags in the order the loader consumes them.
struct FlagName {
  const char* name;
  std::uint16_t bit;
};
constexpr FlagName kFlagOrder[] = {{"tx", 0x0001}, {"ty", 0x0002},   {"tz", 0x0004}, {"rx", 0x2000},
                                   {"ry", 0x4000}, {"rz", 0x8000},   {"sx", 0x0010}, {"sy", 0x0020},
                                   {"sz", 0x0040}, {"qrot", 0x0100}, {"qx", 0x0200}, {"qy", 0x0400},
                                   {"qz", 0x0800}, {"qw", 0x1000}};

int FlagRank(const std::string& name) {
  for (int i = 0; i < 14; ++i)
    if (name == kFlagOrder[i].name) return i;
  return -1;
}

std::vector<ScalarKey> Component(const std::vector<QuatKey>& keys, int c) {
  std::vector<ScalarKey> out;
  for (const QuatKey& k : keys) {
    const float v[4] = {k.x, k.y, k.z, k.w};
    out.push_back(ScalarKey{k.time, v[c], 0, 0});
  }
  return out;
}

}  // namespace

Bytes CurveRecord(const Curve& c) {
  Bytes b;
  const auto n = static_cast<std::uint16_t>(std::max(c.keys.size(), c.quatKeys.size()));
  switch (c.kind) {
    case Kind::kConstant:
      b = {0, 0, 0, 0};
      Put(b, c.constant);
      break;
    case Kind::kUnnamed:
      b = {1, 0, 0, 0};
      Put<std::uint32_t>(b, 0);
      Put<std::uint32_t>(b, 0);
      Put<std::uint32_t>(b, 0);
      break;
    case Kind::kFixed:
      b = {2, 0};
      Put(b, n);
      for (const ScalarKey& k : c.keys) {
        Put(b, k.time);
        Put(b, k.value);
        Put(b, k.inSlope);
        Put(b, k.outSlope);
      }
      break;
    case Kind::kFixed16:
    case Kind::kLinear16:
      b = {static_cast<std::uint8_t>(c.kind), static_cast<std::uint8_t>(c.cyclic ? 1 : 0)};
      Put(b, n);
      for (const ScalarKey& k : c.keys) {
        Put(b, k.value);
        Put(b, static_cast<std::int16_t>(k.time));
        const double slope = std::clamp(std::round(k.inSlope / kSlopeUnit * 32767.0), -32768.0, 32767.0);
        Put(b, c.kind == Kind::kFixed16 ? static_cast<std::int16_t>(slope) : std::int16_t{0});
      }
      break;
    case Kind::kQuantized:
      return QuantizedRecord(c.quatKeys, c.quadraticW, 5);
    case Kind::kStep:
      b = {7, static_cast<std::uint8_t>(c.cyclic ? 1 : 0)};
      Put(b, n);
      for (const ScalarKey& k : c.keys) {
        Put(b, k.time);
        Put(b, k.value);
      }
      break;
    case Kind::kFixedQuaternion:
      b = {8, 0};
      Put(b, n);
      for (const QuatKey& k : c.quatKeys) Put(b, k.time);
      for (const QuatKey& k : c.quatKeys) Put(b, k.x);
      for (const QuatKey& k : c.quatKeys) Put(b, k.y);
      for (const QuatKey& k : c.quatKeys) Put(b, k.z);
      for (const QuatKey& k : c.quatKeys) Put(b, k.w);
      break;
    case Kind::kFloat3:
      b = {9, 0};
      Put(b, n);
      for (const QuatKey& k : c.quatKeys) Put(b, static_cast<std::int16_t>(k.time));
      if (n % 2 != 0) Put<std::uint16_t>(b, 0);
      for (const QuatKey& k : c.quatKeys) Put(b, k.x);
      for (const QuatKey& k : c.quatKeys) Put(b, k.y);
      for (const QuatKey& k : c.quatKeys) Put(b, k.z);
      break;
    case Kind::kCompressed: {
      b = {10, 0};
      const Bytes block = CompressedBlock(c.keys, c.wide);
      b.insert(b.end(), block.begin(), block.end());
      break;
    }
    case Kind::kCompressedQuat:
      b = {11, 0};
      for (int comp = 0; comp < 4; ++comp) {
        if (comp > 0) Put<std::uint16_t>(b, 0);
        const Bytes block = CompressedBlock(Component(c.quatKeys, comp), c.wide);
        b.insert(b.end(), block.begin(), block.end());
      }
      break;
  }
  return b;
}

void EncodeQuantizedKey(float x, float y, float z, float w, int frameInBlock, bool quadraticW,
                        std::uint8_t out[6]) {
  YORB::Ulka::Engine::Dw::Animation::EncodeQuantizedKey(
      YORB::Ulka::Engine::Dw::Animation::Quaternion{x, y, z, w}, frameInBlock, quadraticW, out);
}

Bytes CompressedBlock(const std::vector<ScalarKey>& source, bool wide) {
  std::vector<ScalarKey> keys = source;
  if (keys.empty()) keys.push_back(ScalarKey{0, 0, 0, 0});
  const int last = static_cast<int>(keys.back().time);
  const int segments = last / 255 + 1;
  std::vector<std::vector<std::pair<int, float>>> segs(static_cast<std::size_t>(segments));
  for (const ScalarKey& k : keys) {
    const int f = static_cast<int>(k.time);
    segs[static_cast<std::size_t>(f / 255)].push_back({f % 255, k.value});
  }
  for (int s = 0; s < segments; ++s)
    if (segs[static_cast<std::size_t>(s)].empty())
      segs[static_cast<std::size_t>(s)].push_back({0, Interpolate(keys, static_cast<float>(s * 255))});
  float lo = 1e38f, hi = -1e38f;
  for (auto& seg : segs)
    for (auto& k : seg) {
      lo = std::min(lo, k.second);
      hi = std::max(hi, k.second);
    }
  const float offset = (hi + lo) * 0.5f;
  const float scale = hi > lo ? (hi - lo) * 0.5f : 1.0f;
  Bytes b;
  Put(b, static_cast<std::uint16_t>(segments | (wide ? 0x8000 : 0)));
  Put(b, offset);
  Put(b, scale);
  for (auto& seg : segs) b.push_back(static_cast<std::uint8_t>(seg.size()));
  const std::size_t dataStart = b.size() - static_cast<std::size_t>(segments);
  for (auto& seg : segs) {
    for (auto& k : seg) b.push_back(static_cast<std::uint8_t>(k.first));
    for (auto& k : seg) {
      const double t = std::clamp((static_cast<double>(k.second) - offset) / scale, -1.0, 1.0);
      if (wide) {
        Put(b, static_cast<std::uint16_t>(std::lround(std::fabs(t) * 32767.0) | (t < 0 ? 0x8000 : 0)));
      } else {
        b.push_back(static_cast<std::uint8_t>(std::lround(std::fabs(t) * 127.0) | (t < 0 ? 0x80 : 0)));
      }
    }
  }
  PadTo(b, dataStart, 4);
  return b;
}

Bytes QuantizedRecord(const std::vector<QuatKey>& keys, bool quadraticW, std::uint8_t code) {
  const int last = keys.empty() ? 0 : static_cast<int>(keys.back().time);
  const int blocks = last / 32 + 1;
  Bytes b = {code, static_cast<std::uint8_t>((blocks & 0x7F) | (quadraticW ? 0x80 : 0))};
  std::vector<int> counts(static_cast<std::size_t>(blocks), 0);
  for (const QuatKey& k : keys) ++counts[static_cast<std::size_t>(static_cast<int>(k.time) / 32)];
  for (int c : counts) b.push_back(static_cast<std::uint8_t>(c));
  PadTo(b, 0, 4);
  for (const QuatKey& k : keys) {
    std::uint8_t raw[6];
    EncodeQuantizedKey(k.x, k.y, k.z, k.w, static_cast<int>(k.time) % 32, quadraticW, raw);
    b.insert(b.end(), raw, raw + 6);
  }
  PadTo(b, 0, 4);
  return b;
}

Bytes PackedBlock(const std::vector<std::vector<PackedChannelList>>& motions) {
  Bytes b(16 + 8 * motions.size(), 0);
  b[0] = static_cast<std::uint8_t>(motions.size());
  for (std::size_t m = 0; m < motions.size(); ++m) {
    const std::size_t table = b.size();
    const std::uint32_t lists = static_cast<std::uint32_t>(motions[m].size());
    Bytes entry;
    PutBig(entry, static_cast<std::uint32_t>(table));
    PutBig(entry, lists);
    std::copy(entry.begin(), entry.end(), b.begin() + static_cast<std::ptrdiff_t>(16 + 8 * m));
    b.resize(table + 8 * lists, 0);
    for (std::uint32_t l = 0; l < lists; ++l) {
      const PackedChannelList& list = motions[m][l];
      PadTo(b, 0, 4);
      Bytes head;
      PutBig(head, static_cast<std::uint32_t>(b.size()));
      PutBig<std::uint16_t>(head, 0);
      head.push_back(static_cast<std::uint8_t>(list.channels.size() - 1));
      head.push_back(list.rotation ? 1 : 0);
      std::copy(head.begin(), head.end(), b.begin() + static_cast<std::ptrdiff_t>(table + 8 * l));
      for (const PackedChannel& ch : list.channels) {
        const std::size_t start = b.size();
        PutBig(b, ch.nodeId);
        b.push_back(0);
        b.push_back(ch.type);
        if (ch.type <= 1) {
          const Bytes rec = QuantizedRecord(ch.quatKeys, ch.quadraticW, 0);
          const std::size_t blocks = rec[1] & 0x7F;
          PutBig(b, static_cast<std::uint16_t>(rec[1]));
          PutBig<std::uint16_t>(b, 0);
          for (std::size_t i = 0; i < blocks; ++i) b.push_back(rec[2 + i]);
          PadTo(b, start + 8, 4);
          const std::size_t keysAt = (2 + blocks + 3) & ~std::size_t{3};
          for (std::size_t k = 0; k < ch.quatKeys.size(); ++k)
            for (int i = 5; i >= 0; --i) b.push_back(rec[keysAt + 6 * k + static_cast<std::size_t>(i)]);
        } else if (ch.type >= 4 && ch.type <= 9) {
          const Bytes block = CompressedBlock(ch.keys, ch.wide);
          std::uint16_t word;
          float offset, scale;
          std::memcpy(&word, block.data(), 2);
          std::memcpy(&offset, block.data() + 2, 4);
          std::memcpy(&scale, block.data() + 6, 4);
          PutBig(b, word);
          PutBig<std::uint16_t>(b, 0);
          PutBig(b, offset);
          PutBig(b, scale);
          const std::size_t segments = word & 0x7FFF;
          const std::uint8_t* counts = block.data() + 10;
          b.insert(b.end(), counts, counts + segments);
          const std::uint8_t* p = counts + segments;
          for (std::size_t s = 0; s < segments; ++s) {
            const std::size_t n = counts[s];
            b.insert(b.end(), p, p + n);
            p += n;
            for (std::size_t k = 0; k < n; ++k) {
              if (ch.wide) {
                b.push_back(p[1]);
                b.push_back(p[0]);
                p += 2;
              } else {
                b.push_back(*p++);
              }
            }
          }
          PadTo(b, start, 4);
        } else if (ch.type >= 11 && ch.type <= 16) {
          PutBig<std::uint16_t>(b, 0);
          PutBig<std::uint16_t>(b, 0);
          PutBig(b, ch.constant);
        } else {
          PutBig(b, static_cast<std::uint16_t>(ch.keys.size()));
          PutBig<std::uint16_t>(b, 0);
          for (const ScalarKey& k : ch.keys) PutBig(b, k.value);
          for (const ScalarKey& k : ch.keys) PutBig(b, static_cast<std::int16_t>(k.time));
        }
      }
    }
  }
  PadTo(b, 0, 16);
  return b;
}

Bytes AnimationFileWriter::Build() const {
  std::vector<std::string> strings = nodeNames_;
  const auto stringIndex = [&](const std::string& s) {
    for (std::size_t i = 0; i < strings.size(); ++i)
      if (strings[i] == s) return static_cast<std::uint32_t>(i);
    strings.push_back(s);
    return static_cast<std::uint32_t>(strings.size() - 1);
  };
  std::vector<std::string> sectionNames = {"Header", "Curve", "SpuBinary"};
  const auto sectionNameIndex = [&](const std::string& s) {
    for (std::size_t i = 0; i < sectionNames.size(); ++i)
      if (sectionNames[i] == s) return static_cast<std::uint32_t>(i);
    sectionNames.push_back(s);
    return static_cast<std::uint32_t>(sectionNames.size() - 1);
  };
  const bool wide = version_ >= 66;
  struct Section {
    std::uint32_t name;
    Bytes payload;
  };
  std::vector<Section> sections;
  std::size_t totalCurves = 0;
  const auto groupPayload = [&](const Group& g) {
    Bytes p;
    Put(p, g.id);
    if (secondNames_) Put(p, stringIndex(g.secondName));
    std::vector<const Curve*> flagged, named;
    std::uint16_t flags = 0;
    for (const Curve& c : g.curves) {
      const int rank = g.useFlags ? FlagRank(c.name) : -1;
      if (rank >= 0 && (flags & kFlagOrder[rank].bit) == 0) {
        flags |= kFlagOrder[rank].bit;
        flagged.push_back(&c);
      } else {
        named.push_back(&c);
      }
    }
    std::stable_sort(flagged.begin(), flagged.end(),
                     [](const Curve* a, const Curve* b) { return FlagRank(a->name) < FlagRank(b->name); });
    Put(p, static_cast<std::uint16_t>(g.curves.size()));
    Put(p, flags);
    for (const Curve* c : flagged) {
      const Bytes r = CurveRecord(*c);
      p.insert(p.end(), r.begin(), r.end());
    }
    for (const Curve* c : named) {
      Put(p, stringIndex(c->name));
      const Bytes r = CurveRecord(*c);
      p.insert(p.end(), r.begin(), r.end());
    }
    totalCurves += g.curves.size();
    return p;
  };
  Bytes header;
  Put<std::uint32_t>(header, 0);
  Put(header, endFrame_);
  Put(header, static_cast<std::uint16_t>(motions_.empty() ? curveGroups_.size() : 0));
  Put(header, static_cast<std::uint16_t>(motions_.size()));
  header.push_back(static_cast<std::uint8_t>((additive_ ? 1 : 0) | (secondNames_ ? 8 : 0)));
  header.insert(header.end(), 3, 0);
  for (const Motion& m : motions_) Put(header, sectionNameIndex(m.name));
  sections.push_back({0, header});
  if (motions_.empty()) {
    for (const Group& g : curveGroups_) sections.push_back({1, groupPayload(g)});
  } else {
    for (const Motion& m : motions_)
      for (const Group& g : m.groups) sections.push_back({sectionNameIndex(m.name), groupPayload(g)});
  }
  if (!packed_.empty()) {
    Bytes p;
    PutBig(p, static_cast<std::uint32_t>(packed_.size()));
    p.insert(p.end(), 12, 0);
    p.insert(p.end(), packed_.begin(), packed_.end());
    sections.push_back({2, p});
  }
  Bytes file(64, 0);
  std::memcpy(file.data() + 4, lowerMagic_ ? "mtb\0" : "MTB ", 4);
  PutAt(file, 8, version_);
  if (wide) PutAt(file, kCurveCountField, static_cast<std::uint16_t>(totalCurves & 0x0FFF));
  std::vector<std::uint32_t> offsets;
  for (const Section& s : sections) {
    PadTo(file, 0, 16);
    offsets.push_back(static_cast<std::uint32_t>(file.size()));
    Put(file, s.name);
    if (wide) file.insert(file.end(), 12, 0);
    file.insert(file.end(), s.payload.begin(), s.payload.end());
  }
  PadTo(file, 0, 16);
  const std::size_t directory = file.size();
  const std::size_t textAt = directory + 4 * (3 + offsets.size() + sectionNames.size() + strings.size());
  Bytes text;
  const auto table = [&](const std::vector<std::string>& names) {
    Put(file, static_cast<std::uint32_t>(names.size()));
    for (const std::string& n : names) {
      Put(file, static_cast<std::uint32_t>(textAt + text.size()));
      text.insert(text.end(), n.begin(), n.end());
      text.push_back(0);
    }
  };
  Put(file, static_cast<std::uint32_t>(offsets.size()));
  for (std::uint32_t o : offsets) Put(file, o);
  table(sectionNames);
  table(strings);
  file.insert(file.end(), text.begin(), text.end());
  PadTo(file, 0, 16);
  PutAt(file, kDirectoryOffsetField, static_cast<std::uint16_t>(directory));
  return file;
}

}  // namespace AnimationFiles
