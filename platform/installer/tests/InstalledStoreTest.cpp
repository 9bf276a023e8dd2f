#include "platform/installer/InstalledStore.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "InstallerTestSupport.h"
#include "MachineRootFixture.h"
#include "platform/FileLock.h"
#include "tests/support/FailedLook.h"

namespace {

using installer::InstalledComponent;
using installer::InstalledProduct;
using installer::InstalledStore;
using installer::StoreResult;

const char* const kProductA = "{11111111-2222-3333-4444-555555555555}";
const char* const kProductB = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";
const char* const kComponent = "{49932F62-7701-42DE-B6A5-45F9A94DBA2B}";

installer::ProductProperties Product(const std::string& name, const std::string& version) {
  return {{installer::kProductName, name}, {installer::kVersionString, version}};
}

class InstalledStoreTest : public MachineRootFixture {};

TEST_F(InstalledStoreTest, RoundTripsProductsAndComponentsThroughTheFile) {
  InstalledStore writer;
  EXPECT_EQ(StoreFolder(), writer.Directory());
  installer::ProductProperties awkward = Product("Tab\there, line\nbreak \\ and \r", "9.1.032");
  awkward[installer::kInstallLocation] = "/opt/quenmark/a b/";
  ASSERT_EQ(StoreResult::Ok, writer.RegisterProduct(kProductA, awkward));
  ASSERT_EQ(StoreResult::Ok, writer.RegisterProduct(kProductB, Product("B", "1.0")));
  ASSERT_EQ(StoreResult::Ok, writer.RegisterComponentClient(kComponent, kProductB, "/opt/b/key"));
  ASSERT_EQ(StoreResult::Ok, writer.RegisterComponentClient(kComponent, kProductA, "/opt/a/key\twith tab"));

  const InstalledStore reader;  // a fresh object reads only what the file holds
  std::vector<InstalledProduct> products;
  ASSERT_EQ(StoreResult::Ok, reader.ListProducts(&products));
  ASSERT_EQ(2u, products.size());
  EXPECT_EQ(kProductA, products[0].code);
  EXPECT_EQ(awkward, products[0].properties);
  EXPECT_EQ(kProductB, products[1].code);

  InstalledComponent component;
  ASSERT_EQ(StoreResult::Ok, reader.FindComponent(kComponent, &component));
  ASSERT_EQ(2u, component.clients.size());
  EXPECT_EQ(kProductB, component.clients[0].productCode);  // registration order, not code order
  EXPECT_EQ("/opt/b/key", component.clients[0].keyPath);
  EXPECT_EQ(kProductA, component.clients[1].productCode);
  EXPECT_EQ("/opt/a/key\twith tab", component.clients[1].keyPath);
}

TEST_F(InstalledStoreTest, NothingInstalledBeforeTheFirstRegistration) {
  const InstalledStore store;
  std::vector<InstalledProduct> products;
  EXPECT_EQ(StoreResult::Ok, store.ListProducts(&products));
  EXPECT_TRUE(products.empty());
  EXPECT_EQ(StoreResult::UnknownProduct, store.FindProduct(kProductA, nullptr));
  EXPECT_EQ(StoreResult::UnknownComponent, store.FindComponent(kComponent, nullptr));
}

TEST_F(InstalledStoreTest, ReRegisteringUpdatesInPlace) {
  InstalledStore store;
  installer::ProductProperties first = Product("A", "1.0");
  first[installer::kInstallLocation] = "/opt/a";
  ASSERT_EQ(StoreResult::Ok, store.RegisterProduct(kProductA, first));
  ASSERT_EQ(StoreResult::Ok, store.RegisterProduct(kProductB, Product("B", "1.0")));
  ASSERT_EQ(StoreResult::Ok, store.RegisterComponentClient(kComponent, kProductA, "/old"));
  ASSERT_EQ(StoreResult::Ok, store.RegisterComponentClient(kComponent, kProductB, "/b"));

  // A new version, the location removed by an empty value, the name kept.
  ASSERT_EQ(StoreResult::Ok, store.RegisterProduct(kProductA, {{installer::kVersionString, "2.0"},
                                                               {installer::kInstallLocation, ""}}));
  ASSERT_EQ(StoreResult::Ok, store.RegisterComponentClient(kComponent, kProductA, "/new"));

  std::vector<InstalledProduct> products;
  ASSERT_EQ(StoreResult::Ok, store.ListProducts(&products));
  ASSERT_EQ(2u, products.size());
  EXPECT_EQ(kProductA, products[0].code);
  const installer::ProductProperties expected = Product("A", "2.0");
  EXPECT_EQ(expected, products[0].properties);

  InstalledComponent component;
  ASSERT_EQ(StoreResult::Ok, store.FindComponent(kComponent, &component));
  ASSERT_EQ(2u, component.clients.size());
  EXPECT_EQ(kProductA, component.clients[0].productCode);
  EXPECT_EQ("/new", component.clients[0].keyPath);
}

TEST_F(InstalledStoreTest, RemovingAProductDropsItsClientsAndEmptyComponents) {
  InstalledStore store;
  const char* const otherComponent = "{00000000-0000-0000-0000-000000000001}";
  ASSERT_EQ(StoreResult::Ok, store.RegisterProduct(kProductA, Product("A", "1")));
  ASSERT_EQ(StoreResult::Ok, store.RegisterProduct(kProductB, Product("B", "1")));
  ASSERT_EQ(StoreResult::Ok, store.RegisterComponentClient(kComponent, kProductA, "/a"));
  ASSERT_EQ(StoreResult::Ok, store.RegisterComponentClient(kComponent, kProductB, "/b"));
  ASSERT_EQ(StoreResult::Ok, store.RegisterComponentClient(otherComponent, kProductA, "/a2"));

  ASSERT_EQ(StoreResult::Ok, store.RemoveProduct(kProductA));
  EXPECT_EQ(StoreResult::UnknownProduct, store.FindProduct(kProductA, nullptr));
  EXPECT_EQ(StoreResult::UnknownComponent, store.FindComponent(otherComponent, nullptr));
  InstalledComponent component;
  ASSERT_EQ(StoreResult::Ok, store.FindComponent(kComponent, &component));
  ASSERT_EQ(1u, component.clients.size());
  EXPECT_EQ(kProductB, component.clients[0].productCode);

  EXPECT_EQ(StoreResult::UnknownProduct, store.RemoveProduct(kProductA));
}

TEST_F(InstalledStoreTest, RemovingDeletesOnlyTheStoresOwnCachedPackage) {
  InstalledStore store;
  const std::string cached = store.CachedPackagePath(kProductA);
  ASSERT_EQ(StoreFolder() + "/packages/" + kProductA + ".msi", cached);
  const std::string foreign = ScratchFolder() + "/foreign.msi";
  std::ofstream(cached) << "package";
  std::ofstream(foreign) << "package";

  installer::ProductProperties a = Product("A", "1");
  a[installer::kLocalPackage] = cached;
  installer::ProductProperties b = Product("B", "1");
  b[installer::kLocalPackage] = foreign;
  ASSERT_EQ(StoreResult::Ok, store.RegisterProduct(kProductA, a));
  ASSERT_EQ(StoreResult::Ok, store.RegisterProduct(kProductB, b));
  ASSERT_EQ(StoreResult::Ok, store.RemoveProduct(kProductA));
  ASSERT_EQ(StoreResult::Ok, store.RemoveProduct(kProductB));
  EXPECT_FALSE(std::filesystem::exists(cached));
  EXPECT_TRUE(std::filesystem::exists(foreign));
}

TEST_F(InstalledStoreTest, CodesAreCheckedAndNormalised) {
  struct CodeCase {
    const char* text;
    bool valid;
  };
  const CodeCase cases[] = {
      {"{11111111-2222-3333-4444-555555555555}", true},
      {"{abcdef01-abcd-ABCD-abcd-0123456789ab}", true},
      {"11111111-2222-3333-4444-555555555555", false},     // no braces
      {"{11111111-2222-3333-4444-55555555555}", false},    // one digit short
      {"{11111111-2222-3333-4444-5555555555555}", false},  // one digit long
      {"{11111111-2222-3333-4444_555555555555}", false},   // wrong separator
      {"{1111111G-2222-3333-4444-555555555555}", false},   // not hexadecimal
      {"{../../../../etc/passwd-aaaaaaaaaaaaaa}", false},  // a path
      {"", false},
  };
  for (const CodeCase& c : cases) EXPECT_EQ(c.valid, InstalledStore::IsValidCode(c.text)) << c.text;
  EXPECT_EQ("{ABCDEF01-ABCD-ABCD-ABCD-0123456789AB}",
            InstalledStore::NormalizeCode("{abcdef01-abcd-ABCD-abcd-0123456789ab}"));
  EXPECT_EQ("", InstalledStore::NormalizeCode("{nope}"));

  InstalledStore store;
  const std::string bad = "{../../../../etc/passwd-aaaaaaaaaaaaaa}";
  EXPECT_EQ(StoreResult::InvalidCode, store.RegisterProduct(bad, Product("x", "1")));
  EXPECT_EQ(StoreResult::InvalidCode, store.RemoveProduct(bad));
  EXPECT_EQ(StoreResult::InvalidCode, store.RegisterComponentClient(bad, kProductA, "/k"));
  EXPECT_EQ(StoreResult::InvalidCode, store.RegisterComponentClient(kComponent, bad, "/k"));
  EXPECT_EQ(StoreResult::InvalidCode, store.FindProduct(bad, nullptr));
  EXPECT_EQ(StoreResult::InvalidCode, store.FindComponent(bad, nullptr));
  EXPECT_EQ("", store.CachedPackagePath(bad));
  EXPECT_FALSE(std::filesystem::exists(store.StateFilePath()));  // nothing was written

  // A lower-case registration is found by its upper-case code and vice versa.
  ASSERT_EQ(StoreResult::Ok, store.RegisterProduct("{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}", Product("B", "1")));
  InstalledProduct product;
  ASSERT_EQ(StoreResult::Ok, store.FindProduct(kProductB, &product));
  EXPECT_EQ(kProductB, product.code);
}

TEST_F(InstalledStoreTest, RejectsBadValuesAndClientsThatAreNotInstalled) {
  InstalledStore store;
  EXPECT_EQ(StoreResult::InvalidValue, store.RegisterProduct(kProductA, {{"Bad Name", "x"}}));
  EXPECT_EQ(StoreResult::InvalidValue, store.RegisterProduct(kProductA, {{"", "x"}}));
  EXPECT_EQ(StoreResult::UnknownProduct, store.RegisterComponentClient(kComponent, kProductA, "/k"));
  ASSERT_EQ(StoreResult::Ok, store.RegisterProduct(kProductA, Product("A", "1")));
  EXPECT_EQ(StoreResult::InvalidValue, store.RegisterComponentClient(kComponent, kProductA, ""));
  EXPECT_EQ(StoreResult::UnknownComponent, store.FindComponent(kComponent, nullptr));
}

// A state file that cannot be examined for a moment (a disk error, a share
// that drops, no memory) is no empty store: a change keeps every product and
// component that the file holds.
TEST_F(InstalledStoreTest, AStateFileThatCannotBeExaminedIsNotTakenForAnEmptyStore) {
  InstalledStore store;
  ASSERT_EQ(StoreResult::Ok, store.RegisterProduct(kProductA, Product("A", "1.0")));
  ASSERT_EQ(StoreResult::Ok, store.RegisterComponentClient(kComponent, kProductA, "/opt/a/key"));
  for (const int error : {EIO, ESTALE, ENOMEM, EACCES}) {
    SCOPED_TRACE(error);
    {
      const testsupport::FailedLook look(store.StateFilePath(), error);
      EXPECT_EQ(StoreResult::Ok, store.RegisterProduct(kProductB, Product("B", "2.0")));
      EXPECT_GT(look.Failed(), 0);
    }
    std::vector<InstalledProduct> products;
    ASSERT_EQ(StoreResult::Ok, InstalledStore().ListProducts(&products));
    ASSERT_EQ(2u, products.size());
    EXPECT_EQ(kProductA, products[0].code);
    EXPECT_EQ(kProductB, products[1].code);
    InstalledComponent component;
    ASSERT_EQ(StoreResult::Ok, InstalledStore().FindComponent(kComponent, &component));
    ASSERT_EQ(1u, component.clients.size());
    EXPECT_EQ(kProductA, component.clients[0].productCode);
    ASSERT_EQ(StoreResult::Ok, store.RemoveProduct(kProductB));
  }
}

TEST_F(InstalledStoreTest, ADamagedFileIsReportedAndLeftAlone) {
  struct Damage {
    const char* label;
    std::string line;
  };
  const std::vector<Damage> cases = {
      {"a property of a product not listed", "property\t{00000000-0000-0000-0000-000000000009}\tX\ty\n"},
      {"a product listed twice", "product\t" + std::string(kProductA) + "\n"},
      {"a property listed twice", "property\t" + std::string(kProductA) + "\tProductName\tB\n"},
      {"a product without a code", "product\t\n"},
      {"a component without a code", "client\t\t" + std::string(kProductA) + "\t/k\n"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.label);
    InstalledStore store;
    std::filesystem::remove(store.StateFilePath());
    ASSERT_EQ(StoreResult::Ok, store.RegisterProduct(kProductA, Product("A", "1")));
    const std::string damaged = ReadFile(store.StateFilePath()) + c.line;
    std::ofstream(store.StateFilePath(), std::ios::binary | std::ios::trunc) << damaged;

    EXPECT_EQ(StoreResult::StoreCorrupt, store.FindProduct(kProductA, nullptr));
    EXPECT_EQ(StoreResult::StoreCorrupt, store.RegisterProduct(kProductB, Product("B", "1")));
    // header, product and its two properties come first
    EXPECT_NE(std::string::npos, store.LastError().find("line 5")) << store.LastError();
    EXPECT_EQ(damaged, ReadFile(store.StateFilePath()));
  }
}

TEST_F(InstalledStoreTest, LineEndsOfAnotherSystemMarkTheFileAsDamaged) {
  // The store escapes every carriage return it writes; a raw one comes from an
  // editor. With lone CR line ends the whole file reads as one comment line.
  struct LineEnds {
    const char* label;
    const char* lineEnd;
  };
  const LineEnds cases[] = {{"CR LF", "\r\n"}, {"lone CR", "\r"}};
  for (const LineEnds& c : cases) {
    SCOPED_TRACE(c.label);
    InstalledStore store;
    std::filesystem::remove(store.StateFilePath());
    ASSERT_EQ(StoreResult::Ok, store.RegisterProduct(kProductA, Product("A", "1")));
    std::string edited;
    for (char ch : ReadFile(store.StateFilePath())) edited += ch == '\n' ? std::string(c.lineEnd) : std::string(1, ch);
    std::ofstream(store.StateFilePath(), std::ios::binary | std::ios::trunc) << edited;

    EXPECT_EQ(StoreResult::StoreCorrupt, store.FindProduct(kProductA, nullptr));
    EXPECT_EQ(StoreResult::StoreCorrupt, store.RegisterProduct(kProductB, Product("B", "1")));
    EXPECT_NE(std::string::npos, store.LastError().find("line 1")) << store.LastError();
    EXPECT_EQ(edited, ReadFile(store.StateFilePath()));
  }
}

TEST_F(InstalledStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kPerWriter = 40;
  auto codeOf = [](int writer, int i) {
    char code[39];
    std::snprintf(code, sizeof code, "{%08X-0000-0000-0000-%012X}", writer, i);
    return std::string(code);
  };
  std::vector<pid_t> children;
  for (int writer = 1; writer <= 2; ++writer) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      InstalledStore store;
      bool ok = true;
      for (int i = 0; i < kPerWriter; ++i) {
        const std::string code = codeOf(writer, i);
        ok = ok && store.RegisterProduct(code, Product("P", std::to_string(i))) == StoreResult::Ok;
        ok = ok && store.RegisterComponentClient(kComponent, code, "/k/" + code) == StoreResult::Ok;
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const InstalledStore store;
  std::vector<InstalledProduct> products;
  ASSERT_EQ(StoreResult::Ok, store.ListProducts(&products));
  EXPECT_EQ(2u * kPerWriter, products.size());
  InstalledComponent component;
  ASSERT_EQ(StoreResult::Ok, store.FindComponent(kComponent, &component));
  ASSERT_EQ(2u * kPerWriter, component.clients.size());
  // Each writer's clients keep that writer's order.
  for (int writer = 1; writer <= 2; ++writer) {
    int next = 0;
    for (const installer::ComponentClient& client : component.clients)
      if (next < kPerWriter && client.productCode == codeOf(writer, next)) ++next;
    EXPECT_EQ(kPerWriter, next) << "writer " << writer;
  }
  for (int writer = 1; writer <= 2; ++writer)
    for (int i = 0; i < kPerWriter; ++i)
      EXPECT_EQ(StoreResult::Ok, store.FindProduct(codeOf(writer, i), nullptr));
  // No temporary file stays behind.
  for (const auto& entry : std::filesystem::directory_iterator(StoreFolder())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "installed.txt" || name == "installed.lock") << name;
  }
}

}  // namespace

