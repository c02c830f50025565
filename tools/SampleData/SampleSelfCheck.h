#pragma once

// Reads sample files back with the program's own readers: the settings
// through the profile-file stand-in, fonts through the font file parser with
// every atlas made into a texture, textures created through the render
// interface on the recording device, the effect graph list by its header
// checks, cuts bound by the cut runtime's resource node and built into its
// runtime view with the expected blocks, the region table read by the map's
// table reader (every layout it names is written), layout files split and
// read as the map does (every block package its resource list names is
// written) with the image set up by the layout system and every divide-map
// block built (with the instances the writer placed), and block packages
// built into the resource scene graph with the renderer's factories (every
// model bound, every material it names there and made, every texture
// created). A failure is a message that starts with the file's path inside
// the data set.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/SampleData/SampleContent.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class RendererDefaultResources;
}

namespace SampleData {

// Holds the render interface (a hidden window and a display on the recording
// device) for the texture checks while it lives. One at a time per process.
class SelfCheck {
 public:
  SelfCheck();
  ~SelfCheck();
  SelfCheck(const SelfCheck&) = delete;
  SelfCheck& operator=(const SelfCheck&) = delete;

  // False when the render interface could not be started.
  bool IsReady() const { return ready_; }

  // Empty when the file reads back as expected, else "<path>: <what failed>".
  // `diskPath` is the file to read; `file.bytes` is not used.
  std::string Check(const SampleFile& file, const std::string& diskPath) const;

  // Each benchmark preset's part models under `root`, built together into
  // one model as the character's model object builds them (one drawable
  // with an instance per part). One message per preset that does not
  // assemble, starting with its skeleton's path.
  std::vector<std::string> CheckCharacters(const std::string& root) const;

  // The kind a path inside the data set has (for a check from a manifest).
  static bool KindOfPath(const std::string& path, FileKind* kind);

 private:
  std::string CheckSettings(const std::string& diskPath, const Expectation& expect) const;
  std::string CheckFont(const Bytes& bytes, const Expectation& expect) const;
  std::string CheckTexture(const Bytes& bytes, const Expectation& expect) const;
  static std::string CheckEffectGraphList(const Bytes& bytes);
  static std::string CheckCut(const Bytes& bytes, const Expectation& expect);
  static std::string CheckRegionTable(const Bytes& bytes, const std::string& root);
  static std::string CheckLayout(const Bytes& bytes, const Expectation& expect, const std::string& root);
  std::string CheckPackage(const Bytes& bytes) const;
  static std::string CheckSkeleton(const Bytes& bytes, const Expectation& expect);
  static std::string CheckMotionPackage(const Bytes& bytes, const Expectation& expect);

  bool ready_ = false;
  // The renderer's resource factories, registered while the check lives.
  std::unique_ptr<YORB::Ulka::Engine::Dw::Renderer::RendererDefaultResources> renderer_;
};

}  // namespace SampleData
