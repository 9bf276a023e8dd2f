/*
 * Tests the product queries (MsiGetProductInfo, MsiEnumClients and MsiGetComponentPath, in 8-bit A
 * and UTF-16 W forms) against an installed-products store. The store is filled either directly
 * through InstalledStore or by the msireg program run as a child process. Each test runs under the
 * fresh machine root that MachineRootFixture::SetUp points QUENMARK_MACHINE_ROOT at, and the store
 * is only made after that. The tests cover the two-call length protocol, truncation on character
 * boundaries, argument and lookup errors, and case-insensitive codes. They also check that answers
 * follow changes made by other processes, msireg's exit codes and package caching, and the
 * library's exports by name.
 */
#include "platform/installer/MsiProducts.h"

#include <dlfcn.h>

#include <fstream>
#include <memory>

#include "MachineRootFixture.h"
#include "platform/FileLock.h"
#include "platform/installer/InstalledStore.h"

namespace {

using installer::InstalledStore;
using installer::StoreResult;

// Braced GUID strings, 38 characters each. kUnknown is never registered, and kComponent is the one
// component every client is registered for.
const char* const kProduct = "{11111111-2222-3333-4444-555555555555}";
const char* const kOther = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";
const char* const kThird = "{00000000-0000-0000-0000-000000000003}";
const char* const kComponent = "{49932F62-7701-42DE-B6A5-45F9A94DBA2B}";
const char* const kUnknown = "{99999999-9999-9999-9999-999999999999}";
// Fill byte for buffers: any place that still holds it after a call was not written by that call.
const char kGuard = '\x7f';

// Gives each test an InstalledStore rooted in the test's own machine folder, plus helpers that
// fail the test when registration is refused.
class MsiProductsTest : public MachineRootFixture {
 protected:
  void SetUp() override {
    MachineRootFixture::SetUp();
    // Made only now, under this test's machine root.
    store_ = std::make_unique<InstalledStore>();
    // Proves that the store took its folder from the machine root the base SetUp just set. A fatal
    // failure here keeps the test body from running.
    ASSERT_EQ(StoreFolder(), store_->Directory());
  }

  // The ASSERT returns only from this helper, so the calling test goes on after a failed
  // registration, already marked failed.
  void RegisterProduct(const std::string& code, const installer::ProductProperties& properties) {
    ASSERT_EQ(StoreResult::Ok, Store().RegisterProduct(code, properties));
  }
  void RegisterClient(const std::string& product, const std::string& keyPath) {
    ASSERT_EQ(StoreResult::Ok, Store().RegisterComponentClient(kComponent, product, keyPath));
  }

  // The 8-bit product information through the two-call protocol the callers use.
  static std::string InfoA(const char* product, const char* property, UINT* result) {
    // The first call passes size 0 with a one-byte buffer and must get ERROR_MORE_DATA plus the
    // length without terminator. Any other result returns "" and leaves that result in *result, so
    // errors reach the caller.
    DWORD length = 0;
    char empty[1] = {kGuard};
    *result = MsiGetProductInfoA(product, property, empty, &length);
    if (*result != ERROR_MORE_DATA) return std::string();
    EXPECT_EQ(kGuard, empty[0]);  // a size of 0 writes nothing
    // The second call gets exactly length + 1 places, for example 9 for "Quenmark". It must report
    // the same length back, and the text is cut at that size.
    std::string buffer(length + 1, kGuard);
    DWORD size = length + 1;
    *result = MsiGetProductInfoA(product, property, &buffer[0], &size);
    EXPECT_EQ(length, size);
    return buffer.substr(0, size);
  }

  InstalledStore& Store() { return *store_; }

