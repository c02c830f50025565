#include "Application/Misc/ResourceConfig.h"

#include <cstring>
#include <vector>

#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceModuleInterface.h"
#include "yorb/Crypt/SimpleString.h"

namespace Application::Misc {

namespace {

constexpr std::int32_t kTag = 0;

}  // namespace

ResourceConfig::ResourceConfig(Component::Resource::ResourceModuleInterface* resources,
                               std::uint32_t categoryCount, ConfigChangeEvent* listener)
    : Config(categoryCount), resources_(resources), listener_(listener) {}

ResourceConfig::~ResourceConfig() {
  ReleasePending();
}

void ResourceConfig::ReleasePending() {
  if (pending_ == nullptr) return;
  // Discarded: a finished request is never shared with a later one.
  Component::Resource::Resource* request = pending_;
  pending_ = nullptr;
  request->Release(this, kTag, true, true);
}

bool ResourceConfig::Load(std::uint32_t id, const Yorb::Misc::Utf8String& name) {
  if (pending_ != nullptr || resources_ == nullptr) return false;
  pending_ = resources_->ReadUserFile(id, name, 0, 0, this, kTag);
  return true;
}

bool ResourceConfig::Save(std::uint32_t id, const Yorb::Misc::Utf8String& name) {
  if (pending_ != nullptr || resources_ == nullptr) return false;
  std::vector<std::uint8_t> text;
  SaveToText(text);  // the lines and one NUL
  const auto length = static_cast<std::uint32_t>(text.size() - 1);
  Component::Resource::Resource* request = resources_->CreateUserBuffer(id, name, length + 1, false);
  if (request == nullptr) return true;
  std::uint8_t* buffer = request->LockDataForWrite();
  if (buffer == nullptr) {
    // A request without a buffer cannot be written; it is given back at once
    // rather than left pending, which would refuse every later load and save.
    request->Release(nullptr, kTag, true, false);
    return true;
  }
  const Yorb::Crypt::SimpleString codec;
  const std::int32_t written = codec.Encode(text.data(), length, buffer, length + 1);
  request->UnlockDataForWrite(written >= 0);
  if (written < 0 || !resources_->WriteUserFile(request, this, kTag)) {
    request->Release(nullptr, kTag, true, false);
    return true;
  }
  pending_ = request;
  return true;
}

bool ResourceConfig::OnRead(bool success, Component::Resource::Resource* resource,
                            std::int32_t /*argument*/) {
  if (success && resource != nullptr) {
    if (std::uint8_t* buffer = resource->LockDataForWrite()) {
      const auto size = static_cast<std::uint32_t>(resource->GetSize());
      const Yorb::Crypt::SimpleString codec;
      const std::int32_t decoded = size > 0 ? codec.Decode(buffer, size, buffer, size - 1) : -1;
      if (decoded >= 0) {
        // The decoded text is one byte shorter than the buffer: the last
        // byte becomes its terminator, whatever the file held.
        buffer[decoded] = 0;
        LoadFromText(reinterpret_cast<const char*>(buffer));
      }
      // The buffer now holds the decoded text: consumed.
      resource->UnlockDataForWrite(false);
      if (decoded >= 0 && listener_ != nullptr) listener_->OnConfigLoaded(this);
    }
  }
  if (resource == pending_) ReleasePending();
  loaded_ = true;
  return success;
}

bool ResourceConfig::OnWrite(bool success, Component::Resource::Resource* resource,
                             std::int32_t /*argument*/) {
  if (resource == pending_) ReleasePending();
  return success;
}

}  // namespace Application::Misc
