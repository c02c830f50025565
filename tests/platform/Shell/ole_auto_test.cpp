#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/Shell/OleAuto.h"

namespace Platform::ole_auto_test {

VARIANT Text(const char16_t* text) {
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(text);
  return value;
}

struct ConversionCase {
  const char16_t* text;
  VARTYPE type;
  bool converts;
  std::int64_t value;
};

std::int64_t ValueOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2:
      return v.iVal;
    case VT_UI2:
      return v.uiVal;
    case VT_I4:
      return v.lVal;
    case VT_UI4:
      return v.ulVal;
    case VT_BOOL:
      return v.boolVal;
    default:
      return -999;
  }
}

TEST(OleAutoTest, TextConvertsToEachIntegerKindWithinItsRange) {
  const ConversionCase cases[] = {
      {u"65535", VT_UI2, true, 65535},
      {u"65536", VT_UI2, false, 0},
      {u"-1", VT_UI2, false, 0},
      {u"-32768", VT_I2, true, -32768},
      {u"32768", VT_I2, false, 0},
      {u"4294967295", VT_UI4, true, 4294967295},
      {u"-2147483648", VT_I4, true, INT32_MIN},
      {u"12x", VT_I4, false, 0},
      {u"", VT_I4, false, 0},
      {u"-1", VT_BOOL, true, -1},
      {u"0", VT_BOOL, true, 0},
      {u"true", VT_BOOL, true, -1},
  };
  for (const ConversionCase& entry : cases) {
    SCOPED_TRACE(std::to_string(entry.type) + " " +
                 std::string(entry.text, entry.text + std::char_traits<char16_t>::length(entry.text)));
    VARIANT value = Text(entry.text);
    const HRESULT result = VariantChangeType(&value, &value, VARIANT_NOUSEROVERRIDE, entry.type);
    EXPECT_EQ(Succeeded(result), entry.converts);
    if (entry.converts) {
      EXPECT_EQ(value.vt, entry.type);
      EXPECT_EQ(ValueOf(value), entry.value);
    } else {
      EXPECT_EQ(value.vt, VT_BSTR);  // a failed conversion leaves the value alone
    }
    VariantClear(&value);
  }
}

TEST(OleAutoTest, ArraysCopyTheirElementsAndVariantClearFreesThem) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(SafeArrayCreateVector(VT_BSTR, 0, 2), nullptr);
  VARIANT element = Text(u"4321");
  const std::int32_t first = 0;
  const std::int32_t outside = 2;
  ASSERT_EQ(SafeArrayPutElement(array, &first, &element), S_OK);
  EXPECT_EQ(SafeArrayPutElement(array, &outside, &element), DISP_E_BADINDEX);
  VariantClear(&element);  // the array holds its own copy
  std::int32_t upper = 0;
  ASSERT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
  EXPECT_EQ(upper, 1);

  VARIANT holder;
  holder.vt = VT_ARRAY | VT_VARIANT;
  holder.parray = array;
  VARIANT copy;
  ASSERT_EQ(VariantCopy(&copy, &holder), S_OK);
  VARIANT read;
  ASSERT_EQ(SafeArrayGetElement(copy.parray, &first, &read), S_OK);
  EXPECT_EQ(std::u16string(read.bstrVal), u"4321");
  VariantClear(&read);
  VariantClear(&holder);  // the sanitizer's leak check sees the arrays go
  VariantClear(&copy);
  EXPECT_EQ(copy.vt, VT_EMPTY);
}

}  // namespace Platform::ole_auto_test