 private:
  std::unique_ptr<InstalledStore> store_;
};

TEST_F(MsiProductsTest, ReportsTheStoredAndDerivedProductInformation) {
  RegisterProduct(kProduct, {{"VersionString", "9.1.0300"}, {"ProductName", "Quenmark Tools"},
                             {"InstallLocation", "/opt/q/"}, {"LocalPackage", "/var/cache/q.msi"},
                             {"Publisher", "Vexla"}});
  struct InfoCase {
    const char* property;
    const char* value;
  };
  // Five properties are stored as given, and the rest are derived from them. Version packs the
  // parts as major << 24 | minor << 16 | build: 150994944 + 65536 + 300 = 151060780, with "0300"
  // read as 300.
  const InfoCase cases[] = {
      {"VersionString", "9.1.0300"},    {"ProductName", "Quenmark Tools"},
      {"InstallLocation", "/opt/q/"},    {"LocalPackage", "/var/cache/q.msi"},
      {"Publisher", "Vexla"},            {"InstalledProductName", "Quenmark Tools"},
      {"VersionMajor", "9"},             {"VersionMinor", "1"},
      {"Version", "151060780"},          // 9 << 24 | 1 << 16 | 300: the build has 16 bits
      {"HelpLink", ""},                  // a known property the product does not have
  };
  for (const InfoCase& c : cases) {
    UINT result = 0;
    EXPECT_EQ(c.value, InfoA(kProduct, c.property, &result)) << c.property;
    EXPECT_EQ(ERROR_SUCCESS, result) << c.property;
  }
}

TEST_F(MsiProductsTest, FollowsTheLengthProtocolExactly) {
  RegisterProduct(kProduct, {{"ProductName", "Quenmark"}});  // 8 characters
  struct SizeCase {
    DWORD size;
    UINT result;
    const char* written;  // what the buffer holds, up to its terminator
  };
  const SizeCase cases[] = {
      {0, ERROR_MORE_DATA, nullptr},  // nothing written at all
      {1, ERROR_MORE_DATA, ""},
      {5, ERROR_MORE_DATA, "Quen"},
      {8, ERROR_MORE_DATA, "Quenmar"},  // the terminator needs the ninth place
      {9, ERROR_SUCCESS, "Quenmark"},
      {64, ERROR_SUCCESS, "Quenmark"},
  };
  // Each size is traced against the 8-byte "Quenmark": size 5 leaves room for 4 characters and a
  // terminator, giving "Quen". Only 9 or more returns ERROR_SUCCESS.
  for (const SizeCase& c : cases) {
    char buffer[80];
    std::fill(std::begin(buffer), std::end(buffer), kGuard);
    DWORD length = c.size;
    EXPECT_EQ(c.result, MsiGetProductInfoA(kProduct, "ProductName", buffer, &length)) << c.size;
    // Whatever the outcome, the length always comes back as the full 8 characters, not the number
    // written.
    EXPECT_EQ(8u, length) << c.size;
    if (c.written) {
      EXPECT_STREQ(c.written, buffer) << c.size;
    }
    // Every byte from the given size onward must still hold the guard. For size 0 that is the
    // whole buffer, so a zero size writes nothing.
    for (DWORD i = c.size; i < sizeof buffer; ++i)
      ASSERT_EQ(kGuard, buffer[i]) << "written past a buffer of " << c.size << " at " << i;
  }

  // A null buffer with a length pointer is a length query that succeeds. A non-null buffer of size
  // 0 instead gives ERROR_MORE_DATA. With both pointers null the call still succeeds.
  DWORD length = 0;
  EXPECT_EQ(ERROR_SUCCESS, MsiGetProductInfoA(kProduct, "ProductName", nullptr, &length));
  EXPECT_EQ(8u, length);
  EXPECT_EQ(ERROR_SUCCESS, MsiGetProductInfoA(kProduct, "ProductName", nullptr, nullptr));
}

TEST_F(MsiProductsTest, NeverSplitsACharacterWhenTruncating) {
  RegisterProduct(kProduct, {{"ProductName", "ab\xE2\x82\xAC" "c"}});  // "ab€c": 6 bytes, 4 units
  char narrow[5];
  std::fill(std::begin(narrow), std::end(narrow), kGuard);
  // A size of 4 leaves 3 bytes before the terminator. "ab" takes 2, and the 3 bytes of "€" do not
  // fit in the 1 left, so only "ab" is written. The reported length counts bytes: 6.
  DWORD length = 4;
  EXPECT_EQ(ERROR_MORE_DATA, MsiGetProductInfoA(kProduct, "ProductName", narrow, &length));
  EXPECT_EQ(6u, length);
  EXPECT_STREQ("ab", narrow);  // three bytes of room, but "€" needs three
  // narrow[4] lies past the given size of 4 and must keep its guard.
  EXPECT_EQ(kGuard, narrow[4]);
  // Four bytes of room end after two of the three bytes of "€": the cut backs off over both.
  std::fill(std::begin(narrow), std::end(narrow), kGuard);
  length = 5;
  EXPECT_EQ(ERROR_MORE_DATA, MsiGetProductInfoA(kProduct, "ProductName", narrow, &length));
  EXPECT_STREQ("ab", narrow);

  char16_t wide[4];
  // For the W form, sizes count UTF-16 units. "ab€c" is 4 units and needs 5 with its terminator,
  // so 4 places hold "ab€", and the length reports 4.
  length = 4;
  EXPECT_EQ(ERROR_MORE_DATA, MsiGetProductInfoW(u"{11111111-2222-3333-4444-555555555555}",
                                                u"ProductName", wide, &length));
  EXPECT_EQ(4u, length);
  EXPECT_EQ(std::u16string(u"ab\u20AC"), std::u16string(wide));
  // A pair whose low half is the first of its range (U+1F400: D83D DC00) is kept whole or not at all.
  RegisterProduct(kProduct, {{"ProductName", "a\xF0\x9F\x90\x80"}});
  // Three places leave room for 2 units before the terminator: "a" and the high half of the pair.
  // Writing that half alone would split the pair, so only "a" is written. The length reports 3
  // units.
  length = 3;
  EXPECT_EQ(ERROR_MORE_DATA, MsiGetProductInfoW(u"{11111111-2222-3333-4444-555555555555}",
                                                u"ProductName", wide, &length));
  EXPECT_EQ(3u, length);
  EXPECT_EQ(std::u16string(u"a"), std::u16string(wide));
}

TEST_F(MsiProductsTest, WideFunctionsCountUtf16Units) {
  RegisterProduct(kProduct, {{"ProductName", "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80"}});
  const std::u16string expected = u"Gr\u00FC\u00DFe \U0001F600";  // 8 units
  DWORD length = 0;
  // The size of 0 means nothing may be written, so the string literal passed as the buffer stays
  // unmodified. The call only reports the 8 units: 6 for "Grüße ", then 2 for the pair of U+1F600.
  EXPECT_EQ(ERROR_MORE_DATA, MsiGetProductInfoW(u"{11111111-2222-3333-4444-555555555555}",
                                                u"ProductName", const_cast<char16_t*>(u""), &length));
  EXPECT_EQ(expected.size(), length);
  // The buffer has two places more than the text. A size of length + 1 = 9 fits exactly, so the
  // terminator lands at [8] and [9] keeps its guard.
  std::u16string buffer(length + 2, u'\x7f');
  length += 1;
  EXPECT_EQ(ERROR_SUCCESS, MsiGetProductInfoW(u"{11111111-2222-3333-4444-555555555555}",
                                              u"ProductName", &buffer[0], &length));
  EXPECT_EQ(expected.size(), length);
  EXPECT_EQ(expected, buffer.substr(0, length));
  EXPECT_EQ(u'\0', buffer[length]);
  EXPECT_EQ(u'\x7f', buffer[length + 1]);
}

TEST_F(MsiProductsTest, ReportsBadArgumentsUnknownProductsAndProperties) {
  RegisterProduct(kProduct, {{"VersionString", "1.0"}});
  char buffer[16] = "untouched";
  DWORD length = sizeof buffer;
  struct ErrorCase {
    const char* product;
    const char* property;
    char* buffer;
    DWORD* length;
    UINT result;
  };
  // The product code is checked before the property name, so an unknown product with an unknown
  // property still gives ERROR_UNKNOWN_PRODUCT. The short code lacks one digit in its last group.
  const ErrorCase cases[] = {
      {nullptr, "VersionString", buffer, &length, ERROR_INVALID_PARAMETER},
      {kProduct, nullptr, buffer, &length, ERROR_INVALID_PARAMETER},
      {kProduct, "VersionString", buffer, nullptr, ERROR_INVALID_PARAMETER},
      {"not-a-guid", "VersionString", buffer, &length, ERROR_INVALID_PARAMETER},
      {"{11111111-2222-3333-4444-55555555555}", "VersionString", buffer, &length, ERROR_INVALID_PARAMETER},
      {kUnknown, "VersionString", buffer, &length, ERROR_UNKNOWN_PRODUCT},
      {kUnknown, "NoSuchProperty", buffer, &length, ERROR_UNKNOWN_PRODUCT},
      {kProduct, "NoSuchProperty", buffer, &length, ERROR_UNKNOWN_PROPERTY},
      {kProduct, "versionstring", buffer, &length, ERROR_UNKNOWN_PROPERTY},  // names are case-sensitive
  };
  for (const ErrorCase& c : cases) {
    // Reset each time, since a call may change it. Every case must leave the buffer's text as it
    // was.
    length = sizeof buffer;
    EXPECT_EQ(c.result, MsiGetProductInfoA(c.product, c.property, c.buffer, c.length))
        << (c.product ? c.product : "(null)") << " " << (c.property ? c.property : "(null)");
    EXPECT_STREQ("untouched", buffer);
  }
  // For the W form, a null product is an invalid argument even with null buffer and length. An
  // unknown product gives ERROR_UNKNOWN_PRODUCT even with both null.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, MsiGetProductInfoW(nullptr, u"VersionString", nullptr, nullptr));
  EXPECT_EQ(ERROR_UNKNOWN_PRODUCT, MsiGetProductInfoW(u"{99999999-9999-9999-9999-999999999999}",
                                                      u"VersionString", nullptr, nullptr));
}

TEST_F(MsiProductsTest, ProductCodesAreMatchedWithoutRegardToCase) {
  RegisterProduct(kOther, {{"VersionString", "2.0"}});
  UINT result = 0;
  // The lower-case spelling of kOther finds the product registered in upper case.
  EXPECT_EQ("2.0", InfoA("{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}", "VersionString", &result));
  EXPECT_EQ(ERROR_SUCCESS, result);
}

TEST_F(MsiProductsTest, AStoreThatCannotBeUnderstoodIsABadConfiguration) {
  RegisterProduct(kProduct, {{"VersionString", "1.0"}});
  RegisterClient(kProduct, "/k");
  // Appending a line the store cannot parse, after valid registrations, makes all three queries
  // report a bad configuration rather than answer from what they could read.
  std::ofstream(Store().StateFilePath(), std::ios::app) << "garbage\n";
  char buffer[40];
  DWORD length = sizeof buffer;
  EXPECT_EQ(ERROR_BAD_CONFIGURATION, MsiGetProductInfoA(kProduct, "VersionString", buffer, &length));
  EXPECT_EQ(ERROR_BAD_CONFIGURATION, MsiEnumClientsA(kComponent, 0, buffer));
  EXPECT_EQ(INSTALLSTATE_BADCONFIG, MsiGetComponentPathA(kProduct, kComponent, buffer, &length));
}

TEST_F(MsiProductsTest, EnumeratesClientsInRegistrationOrder) {
  // The clients are registered as kOther, kThird, kProduct, which is not the sorted order of their
  // codes. The enumeration order therefore shows registration order.
  RegisterProduct(kProduct, {{"VersionString", "1"}});
  RegisterProduct(kOther, {{"VersionString", "1"}});
  RegisterProduct(kThird, {{"VersionString", "1"}});
  RegisterClient(kOther, "/b");
  RegisterClient(kThird, "/c");
  RegisterClient(kProduct, "/a");

  const char* const expected[] = {kOther, kThird, kProduct};
  for (DWORD i = 0; i < 3; ++i) {
    // 38 characters plus a terminator fill places 0 to 38, and place 39 of this 40-byte buffer
    // must keep its guard.
    char buffer[39 + 1];
    buffer[39] = kGuard;
    ASSERT_EQ(ERROR_SUCCESS, MsiEnumClientsA(kComponent, i, buffer)) << i;
    EXPECT_STREQ(expected[i], buffer);
    EXPECT_EQ(kGuard, buffer[39]);  // a braced GUID and its terminator fill exactly 39
  }
  char buffer[39];
  // Every index from the client count upward, however large, gives ERROR_NO_MORE_ITEMS.
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, MsiEnumClientsA(kComponent, 3, buffer));
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, MsiEnumClientsA(kComponent, 1000, buffer));

  char16_t wide[39];
  // The lower-case component code finds the same component. Index 1 is the second registered
  // client, kThird.
  ASSERT_EQ(ERROR_SUCCESS, MsiEnumClientsW(u"{49932f62-7701-42de-b6a5-45f9a94dba2b}", 1, wide));
  EXPECT_EQ(std::u16string(u"{00000000-0000-0000-0000-000000000003}"), std::u16string(wide));
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, MsiEnumClientsW(u"{49932F62-7701-42DE-B6A5-45F9A94DBA2B}", 3, wide));
}

