// Records: fields of every kind, null fields, the length protocol of the
// string getter in both widths, and the handle table's counting.
#include <cstring>

#include "InstallerTestSupport.h"
#include "platform/SystemError.h"

namespace installer_test {
namespace {

class RecordTest : public InstallerTest {};

TEST_F(RecordTest, FieldsHoldTextIntegersAndNulls) {
  MSIHANDLE record = MsiCreateRecord(3);
  ASSERT_NE(record, 0u);
  EXPECT_EQ(MsiRecordGetFieldCount(record), 3u);
  EXPECT_TRUE(MsiRecordIsNull(record, 1));

  EXPECT_EQ(MsiRecordSetStringA(record, 1, "text"), ERROR_SUCCESS);
  EXPECT_EQ(MsiRecordSetInteger(record, 2, -42), ERROR_SUCCESS);
  EXPECT_FALSE(MsiRecordIsNull(record, 1));
  EXPECT_EQ(MsiRecordGetInteger(record, 2), -42);
  EXPECT_EQ(MsiRecordDataSize(record, 1), 4u);
  EXPECT_EQ(MsiRecordDataSize(record, 2), sizeof(int));
  EXPECT_EQ(MsiRecordDataSize(record, 3), 0u);

  char buffer[16];
  DWORD length = sizeof buffer;
  EXPECT_EQ(MsiRecordGetStringA(record, 2, buffer, &length), ERROR_SUCCESS);
  EXPECT_STREQ(buffer, "-42");
  EXPECT_EQ(length, 3u);

  // Setting "" or MSI_NULL_INTEGER makes a field null again.
  EXPECT_EQ(MsiRecordSetStringA(record, 1, ""), ERROR_SUCCESS);
  EXPECT_TRUE(MsiRecordIsNull(record, 1));
  EXPECT_EQ(MsiRecordSetInteger(record, 2, MSI_NULL_INTEGER), ERROR_SUCCESS);
  EXPECT_TRUE(MsiRecordIsNull(record, 2));
  EXPECT_EQ(MsiRecordGetInteger(record, 2), MSI_NULL_INTEGER);

  // A number written as text reads as an integer; other text does not.
  MsiRecordSetStringA(record, 3, "1603");
  EXPECT_EQ(MsiRecordGetInteger(record, 3), 1603);
  MsiRecordSetStringA(record, 3, "16x");
  EXPECT_EQ(MsiRecordGetInteger(record, 3), MSI_NULL_INTEGER);

  EXPECT_EQ(MsiRecordClearData(record), ERROR_SUCCESS);
  EXPECT_TRUE(MsiRecordIsNull(record, 3));
  EXPECT_EQ(MsiCloseHandle(record), ERROR_SUCCESS);
}

TEST_F(RecordTest, FieldsOutsideTheRecordAreRejectedOrNull) {
  MSIHANDLE record = MsiCreateRecord(1);
  EXPECT_EQ(MsiRecordSetStringA(record, 2, "x"), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MsiRecordSetInteger(record, 5, 1), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(MsiRecordIsNull(record, 2));
  EXPECT_EQ(MsiRecordGetInteger(record, 2), MSI_NULL_INTEGER);
  char buffer[4] = "abc";
  DWORD length = sizeof buffer;
  EXPECT_EQ(MsiRecordGetStringA(record, 9, buffer, &length), ERROR_SUCCESS);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(length, 0u);
  MsiCloseHandle(record);
}

TEST_F(RecordTest, BadHandlesAreReported) {
  char buffer[8];
  DWORD length = sizeof buffer;
  EXPECT_EQ(MsiRecordSetStringA(12345678, 1, "x"), ERROR_INVALID_HANDLE);
  EXPECT_EQ(MsiRecordGetStringA(12345678, 1, buffer, &length), ERROR_INVALID_HANDLE);
  EXPECT_EQ(MsiRecordGetFieldCount(12345678), static_cast<UINT>(-1));
  EXPECT_EQ(MsiCloseHandle(0), ERROR_SUCCESS);
}

struct LengthCase {
  const char* value;
  DWORD size;          // buffer size given
  UINT expectedCode;
  DWORD expectedLength;
  const char* expectedBuffer;  // what the buffer holds afterwards
};

class RecordLengthProtocol : public RecordTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(RecordLengthProtocol, CopiesWhatFitsAndReportsTheFullLength) {
  const LengthCase& c = GetParam();
  MSIHANDLE record = MsiCreateRecord(1);
  MsiRecordSetStringA(record, 1, c.value);
  // A canary past the given size shows that nothing is written beyond it.
  char buffer[32];
  std::memset(buffer, '#', sizeof buffer);
  DWORD length = c.size;
  EXPECT_EQ(MsiRecordGetStringA(record, 1, buffer, &length), c.expectedCode);
  EXPECT_EQ(length, c.expectedLength);
  if (c.size > 0) {
    EXPECT_STREQ(buffer, c.expectedBuffer);
  }
  for (DWORD i = c.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << "byte " << i << " written";
  MsiCloseHandle(record);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, RecordLengthProtocol,
    ::testing::Values(LengthCase{"hello", 0, ERROR_MORE_DATA, 5, ""},      // size query with no room
                      LengthCase{"hello", 5, ERROR_MORE_DATA, 5, "hell"},  // no room for the terminator
                      LengthCase{"hello", 6, ERROR_SUCCESS, 5, "hello"},   // exact size
                      LengthCase{"hello", 20, ERROR_SUCCESS, 5, "hello"},
                      LengthCase{"", 0, ERROR_MORE_DATA, 0, ""},           // empty value, no room
                      LengthCase{"", 1, ERROR_SUCCESS, 0, ""},
                      LengthCase{"h\xC3\xA9llo", 3, ERROR_MORE_DATA, 6, "h"}));  // a character is never cut

TEST_F(RecordTest, WideGetterCountsUtf16Units) {
  MSIHANDLE record = MsiCreateRecord(1);
  MsiRecordSetStringW(record, 1, u"h\u00e9llo");
  char16_t buffer[8];
  DWORD length = 0;
  EXPECT_EQ(MsiRecordGetStringW(record, 1, nullptr, &length), ERROR_SUCCESS);
  EXPECT_EQ(length, 5u);
  length = 5;
  EXPECT_EQ(MsiRecordGetStringW(record, 1, buffer, &length), ERROR_MORE_DATA);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(std::u16string(buffer), u"h\u00e9ll");
  length = 6;
  EXPECT_EQ(MsiRecordGetStringW(record, 1, buffer, &length), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buffer), u"h\u00e9llo");
  // The 8-bit form of the same field is UTF-8.
  char narrow[16];
  DWORD narrowLength = sizeof narrow;
  EXPECT_EQ(MsiRecordGetStringA(record, 1, narrow, &narrowLength), ERROR_SUCCESS);
  EXPECT_STREQ(narrow, "h\xC3\xA9llo");
  EXPECT_EQ(narrowLength, 6u);
  MsiCloseHandle(record);
}

TEST_F(RecordTest, HandleTableCountsOpenHandlesAndDoubleCloses) {
  const UINT before = QmMsiOpenHandleCount();
  MSIHANDLE first = MsiCreateRecord(0);
  MSIHANDLE second = MsiCreateRecord(0);
  EXPECT_NE(first, second);
  EXPECT_EQ(QmMsiOpenHandleCount(), before + 2);
  EXPECT_EQ(MsiCloseHandle(first), ERROR_SUCCESS);
  EXPECT_EQ(QmMsiOpenHandleCount(), before + 1);

  const UINT doubles = QmMsiDoubleCloseCount();
  EXPECT_EQ(MsiCloseHandle(first), ERROR_INVALID_HANDLE);
  EXPECT_EQ(QmMsiDoubleCloseCount(), doubles + 1);
  allowedDoubleCloses_ = 1;
  // A handle that was never issued is invalid but no double close.
  EXPECT_EQ(MsiCloseHandle(0x7FFFFFF0u), ERROR_INVALID_HANDLE);
  EXPECT_EQ(QmMsiDoubleCloseCount(), doubles + 1);
  // A closed handle is never handed out again.
  MSIHANDLE third = MsiCreateRecord(0);
  EXPECT_NE(third, first);
  MsiCloseHandle(second);
  MsiCloseHandle(third);
}

TEST_F(RecordTest, SystemErrorTextsEndWithALineBreak) {
  char text[128];
  const DWORD length = MsiSystemErrorTextA(1603, text, sizeof text);
  ASSERT_GT(length, 2u);
  EXPECT_EQ(std::string(text), "Fatal error during installation.\r\n");
  EXPECT_EQ(MsiSystemErrorTextA(987654, text, sizeof text), 0u);
  EXPECT_EQ(MsiSystemErrorTextA(1603, text, 5), 0u);  // too small: nothing
  char16_t wide[128];
  EXPECT_EQ(MsiSystemErrorTextW(259, wide, 128), 28u);
  EXPECT_EQ(std::u16string(wide), u"No more data is available.\r\n");
  // Every code the runtime returns has a text, so a report of it says what went wrong.
  for (DWORD code : {0u, 5u, 6u, 13u, 87u, 110u, 234u, 259u, 267u, 1602u, 1603u, 1604u, 1605u, 1607u, 1608u,
                     1609u, 1610u, 1615u, 1619u, 1626u, 1627u, 1804u}) {
    EXPECT_GT(MsiSystemErrorTextA(code, text, sizeof text), 2u) << code;
  }
  // File-call codes take the platform's texts: one text for every code.
  std::string fileText;
  ASSERT_TRUE(platform::SystemErrorText(183, &fileText));
  EXPECT_EQ(MsiSystemErrorTextA(183, text, sizeof text), fileText.size());
  EXPECT_EQ(std::string(text), fileText);
}

}  // namespace
}  // namespace installer_test