namespace {

// Two installs of one product and its removal, at once in three processes,
// watched by a fourth that takes the store's lock as a writer would: whenever
// the lock is free, the cached package is the one of the version the store
// names, and a product that is not installed has none.
TEST_F(InstalledStoreTest, InstallsAndRemovalsOfOneProductAtOnceKeepItsCachedPackage) {
  constexpr int kRounds = 60;
  auto consistent = [](const InstalledStore& store) {
    const std::string cached = store.CachedPackagePath(kProductA);
    InstalledProduct product;
    const StoreResult found = store.FindProduct(kProductA, &product);
    if (std::filesystem::exists(cached + ".earlier")) return false;
    if (found == StoreResult::UnknownProduct) return !std::filesystem::exists(cached);
    return found == StoreResult::Ok && std::filesystem::exists(cached) &&
           ReadFile(cached) == product.Property(installer::kVersionString);
  };
  for (int worker = 0; worker < 3; ++worker)
    std::ofstream(ScratchFolder() + "/v" + std::to_string(worker) + ".msi", std::ios::binary) << "v" << worker;
  // The watcher may come first: its lock file needs the store's folder, which
  // otherwise only the first change makes.
  std::filesystem::create_directories(StoreFolder());
  RunWorkersAtOnce(4, [&](int worker) {
    const std::string version = "v" + std::to_string(worker);
    const std::string package = ScratchFolder() + "/" + version + ".msi";
    InstalledStore store;
    bool ok = true;
    for (int i = 0; i < kRounds; ++i) {
      if (worker == 3) {
        const platform::FileLock lock(StoreFolder() + "/installed.lock", platform::FileLock::Mode::Exclusive);
        ok = ok && lock.IsLocked() && consistent(store);
      } else if (worker == 2) {
        const StoreResult removed = store.RemoveProduct(kProductA);
        ok = ok && (removed == StoreResult::Ok || removed == StoreResult::UnknownProduct);
      } else {
        ok = ok && store.RegisterInstall(kProductA, package, Product("P", version), {{kComponent, "/k"}}, nullptr) ==
                       StoreResult::Ok;
      }
    }
    return ok;
  });
  EXPECT_TRUE(consistent(InstalledStore()));
}

// An installer's check runs under the store's lock against the product as
// registered at that moment: installs of three versions at once, each refusing
// to go over a newer one, leave the newest registered with its package.
TEST_F(InstalledStoreTest, AnInstallsCheckSeesTheProductAsRegisteredUnderTheLock) {
  constexpr int kRounds = 40;
  for (int worker = 1; worker <= 3; ++worker)
    std::ofstream(ScratchFolder() + "/" + std::to_string(worker) + ".0.msi", std::ios::binary) << worker << ".0";
  RunWorkersAtOnce(3, [&](int worker) {
    const std::string version = std::to_string(worker + 1) + ".0";
    const auto notOverANewer = [&](const InstalledProduct* now) {
      return now == nullptr || now->Property(installer::kVersionString) <= version;
    };
    InstalledStore store;
    bool ok = true;
    for (int i = 0; i < kRounds; ++i) {
      const StoreResult result = store.RegisterInstall(kProductA, ScratchFolder() + "/" + version + ".msi",
                                                       Product("P", version), {}, nullptr, notOverANewer);
      ok = ok && (result == StoreResult::Ok || result == StoreResult::Refused);
    }
    return ok;
  });
  InstalledStore store;
  InstalledProduct product;
  ASSERT_EQ(StoreResult::Ok, store.FindProduct(kProductA, &product));
  EXPECT_EQ("3.0", product.Property(installer::kVersionString));
  EXPECT_EQ("3.0", ReadFile(store.CachedPackagePath(kProductA)));

  // A refusal changes nothing, package cache included.
  EXPECT_EQ(StoreResult::Refused, store.RegisterInstall(kProductA, ScratchFolder() + "/1.0.msi", Product("P", "1.0"),
                                                        {}, nullptr, [](const InstalledProduct*) { return false; }));
  ASSERT_EQ(StoreResult::Ok, store.FindProduct(kProductA, &product));
  EXPECT_EQ("3.0", product.Property(installer::kVersionString));
  EXPECT_EQ("3.0", ReadFile(store.CachedPackagePath(kProductA)));
  EXPECT_FALSE(std::filesystem::exists(store.CachedPackagePath(kProductA) + ".earlier"));
}

// An install that fails after its package was cached never leaves an
// installed product without any cached package, also where the earlier copy
// can be given no second name to come back from (here a folder holds it).
TEST_F(InstalledStoreTest, AFailedInstallNeverLeavesAnInstalledProductWithoutAPackage) {
  const std::string first = ScratchFolder() + "/1.0.msi";
  const std::string second = ScratchFolder() + "/2.0.msi";
  std::ofstream(first, std::ios::binary) << "1.0";
  std::ofstream(second, std::ios::binary) << "2.0";
  InstalledStore store;
  ASSERT_EQ(StoreResult::Ok, store.RegisterInstall(kProductA, first, Product("P", "1.0"), {}, nullptr));
  const std::string cached = store.CachedPackagePath(kProductA);
  // Every temporary name of the state file is taken: the registration cannot be saved.
  for (int attempt = 0; attempt < 100; ++attempt)
    std::ofstream(StoreFolder() + "/.installed.txt.part-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
  // The earlier package, kept under its second name, comes back.
  EXPECT_EQ(StoreResult::StoreUnavailable,
            store.RegisterInstall(kProductA, second, Product("P", "2.0"), {}, nullptr));
  EXPECT_EQ("1.0", ReadFile(cached));
  EXPECT_FALSE(std::filesystem::exists(cached + ".earlier"));
  // A package that cannot be read (or copied: a file system out of inodes)
  // fails before the cached package is replaced, and the earlier package's
  // second name goes with the failure: a rename onto the same file does
  // nothing and would leave it behind.
  for (const std::string& unreadable : {ScratchFolder() + "/missing.msi", ScratchFolder()}) {
    SCOPED_TRACE(unreadable);
    EXPECT_EQ(StoreResult::PackageUnreadable,
              store.RegisterInstall(kProductA, unreadable, Product("P", "2.0"), {}, nullptr));
    EXPECT_EQ("1.0", ReadFile(cached));
    EXPECT_FALSE(std::filesystem::exists(cached + ".earlier"));
    EXPECT_FALSE(std::filesystem::exists(cached + ".earlier-state"));
  }
  // Where it cannot be kept, the new copy stays rather than no package.
  std::filesystem::create_directories(cached + ".earlier/held");
  EXPECT_EQ(StoreResult::StoreUnavailable,
            store.RegisterInstall(kProductA, second, Product("P", "2.0"), {}, nullptr));
  InstalledProduct product;
  ASSERT_EQ(StoreResult::Ok, store.FindProduct(kProductA, &product));
  EXPECT_EQ("1.0", product.Property(installer::kVersionString));
  EXPECT_TRUE(std::filesystem::is_regular_file(cached));
}

// What an install of 2.0 over 1.0 leaves when its process is killed after it
// cached its package: the earlier package and the state as it stood under
// second names, the new copy in the cache, and the state file replaced or not.
// The next run (any change, or a removal about to open the package) finds the
// cached package of the version the store names, and nothing left beside it;
// also where an earlier build cut short left the earlier package's second name
// without the state's.
TEST_F(InstalledStoreTest, AnInstallCutShortLeavesTheCachedPackageOfTheRegisteredVersion) {
  struct Case {
    const char* name;
    bool registrationStood;
    std::function<StoreResult(InstalledStore&)> nextRun;
    const char* expectedVersion;
  };
  const std::vector<Case> cases = {
      {"killed before the registration, then settled", false,
       [](InstalledStore& store) { return store.SettleInterruptedInstalls(); }, "1.0"},
      {"killed before the registration, then another product registered", false,
       [](InstalledStore& store) { return store.RegisterProduct(kProductB, Product("B", "1")); }, "1.0"},
      {"killed after the registration, then settled", true,
       [](InstalledStore& store) { return store.SettleInterruptedInstalls(); }, "2.0"},
      {"killed after the registration, then another product registered", true,
       [](InstalledStore& store) { return store.RegisterProduct(kProductB, Product("B", "1")); }, "2.0"},
  };
  const std::string first = ScratchFolder() + "/1.0.msi";
  std::ofstream(first, std::ios::binary) << "1.0";
  for (const bool earlierBuild : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (earlierBuild ? ", left by an earlier build" : ""));
      std::filesystem::remove_all(StoreFolder());
      InstalledStore store;
      ASSERT_EQ(StoreResult::Ok, store.RegisterInstall(kProductA, first, Product("P", "1.0"), {}, nullptr));
      const std::string cached = store.CachedPackagePath(kProductA);
      const std::string state = store.StateFilePath();
      installer_test::LeaveAnUpgradeCutShort(state, cached, "2.0", !earlierBuild);
      if (c.registrationStood) {
        std::string text = ReadFile(state);
        text.replace(text.find("\t1.0"), 4, "\t2.0");
        std::ofstream(state + ".new", std::ios::binary) << text;
        std::filesystem::rename(state + ".new", state);
      }

      ASSERT_EQ(StoreResult::Ok, c.nextRun(store));
      InstalledProduct product;
      ASSERT_EQ(StoreResult::Ok, store.FindProduct(kProductA, &product));
      EXPECT_EQ(c.expectedVersion, product.Property(installer::kVersionString));
      EXPECT_EQ(c.expectedVersion, ReadFile(cached));
      EXPECT_FALSE(std::filesystem::exists(cached + ".earlier"));
      EXPECT_FALSE(std::filesystem::exists(cached + ".earlier-state"));
    }
  }
}