TEST_F(MsiProductsTest, EnumClientsRejectsUnknownAndMalformedComponents) {
  char buffer[39];
  // A well-formed code with no clients is unknown, while a malformed one or a null pointer is an
  // invalid argument. The null buffer is rejected even for this unknown component, so arguments
  // are checked before any lookup.
  EXPECT_EQ(ERROR_UNKNOWN_COMPONENT, MsiEnumClientsA(kComponent, 0, buffer));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, MsiEnumClientsA("{49932F62}", 0, buffer));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, MsiEnumClientsA(nullptr, 0, buffer));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, MsiEnumClientsA(kComponent, 0, nullptr));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, MsiEnumClientsW(nullptr, 0, nullptr));

  // The last client's removal makes the component unknown again.
  RegisterProduct(kProduct, {{"VersionString", "1"}});
  RegisterClient(kProduct, "/a");
  EXPECT_EQ(ERROR_SUCCESS, MsiEnumClientsA(kComponent, 0, buffer));
  // Removing the product also drops its client registration, and the component had no other
  // client.
  ASSERT_EQ(StoreResult::Ok, Store().RemoveProduct(kProduct));
  EXPECT_EQ(ERROR_UNKNOWN_COMPONENT, MsiEnumClientsA(kComponent, 0, buffer));
}

