#pragma once

// Resources embedded in the program at build time (see EmbedResources.cmake).
// A resource is found by name and type; a name or type is an integer id
// (MAKEINTRESOURCE) or a text, and texts compare without regard to case ("#110"
// is the id 110). All resources belong to the program's own module.

#include <cstddef>
#include <string>

#include "platform/Shell/ShellTypes.h"

namespace Platform {

// Null (ERROR_RESOURCE_NAME_NOT_FOUND / _TYPE_NOT_FOUND) when there is none.
// The module is null or the program's (GetModuleHandle(null)).
HRSRC FindResourceA(HMODULE module, const char* name, const char* type);
HRSRC FindResourceW(HMODULE module, const char16_t* name, const char16_t* type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// The bytes (read-only), valid for the whole run.
void* LockResource(HGLOBAL loaded);

// Registration, done by the generated sources at static-initialisation time.
// The bytes are not copied and must live for the whole run. Registering the
// same name and type again replaces the earlier entry.
struct EmbeddedResourceName {
  unsigned id = 0;   // used when `text` is empty
  std::string text;  // UTF-8
};
void RegisterEmbeddedResource(const EmbeddedResourceName& name, const EmbeddedResourceName& type,
                              const unsigned char* data, std::size_t size);
// Parses "110" as an id and anything else as a text.
EmbeddedResourceName ParseEmbeddedResourceName(const char* text);

// Registers at static initialisation; the generated sources hold one each.
struct EmbeddedResourceRegistrar {
  EmbeddedResourceRegistrar(const char* name, const char* type, const unsigned char* data, std::size_t size) {
    RegisterEmbeddedResource(ParseEmbeddedResourceName(name), ParseEmbeddedResourceName(type), data, size);
  }
};

}  // namespace Platform