TEST_F(InstalledStoreTest, AMachineRootThatCannotBeMadeIsReported) {
  const std::string blocker = ScratchFolder() + "/a-file";
  std::ofstream(blocker) << "x";
  ::setenv("QUENMARK_MACHINE_ROOT", (blocker + "/machine").c_str(), 1);
  InstalledStore store;
  EXPECT_EQ(StoreResult::StoreUnavailable, store.RegisterProduct(kProductA, Product("A", "1")));
  EXPECT_EQ(StoreResult::StoreUnavailable, store.FindProduct(kProductA, nullptr));
  EXPECT_FALSE(store.LastError().empty());
}

}  // namespace

namespace {

TEST_F(InstalledStoreTest, QueriesLeaveAMissingRootAloneAndTheFirstChangeMakesIt) {
  const InstalledStore store;
  EXPECT_EQ(StoreResult::UnknownProduct, store.FindProduct(kProductA, nullptr));
  std::vector<InstalledProduct> products;
  EXPECT_EQ(StoreResult::Ok, store.ListProducts(&products));
  EXPECT_FALSE(std::filesystem::exists(MachineRoot())) << "a query made the machine root";

  InstalledStore writer;
  ASSERT_EQ(StoreResult::Ok, writer.RegisterProduct(kProductA, Product("A", "1")));
  EXPECT_TRUE(std::filesystem::is_directory(StoreFolder()));
  EXPECT_EQ(StoreResult::Ok, store.FindProduct(kProductA, nullptr));
}

TEST_F(InstalledStoreTest, AnEntryKeepsWhatTheStoreHeldWhenItWasAsked) {
  InstalledStore store;
  ASSERT_EQ(StoreResult::Ok, store.RegisterProduct(kProductA, Product("A", "1.0")));
  ASSERT_EQ(StoreResult::Ok, store.RegisterComponentClient(kComponent, kProductA, "/opt/a/key"));
  std::shared_ptr<const InstalledProduct> product;
  std::shared_ptr<const InstalledComponent> component;
  ASSERT_EQ(StoreResult::Ok, store.ProductEntry(kProductA, &product));
  ASSERT_EQ(StoreResult::Ok, store.ComponentEntry(kComponent, &component));

  // A change makes a new state: the held entries stay as they were, new
  // questions see the change.
  ASSERT_EQ(StoreResult::Ok, store.RegisterProduct(kProductA, Product("A", "2.0")));
  ASSERT_EQ(StoreResult::Ok, store.RemoveProduct(kProductA));
  EXPECT_EQ("1.0", product->properties.at(installer::kVersionString));
  ASSERT_EQ(1u, component->clients.size());
  EXPECT_EQ("/opt/a/key", component->clients[0].keyPath);
  EXPECT_EQ(StoreResult::UnknownProduct, store.ProductEntry(kProductA, &product));
  EXPECT_EQ(StoreResult::UnknownComponent, store.ComponentEntry(kComponent, &component));
  EXPECT_EQ(StoreResult::InvalidCode, store.ProductEntry("{1111}", &product));
}

TEST_F(InstalledStoreTest, TheCurrentStoreFollowsTheMachineRoot) {
  InstalledStore first;
  ASSERT_EQ(StoreResult::Ok, first.RegisterProduct(kProductA, Product("A", "1")));
  EXPECT_EQ(StoreFolder(), InstalledStore::Current().Directory());
  EXPECT_EQ(StoreResult::Ok, InstalledStore::Current().FindProduct(kProductA, nullptr));

  const std::string other = ScratchFolder() + "/other-machine";
  testsupport::ScopedEnvironment moved;
  moved.Set("QUENMARK_MACHINE_ROOT", other);
  EXPECT_EQ(other + "/installer", InstalledStore::Current().Directory());
  EXPECT_EQ(StoreResult::UnknownProduct, InstalledStore::Current().FindProduct(kProductA, nullptr));
}

TEST_F(InstalledStoreTest, CachesAPackageByteForByte) {
  const std::string package = ScratchFolder() + "/tools.msi";
  const std::string bytes("\xD0\xCF\x11\xE0\0\x01\x02 package", 16);
  std::ofstream(package, std::ios::binary) << bytes;
  InstalledStore store;
  std::string cached;
  ASSERT_EQ(StoreResult::Ok, store.CachePackage("{11111111-2222-3333-4444-555555555555}", package, &cached));
  EXPECT_EQ(store.CachedPackagePath("{11111111-2222-3333-4444-555555555555}"), cached);
  EXPECT_EQ(bytes, ReadFile(cached));

  // A second copy replaces the first.
  std::ofstream(package, std::ios::binary | std::ios::trunc) << "v2";
  ASSERT_EQ(StoreResult::Ok, store.CachePackage("{11111111-2222-3333-4444-555555555555}", package, &cached));
  EXPECT_EQ("v2", ReadFile(cached));

  EXPECT_EQ(StoreResult::PackageUnreadable, store.CachePackage(kProductB, ScratchFolder() + "/none.msi", &cached));
  EXPECT_EQ(StoreResult::PackageUnreadable, store.CachePackage(kProductB, ScratchFolder(), &cached));  // a folder
  EXPECT_EQ(StoreResult::InvalidCode, store.CachePackage("{x}", package, &cached));
  EXPECT_FALSE(std::filesystem::exists(store.CachedPackagePath(kProductB)));
}

// A package is cached through a small buffer: one far larger than the memory
// the process has left is cached whole, where holding it whole in memory ended
// the install in an abort after its actions had run.
TEST_F(InstalledStoreTest, CachesAPackageLargerThanTheMemoryLeft) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit does not hold for the address sanitizer's allocator";
#endif
  constexpr off_t kPackageBytes = off_t{48} << 20;
  const std::string package = ScratchFolder() + "/large.msi";
  installer_test::MakeSparseFile(package, kPackageBytes);
  EXPECT_TRUE(installer_test::SucceedsWithLittleMemoryLeft(std::size_t{16} << 20, [&] {
    InstalledStore store;
    std::string cached;
    struct stat status;
    return store.CachePackage(kProductA, package, &cached) == StoreResult::Ok &&
           ::stat(cached.c_str(), &status) == 0 && status.st_size == kPackageBytes;
  }));
}