TEST_F(MsiProductsTest, ComponentPathReportsKeyPathAndState) {
  const std::string present = ScratchFolder() + "/present.dll";
  std::ofstream(present) << "x";
  const std::string missing = ScratchFolder() + "/missing.dll";
  RegisterProduct(kProduct, {{"VersionString", "1"}});
  RegisterProduct(kOther, {{"VersionString", "1"}});
  RegisterProduct(kThird, {{"VersionString", "1"}});
  RegisterClient(kProduct, present);
  RegisterClient(kOther, missing);
  // The third client's key path is not a file path, and, unlike the missing file, it is reported
  // as installed locally.
  RegisterClient(kThird, "02:\\SOFTWARE\\Vexla\\Key");  // not a file: counts as present

  struct PathCase {
    const char* product;
    std::string path;
    INSTALLSTATE state;
  };
  const PathCase cases[] = {
      {kProduct, present, INSTALLSTATE_LOCAL},
      {kOther, missing, INSTALLSTATE_ABSENT},
      {kThird, "02:\\SOFTWARE\\Vexla\\Key", INSTALLSTATE_LOCAL},
  };
  // For each client, the path comes back with its length in characters, without the terminator.
  // The state depends on whether a file path exists.
  for (const PathCase& c : cases) {
    char buffer[256];
    DWORD length = sizeof buffer;
    EXPECT_EQ(c.state, MsiGetComponentPathA(c.product, kComponent, buffer, &length)) << c.product;
    EXPECT_EQ(c.path, buffer);
    EXPECT_EQ(c.path.size(), length);
  }

  // The two-call protocol: an empty buffer of size 0 reports the length only.
  DWORD length = 0;
  char empty[1] = {kGuard};
  // This is the same two-call protocol as for product information. A non-null buffer of size 0
  // gets INSTALLSTATE_MOREDATA and no write, and a null buffer gets the real state along with the
  // length.
  EXPECT_EQ(INSTALLSTATE_MOREDATA, MsiGetComponentPathA(kProduct, kComponent, empty, &length));
  EXPECT_EQ(present.size(), length);
  EXPECT_EQ(kGuard, empty[0]);
  length = 0;
  EXPECT_EQ(INSTALLSTATE_LOCAL, MsiGetComponentPathA(kProduct, kComponent, nullptr, &length));
  EXPECT_EQ(present.size(), length);

  // The path is ASCII, so its byte count equals its UTF-16 unit count. The expected wide text is
  // built by widening each byte.
  std::u16string wide(present.size() + 1, u'\x7f');
  length = static_cast<DWORD>(wide.size());
  EXPECT_EQ(INSTALLSTATE_LOCAL, MsiGetComponentPathW(u"{11111111-2222-3333-4444-555555555555}",
                                                     u"{49932F62-7701-42DE-B6A5-45F9A94DBA2B}",
                                                     &wide[0], &length));
  EXPECT_EQ(std::u16string(present.begin(), present.end()), wide.substr(0, length));
}

