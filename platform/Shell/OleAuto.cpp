#include "platform/Shell/OleAuto.h"

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

namespace Platform {

namespace {

bool InRange(const SAFEARRAY* array, const std::int32_t* index) {
  if (array == nullptr || index == nullptr) return false;
  const std::int64_t offset = static_cast<std::int64_t>(*index) - array->lowerBound;
  return offset >= 0 && offset < static_cast<std::int64_t>(array->count);
}

std::u16string Widen(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

// Decimal text of a BSTR (ASCII only) as a 64-bit number.
bool ParseNumber(BSTR text, std::int64_t& value) {
  if (text == nullptr) return false;
  std::string narrow;
  for (UINT i = 0, n = SysStringLen(text); i < n; ++i) {
    if (text[i] > 0x7F) return false;
    narrow.push_back(static_cast<char>(text[i]));
  }
  if (narrow == "true") {
    value = VARIANT_TRUE;
    return true;
  }
  if (narrow == "false") {
    value = VARIANT_FALSE;
    return true;
  }
  if (narrow.empty() || narrow.size() > 20) return false;
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(narrow.c_str(), &end, 10);
  if (end == nullptr || *end != '\0' || errno != 0) return false;
  value = parsed;
  return true;
}

HRESULT FromNumber(VARIANT& out, std::int64_t value, VARTYPE type) {
  switch (type) {
    case VT_I2:
      if (value < INT16_MIN || value > INT16_MAX) return DISP_E_OVERFLOW;
      out.iVal = static_cast<std::int16_t>(value);
      break;
    case VT_UI2:
      if (value < 0 || value > UINT16_MAX) return DISP_E_OVERFLOW;
      out.uiVal = static_cast<std::uint16_t>(value);
      break;
    case VT_I4:
      if (value < INT32_MIN || value > INT32_MAX) return DISP_E_OVERFLOW;
      out.lVal = static_cast<std::int32_t>(value);
      break;
    case VT_UI4:
      if (value < 0 || value > UINT32_MAX) return DISP_E_OVERFLOW;
      out.ulVal = static_cast<std::uint32_t>(value);
      break;
    case VT_BOOL:
      out.boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  out.vt = type;
  return S_OK;
}

bool ToNumber(const VARIANT& in, std::int64_t& value) {
  switch (in.vt) {
    case VT_I2:
      value = in.iVal;
      return true;
    case VT_UI2:
      value = in.uiVal;
      return true;
    case VT_I4:
      value = in.lVal;
      return true;
    case VT_UI4:
      value = in.ulVal;
      return true;
    case VT_BOOL:
      value = in.boolVal;
      return true;
    case VT_BSTR:
      return ParseNumber(in.bstrVal, value);
    default:
      return false;
  }
}

}  // namespace

SAFEARRAY* SafeArrayCreateVector(VARTYPE elementType, std::int32_t lowerBound, std::uint32_t count) {
  if (elementType != VT_VARIANT) return nullptr;
  auto* array = new (std::nothrow) SAFEARRAY;
  if (array == nullptr) return nullptr;
  array->lowerBound = lowerBound;
  array->count = count;
  array->elements = new (std::nothrow) VARIANT[count == 0 ? 1 : count];
  if (array->elements == nullptr) {
    delete array;
    return nullptr;
  }
  return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (array == nullptr) return S_OK;
  for (std::uint32_t i = 0; i < array->count; ++i) VariantClear(&array->elements[i]);
  delete[] array->elements;
  delete array;
  return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const std::int32_t* index, const void* value) {
  if (!InRange(array, index) || value == nullptr) return DISP_E_BADINDEX;
  return VariantCopy(&array->elements[*index - array->lowerBound], static_cast<const VARIANT*>(value));
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const std::int32_t* index, void* value) {
  if (!InRange(array, index) || value == nullptr) return DISP_E_BADINDEX;
  return VariantCopy(static_cast<VARIANT*>(value), &array->elements[*index - array->lowerBound]);
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, std::int32_t* bound) {
  if (array == nullptr || bound == nullptr || dimension != 1) return E_INVALIDARG;
  *bound = array->lowerBound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, std::int32_t* bound) {
  if (array == nullptr || bound == nullptr || dimension != 1) return E_INVALIDARG;
  *bound = static_cast<std::int32_t>(array->lowerBound + static_cast<std::int64_t>(array->count) - 1);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
  if (target == nullptr || source == nullptr) return E_INVALIDARG;
  if (target == source) return S_OK;
  VARIANT copy;
  copy.vt = source->vt;
  if (source->vt == VT_BSTR) {
    if (source->bstrVal != nullptr) {
      copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
      if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
    }
  } else if (source->vt == (VT_ARRAY | VT_VARIANT)) {
    const SAFEARRAY* from = source->parray;
    if (from != nullptr) {
      copy.parray = SafeArrayCreateVector(VT_VARIANT, from->lowerBound, from->count);
      if (copy.parray == nullptr) return E_OUTOFMEMORY;
      for (std::uint32_t i = 0; i < from->count; ++i) {
        const HRESULT result = VariantCopy(&copy.parray->elements[i], &from->elements[i]);
        if (Failed(result)) {
          SafeArrayDestroy(copy.parray);
          return result;
        }
      }
    }
  } else {
    copy = *source;
  }
  VariantClear(target);
  *target = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, std::uint16_t /*flags*/, VARTYPE type) {
  if (target == nullptr || source == nullptr) return E_INVALIDARG;
  if (type == source->vt) return VariantCopy(target, source);
  VARIANT result;
  if (type == VT_BSTR) {
    std::int64_t value = 0;
    if (!ToNumber(*source, value)) return DISP_E_TYPEMISMATCH;
    const std::u16string text = Widen(std::to_string(value));
    result.vt = VT_BSTR;
    result.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (result.bstrVal == nullptr) return E_OUTOFMEMORY;
  } else {
    std::int64_t value = 0;
    if (!ToNumber(*source, value)) return DISP_E_TYPEMISMATCH;
    const HRESULT converted = FromNumber(result, value, type);
    if (Failed(converted)) return converted;
  }
  VariantClear(target);
  *target = result;
  return S_OK;
}

}  // namespace Platform