// The state file and the cached packages stay readable and writable by their
// owner and never writable by others, whatever umask the program started with:
// with 0777 the next run could not read what an install registered, with 0000
// any user could change the store or the package a removal runs.
TEST_F(InstalledStoreTest, StoreFilesKeepTheirOwnersAccessWhateverTheUmask) {
  const std::string package = ScratchFolder() + "/tools.msi";
  std::ofstream(package, std::ios::binary) << "package";
  const struct {
    mode_t umask;
    std::filesystem::perms expected;
  } cases[] = {
      {0022, static_cast<std::filesystem::perms>(0644)},
      {0000, static_cast<std::filesystem::perms>(0644)},
      {0077, static_cast<std::filesystem::perms>(0600)},
      {0777, static_cast<std::filesystem::perms>(0600)},
  };
  for (const auto& c : cases) {
    InstalledStore store;
    const mode_t previous = ::umask(c.umask);
    std::string cached;
    const StoreResult registered = store.RegisterProduct(kProductA, Product("A", "1.0"));
    const StoreResult copied = store.CachePackage(kProductA, package, &cached);
    ::umask(previous);
    ASSERT_EQ(StoreResult::Ok, registered) << std::oct << c.umask;
    ASSERT_EQ(StoreResult::Ok, copied) << std::oct << c.umask;
    for (const std::string& file : {store.StateFilePath(), cached}) {
      EXPECT_EQ(c.expected, std::filesystem::status(file).permissions() & std::filesystem::perms::all)
          << file << " umask " << std::oct << c.umask;
    }
  }
}

}  // namespace