TEST_F(MsiProductsTest, ComponentPathRejectsUnknownsAndBadArguments) {
  RegisterProduct(kProduct, {{"VersionString", "1"}});
  RegisterProduct(kOther, {{"VersionString", "1"}});
  RegisterClient(kProduct, "/a");
  char buffer[64] = "untouched";
  DWORD length = sizeof buffer;
  // kOther is installed but is not a client of kComponent, and that reports INSTALLSTATE_UNKNOWN
  // just as an unregistered component does.
  EXPECT_EQ(INSTALLSTATE_UNKNOWN, MsiGetComponentPathA(kOther, kComponent, buffer, &length));   // not a client
  EXPECT_EQ(INSTALLSTATE_UNKNOWN, MsiGetComponentPathA(kProduct, kUnknown, buffer, &length));   // no such component
  EXPECT_EQ(INSTALLSTATE_INVALIDARG, MsiGetComponentPathA("bad", kComponent, buffer, &length));
  EXPECT_EQ(INSTALLSTATE_INVALIDARG, MsiGetComponentPathA(kProduct, "bad", buffer, &length));
  EXPECT_EQ(INSTALLSTATE_INVALIDARG, MsiGetComponentPathA(nullptr, kComponent, buffer, &length));
  EXPECT_EQ(INSTALLSTATE_INVALIDARG, MsiGetComponentPathA(kProduct, kComponent, buffer, nullptr));
  EXPECT_STREQ("untouched", buffer);
}

