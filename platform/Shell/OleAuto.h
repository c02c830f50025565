#pragma once

// OLE Automation arrays and VARIANT conversions: one-dimensional SAFEARRAYs of
// VARIANTs (the element kind the UPnP calls pass) and the conversions between
// text and the integer kinds. VariantClear (Com.h) destroys an array a VARIANT
// holds.

#include <cstdint>

#include "platform/Shell/Com.h"

namespace Platform {

constexpr HRESULT DISP_E_BADVARTYPE = MakeHresult(0x80020008u);
constexpr HRESULT DISP_E_OVERFLOW = MakeHresult(0x8002000Au);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHresult(0x80020005u);
constexpr HRESULT DISP_E_BADINDEX = MakeHresult(0x8002000Bu);
constexpr std::uint16_t VARIANT_NOUSEROVERRIDE = 0x4;
constexpr std::int16_t VARIANT_TRUE = -1;
constexpr std::int16_t VARIANT_FALSE = 0;

// A vector of VARIANTs with its lower bound; the elements start empty.
struct SAFEARRAY {
  VARTYPE elementType = VT_VARIANT;
  std::int32_t lowerBound = 0;
  std::uint32_t count = 0;
  VARIANT* elements = nullptr;
};

// Only VT_VARIANT elements are made; another element type answers null.
SAFEARRAY* SafeArrayCreateVector(VARTYPE elementType, std::int32_t lowerBound, std::uint32_t count);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
// Copies the VARIANT at *index (a BSTR is copied) into / out of the array.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const std::int32_t* index, const void* value);
HRESULT SafeArrayGetElement(SAFEARRAY* array, const std::int32_t* index, void* value);
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, std::int32_t* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, std::int32_t* bound);

// Deep copy (BSTR and array duplicated); the target is cleared first.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
// Between VT_BSTR (decimal text; "true"/"false" and -1/0 for VT_BOOL) and
// VT_I2, VT_UI2, VT_I4, VT_UI4, VT_BOOL. Text that is no number in range fails
// (DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW) and leaves the target unchanged.
// Source and target may be the same VARIANT.
HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, std::uint16_t flags, VARTYPE type);

}  // namespace Platform