TEST_F(MsiProductsTest, SeesWhatTheRegistrationProgramRegisteredInAnotherProcess) {
  // msireg runs in a child process with this process's environment, so it writes under this test's
  // machine root. The queries below, made in this process, must see what it wrote.
  ASSERT_EQ(0, RunTool("msireg", {"register", "{11111111-2222-3333-4444-555555555555}", "Quenmark Tools",
                                  "9.1.032", "--location", "/opt/q", "--package", "/p/q.msi",
                                  "--property", "Publisher=Vexla"}));
  ASSERT_EQ(0, RunTool("msireg", {"component", kComponent, kProduct, "/opt/q/bin/tool"}));

  struct InfoCase {
    const char* property;
    const char* value;
  };
  const InfoCase cases[] = {{"VersionString", "9.1.032"}, {"ProductName", "Quenmark Tools"},
                            {"InstallLocation", "/opt/q"}, {"LocalPackage", "/p/q.msi"},
                            {"Publisher", "Vexla"}};
  for (const InfoCase& c : cases) {
    UINT result = 0;
    EXPECT_EQ(c.value, InfoA(kProduct, c.property, &result));
    EXPECT_EQ(ERROR_SUCCESS, result);
  }
  char client[39];
  ASSERT_EQ(ERROR_SUCCESS, MsiEnumClientsA(kComponent, 0, client));
  EXPECT_STREQ(kProduct, client);

  // Removal by the other process takes away both the product and its only client registration.
  ASSERT_EQ(0, RunTool("msireg", {"remove", kProduct}));
  DWORD length = 0;
  EXPECT_EQ(ERROR_UNKNOWN_PRODUCT, MsiGetProductInfoA(kProduct, "VersionString", nullptr, &length));
  EXPECT_EQ(ERROR_UNKNOWN_COMPONENT, MsiEnumClientsA(kComponent, 0, client));
}

// Answers are kept between queries, but never past a change of the store,
// whoever made it: another process, or a change that keeps the file's size.
TEST_F(MsiProductsTest, AnswersFollowEveryChangeOfTheStore) {
  // The first queries run before any change, so that any answers kept from them would have to be
  // dropped later.
  RegisterProduct(kProduct, {{"VersionString", "1.0"}});
  RegisterClient(kProduct, "/k1");
  UINT result = 0;
  ASSERT_EQ("1.0", InfoA(kProduct, "VersionString", &result));
  char client[39];
  // With a single client, index 1 is past the end.
  ASSERT_EQ(ERROR_NO_MORE_ITEMS, MsiEnumClientsA(kComponent, 1, client));

  // Same size of file: only the version's digits differ.
  ASSERT_EQ(0, RunTool("msireg", {"register", kProduct, "", "2.0"}));
  // Changing "1.0" to "2.0" keeps the state file's size, so detecting the change cannot rest on
  // the size alone.
  EXPECT_EQ("2.0", InfoA(kProduct, "VersionString", &result));
  RegisterProduct(kOther, {{"VersionString", "3.0"}});
  RegisterClient(kOther, "/k2");
  EXPECT_EQ("3.0", InfoA(kOther, "VersionString", &result));
  ASSERT_EQ(ERROR_SUCCESS, MsiEnumClientsA(kComponent, 1, client));
  EXPECT_STREQ(kOther, client);

  ASSERT_EQ(0, RunTool("msireg", {"remove", kOther}));
  // The client that kOther's removal in the other process took away must disappear from the
  // enumeration here.
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, MsiEnumClientsA(kComponent, 1, client));
  std::ofstream(Store().StateFilePath(), std::ios::app) << "garbage\n";
  DWORD length = 0;
  EXPECT_EQ(ERROR_BAD_CONFIGURATION, MsiGetProductInfoA(kProduct, "VersionString", nullptr, &length));
}

TEST_F(MsiProductsTest, RegistrationProgramCachesAPackage) {
  const std::string package = ScratchFolder() + "/q.msi";
  std::ofstream(package, std::ios::binary) << "package bytes";
  ASSERT_EQ(0, RunTool("msireg", {"register", kProduct, "Q", "1.0", "--cache-package", package}));
  // The cached copy's path comes from the store, and LocalPackage must report exactly that path.
  const std::string cached = Store().CachedPackagePath(kProduct);
  UINT result = 0;
  EXPECT_EQ(cached, InfoA(kProduct, "LocalPackage", &result));
  EXPECT_EQ("package bytes", ReadFile(cached));

  // Refused registrations leave no copy behind.
  EXPECT_EQ(2, RunTool("msireg", {"register", kOther, "O", "1", "--cache-package", package,
                                  "--property", "bad name=1"}));
  EXPECT_EQ(5, RunTool("msireg", {"register", kOther, "O", "1", "--cache-package", package + ".missing"}));
  EXPECT_EQ(5, RunTool("msireg", {"register", kOther, "O", "1", "--cache-package", ""}));
  EXPECT_FALSE(std::filesystem::exists(Store().CachedPackagePath(kOther)));
  EXPECT_EQ(StoreResult::UnknownProduct, Store().FindProduct(kOther, nullptr));

  // A store that cannot be read keeps the cached package of an installed product.
  const std::string state = ReadFile(Store().StateFilePath());
  std::ofstream(Store().StateFilePath(), std::ios::app) << "garbage\n";
  const std::string newer = ScratchFolder() + "/newer.msi";
  std::ofstream(newer, std::ios::binary) << "newer bytes";
  // A store that cannot be read refuses the registration with exit code 4, and the earlier cached
  // copy keeps its bytes.
  EXPECT_EQ(4, RunTool("msireg", {"register", kProduct, "Q", "2.0", "--cache-package", newer}));
  EXPECT_EQ("package bytes", ReadFile(cached));
  std::ofstream(Store().StateFilePath(), std::ios::trunc) << state;

  // Removing the product removes its cached copy.
  ASSERT_EQ(0, RunTool("msireg", {"remove", kProduct}));
  EXPECT_FALSE(std::filesystem::exists(cached));
  // Removal deletes only the store's copy, not the package the copy was made from.
  EXPECT_TRUE(std::filesystem::exists(package));
}

// Two registration programs cache their packages of one product at once, and
// a third process takes the store's lock as a writer would: whenever the lock
// is free, the cached package is the one of the version the store names.
TEST_F(MsiProductsTest, RegistrationProgramsCachingOneProductAtOnceKeepItsPackageAndVersionTogether) {
  // Each package file holds exactly its version text, "v0" or "v1". A cached copy's bytes must
  // therefore equal the version the store names.
  constexpr int kRounds = 25;
  for (int worker = 0; worker < 2; ++worker)
    std::ofstream(ScratchFolder() + "/v" + std::to_string(worker) + ".msi", std::ios::binary) << "v" << worker;
  // The watcher may come first: its lock file needs the store's folder, which
  // otherwise only the first registration makes.
  std::filesystem::create_directories(StoreFolder());
  // Workers 0 and 1 each register kRounds times. Worker 2 watches for four times as many rounds,
  // pausing 200 microseconds between rounds.
  RunWorkersAtOnce(3, [&](int worker) {
    const std::string version = "v" + std::to_string(worker);
    bool ok = true;
    for (int i = 0; i < kRounds * (worker == 2 ? 4 : 1); ++i) {
      if (worker < 2) {
        const std::string package = ScratchFolder() + "/" + version + ".msi";
        ok = ok && RunTool("msireg", {"register", kProduct, "Q", version, "--cache-package", package}) == 0;
        continue;
      }
      // The lock lives only for one round. Its release at the end of each loop pass lets the
      // registrations go on.
      const platform::FileLock lock(StoreFolder() + "/installed.lock", platform::FileLock::Mode::Exclusive);
      ok = ok && lock.IsLocked();
      // A new store is made each round, so its view of the product is read while the lock is held.
      const InstalledStore store;
      installer::InstalledProduct product;
      if (store.FindProduct(kProduct, &product) == StoreResult::Ok)
        ok = ok && ReadFile(store.CachedPackagePath(kProduct)) == product.Property(installer::kVersionString);
      ::usleep(200);
    }
    return ok;
  });
  installer::InstalledProduct product;
  ASSERT_EQ(StoreResult::Ok, Store().FindProduct(kProduct, &product));
  EXPECT_EQ(product.Property(installer::kVersionString), ReadFile(Store().CachedPackagePath(kProduct)));
  // After both writers finish, the cached copy still matches the stored version, and no copy under
  // the ".earlier" name is left behind.
  EXPECT_FALSE(std::filesystem::exists(Store().CachedPackagePath(kProduct) + ".earlier"));
}

TEST_F(MsiProductsTest, RegistrationProgramReportsFailuresByExitCode) {
  struct ToolCase {
    std::vector<std::string> args;
    int exitCode;
  };
  // Usage errors exit with 1, malformed codes or property names with 2, and products not installed
  // with 3. Listing an empty store exits with 0.
  const ToolCase cases[] = {
      {{}, 1},
      {{"frobnicate"}, 1},
      {{"register", kProduct, "name"}, 1},                              // no version
      {{"register", kProduct, "name", "1.0", "--location"}, 1},         // option without value
      {{"register", "{not-a-guid}", "name", "1.0"}, 2},
      {{"register", kProduct, "name", "1.0", "--property", "Bad Name=x"}, 2},
      {{"remove", kProduct}, 3},                                         // not installed
      {{"component", kComponent, kProduct, "/k"}, 3},                    // client not installed
      {{"component", "{bad}", kProduct, "/k"}, 2},
      {{"list"}, 0},
  };
  for (const ToolCase& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(c.exitCode, RunTool("msireg", c.args)) << joined;
  }
  // None of the cases, including the successful list, created the store's state file.
  EXPECT_FALSE(std::filesystem::exists(Store().StateFilePath()));  // no failure wrote anything
}

// A list or help text that cannot be written (a full disk) is a
// failure, not a short answer that ends as done.
TEST_F(MsiProductsTest, RegistrationProgramReportsOutputThatCannotBeWritten) {
  RegisterProduct(kProduct, {{installer::kProductName, "Q"}, {installer::kVersionString, "1.0"}});
  const std::string tool = std::string(QUENMARK_BIN_DIR) + "/msireg";
  struct OutputCase {
    const char* command;
    const char* target;
    int exitCode;
  };
  const OutputCase cases[] = {
      {"list", "/dev/full", 6}, {"--help", "/dev/full", 6}, {"list", "/dev/null", 0}, {"--help", "/dev/null", 0}};
  for (const OutputCase& c : cases) {
    testsupport::ProgramRun run;
    run.program = "/bin/sh";
    // The shell sends the program's standard output to the target. exec makes the exit status the
    // program's own, with $0 as the program and $1 and $2 as the command and target. Writes to
    // /dev/full fail and must give 6, while /dev/null accepts them and gives 0.
    run.arguments = {"-c", "exec \"$0\" \"$1\" > \"$2\"", tool, c.command, c.target};
    EXPECT_EQ(c.exitCode, run.Run().exitStatus) << c.command << " > " << c.target;
  }
}

TEST_F(MsiProductsTest, TheRuntimeLibraryExportsTheQueriesByName) {
  // The engine loads the runtime at run time and looks the function up by name.
  void* library = ::dlopen(QUENMARK_BIN_DIR "/libqmsi.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, library) << ::dlerror();
  for (const char* name : {"MsiGetProductInfoA", "MsiGetProductInfoW", "MsiEnumClientsA",
                           "MsiEnumClientsW", "MsiGetComponentPathA", "MsiGetComponentPathW"})
    EXPECT_NE(nullptr, ::dlsym(library, name)) << name;

  RegisterProduct(kProduct, {{"VersionString", "9.1.032"}});
  // The pointer type must match the exported signature for the call through it to be well defined.
  typedef UINT (*GetProductInfoA)(LPCSTR, LPCSTR, LPSTR, DWORD*);
  const auto getProductInfo = reinterpret_cast<GetProductInfoA>(::dlsym(library, "MsiGetProductInfoA"));
  ASSERT_NE(nullptr, getProductInfo);
  char version[260] = "";
  DWORD length = sizeof version;
  // The call through the looked-up pointer sees the product registered above, since it reads the
  // same machine root from the environment.
  EXPECT_EQ(ERROR_SUCCESS, getProductInfo(kProduct, "VersionString", version, &length));
  EXPECT_STREQ("9.1.032", version);
  ::dlclose(library);
}

}  // namespace
