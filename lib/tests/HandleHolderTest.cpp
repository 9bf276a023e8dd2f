// Handle holders against the runtime's handle table: every case ends with each
// handle closed exactly once, nothing left open, borrowed handles untouched.
#include <functional>
#include <memory>

#include "MsistdTestSupport.h"

namespace msistd_test {
namespace {

using msistd::CMSIHANDLE;

// One scenario run on a fresh record handle. holdersClose says whether the handle must be closed
// when run returns.
struct HandleCase {
  const char* name;
  bool holdersClose;  // the holders close the handle (else it is borrowed and stays open)
  std::function<void(MSIHANDLE handle)> run;
};

// MsiRecordGetFieldCount returns -1 for a handle that is not open. Every handle checked here is a
// record, so this serves as an "is open" probe.
bool Open(MSIHANDLE handle) { return MsiRecordGetFieldCount(handle) != UINT(-1); }

const std::vector<HandleCase>& Cases() {
  // Built once. Each lambda gets the handle the test loop just created and uses it.
  static const std::vector<HandleCase> cases = {
      {"an owned holder of handle 0 counts nothing and closes nothing", false,
       [](MSIHANDLE) {
         // Handle 0 is never counted: AddRef and Release give 0 even when the holder is marked
         // owned.
         CMSIHANDLE zero(0, true);
         EXPECT_EQ(zero.AddRef(1), 0);
         EXPECT_EQ(zero.Release(1), 0);
         EXPECT_EQ(zero.MsiHandle(), 0u);
       }},
      {"one owned holder closes at its end", true,
       [](MSIHANDLE h) {
         // The owner's end, when the lambda returns, drops the count from 1 to 0 and closes h.
         CMSIHANDLE owner(h, true);
         EXPECT_TRUE(Open(h));
       }},
      {"of two owned copies the first leaves the handle open, the second closes it", true,
       [](MSIHANDLE h) {
         // unique_ptr lets the first owner end at a chosen point while the second still lives:
         // count 2 → 1, so h stays open.
         auto first = std::make_unique<CMSIHANDLE>(h, true);
         CMSIHANDLE second(*first);
         first.reset();
         EXPECT_TRUE(Open(h));
       }},
      {"a borrowed holder and its copies never close", false,
       [](MSIHANDLE h) {
         // Borrowed holders and their copies are not counted: AddRef and Release below give 0. The
         // loop closes h itself afterwards.
         CMSIHANDLE borrowed(h, false);
         CMSIHANDLE copy(borrowed);
         CMSIHANDLE assigned;
         assigned = copy;
         EXPECT_EQ(assigned.MsiHandle(), h);
         EXPECT_EQ(assigned.AddRef(1), 0);
         EXPECT_EQ(assigned.Release(1), 0);
       }},
      {"a borrowed holder assigned to the last owner closes the handle and empties it", true,
       [](MSIHANDLE h) {
         CMSIHANDLE owner(h, true);
         const CMSIHANDLE borrowed(h, false);
         // The only owner's count drops 1 → 0, so h closes. The holder takes handle 0 instead of
         // keeping a closed h as borrowed.
         owner = borrowed;
         EXPECT_FALSE(Open(h));
         EXPECT_EQ(owner.MsiHandle(), 0u);
         EXPECT_FALSE(owner.IsOwned());
       }},
      {"a borrowed holder assigned to one of two owners drops one reference", true,
       [](MSIHANDLE h) {
         // Two owners make count 2. The assignment drops it to 1, and owner keeps h only as a
         // borrower.
         CMSIHANDLE owner(h, true);
         CMSIHANDLE other(owner);
         const CMSIHANDLE borrowed(h, false);
         owner = borrowed;
         EXPECT_TRUE(Open(h));
         EXPECT_EQ(owner.MsiHandle(), h);
         EXPECT_FALSE(owner.IsOwned());
       }},
      {"an owner assigned to a borrowed holder of its handle makes it a co-owner", true,
       [](MSIHANDLE h) {
         auto owner = std::make_unique<CMSIHANDLE>(h, true);
         CMSIHANDLE borrowed(h, false);
         // Copying the owner raises the count to 2. After the owner goes it is 1, and borrowed
         // closes h at its end.
         borrowed = *owner;
         EXPECT_TRUE(borrowed.IsOwned());
         owner.reset();
         EXPECT_TRUE(Open(h));
       }},
      {"Attach of the handle already held changes nothing", true,
       [](MSIHANDLE h) {
         CMSIHANDLE owner(h, true);
         // The same handle is attached: ownership and count stay as they were.
         owner.Attach(h);
         EXPECT_TRUE(owner.IsOwned());
         EXPECT_TRUE(Open(h));
       }},
      {"Attach of another handle releases the held one and borrows the new one", true,
       [](MSIHANDLE h) {
         // A handle made outside the holders. The holder only borrows it after Attach, so the test
         // closes it itself and the leak count balances.
         const MSIHANDLE other = MsiCreateRecord(0);
         {
           CMSIHANDLE holder(h, true);
           // h's count drops 1 → 0 and h closes. The holder then holds other as a borrower.
           holder.Attach(other);
           EXPECT_FALSE(Open(h));
           EXPECT_FALSE(holder.IsOwned());
         }
         EXPECT_TRUE(Open(other));
         EXPECT_EQ(MsiCloseHandle(other), ERROR_SUCCESS);
       }},
      {"assignment between two handles moves one reference each way", true,
       [](MSIHANDLE h) {
         const MSIHANDLE other = MsiCreateRecord(0);
         {
           CMSIHANDLE first(h, true);
           auto second = std::make_unique<CMSIHANDLE>(other, true);
           // h drops 1 → 0 and closes; other rises 1 → 2. second's end takes it to 1, and the
           // block's end takes it to 0 and closes it.
           first = *second;
           EXPECT_FALSE(Open(h));
           second.reset();
           EXPECT_TRUE(Open(other));
         }
         EXPECT_FALSE(Open(other));
       }},
      {"assigning a holder to itself changes nothing", true,
       [](MSIHANDLE h) {
         CMSIHANDLE owner(h, true);
         CMSIHANDLE& same = owner;
         owner = same;
         EXPECT_TRUE(Open(h));
         // AddRef(0) reads the count without changing it: still 1 after self-assignment.
         EXPECT_EQ(owner.AddRef(0), 1);
       }},
      {"AddRef and Release return the shared count", true,
       [](MSIHANDLE h) {
         CMSIHANDLE owner(h, true);
         CMSIHANDLE copy(owner);
         // Two holders give count 2; +1 gives 3, then -1 gives 2.
         EXPECT_EQ(owner.AddRef(1), 3);
         EXPECT_EQ(owner.AddRef(-1), 2);
         // 2 → 1, with owner left counted. owner's end then closes h, and copy's end does not
         // close it again.
         EXPECT_EQ(copy.Release(1), 1);  // copy leaves the count, the handle stays open
         EXPECT_EQ(copy.MsiHandle(), h);
         EXPECT_TRUE(Open(h));
       }},
      {"two owners made separately from one raw handle share one count", true,
       [](MSIHANDLE h) {
         auto first = std::make_unique<CMSIHANDLE>(h, true);
         // Counts are kept per handle value, so two owners built separately from h share count 2.
         // The first one's end leaves 1.
         CMSIHANDLE second(h, true);
         first.reset();
         EXPECT_TRUE(Open(h));
       }},
      {"an owner that left the count and is copied again joins the live count", true,
       [](MSIHANDLE h) {
         auto owner = std::make_unique<CMSIHANDLE>(h, true);
         CMSIHANDLE keeper(*owner);
         // owner and keeper make 2, and owner leaves: 1.
         EXPECT_EQ(owner->Release(1), 1);
         CMSIHANDLE copy;
         // copy joins keeper's count, giving 2. owner's end below does not release a second time,
         // so the count stays 2.
         copy = *owner;  // owned, handle h: joins keeper's count
         owner.reset();
         EXPECT_EQ(copy.AddRef(0), 2);
       }},
      {"releasing more than the count closes once; the other owners forget the handle", true,
       [](MSIHANDLE h) {
         CMSIHANDLE owner(h, true);
         CMSIHANDLE copy(owner);
         // Count 2 minus 2 is 0, so h closes once. copy then reads handle 0 and counts nothing, so
         // its end closes nothing.
         EXPECT_EQ(owner.Release(2), 0);
         EXPECT_FALSE(Open(h));
         EXPECT_EQ(copy.MsiHandle(), 0u);
         EXPECT_EQ(copy.AddRef(1), 0);
       }},
  };
  return cases;
}

class HandleHolderTest : public MsistdTest {};

TEST_F(HandleHolderTest, EveryCaseClosesEachHandleExactlyOnce) {
  for (const HandleCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The runtime's counters before the case. After it, the open count must be back and no double
    // close added.
    const UINT openBefore = QmMsiOpenHandleCount();
    const UINT doubleClosesBefore = QmMsiDoubleCloseCount();
    // A one-field record, so Open can probe it.
    const MSIHANDLE handle = MsiCreateRecord(1);
    ASSERT_NE(handle, 0u);
    c.run(handle);
    EXPECT_EQ(Open(handle), !c.holdersClose);
    if (!c.holdersClose) {
      // Borrowed cases leave h open, so it is closed here to keep the open count balanced.
      EXPECT_EQ(MsiCloseHandle(handle), ERROR_SUCCESS);
    }
    EXPECT_EQ(QmMsiOpenHandleCount(), openBefore) << "a handle was left open";
    EXPECT_EQ(QmMsiDoubleCloseCount(), doubleClosesBefore) << "a handle was closed twice";
  }
}

// The install handle goes through every kind of holder of a custom action and
// is still open (and closed once, by its owner) afterwards.
TEST_F(HandleHolderTest, TheBorrowedInstallHandleIsNeverClosed) {
  const MSIHANDLE install = OpenSession({{"NAME", "value"}});
  const UINT openBefore = QmMsiOpenHandleCount();
  {
    // Sets the install handle for reports and the free Log, and clears it when the block ends.
    msistd::CInstallHandleScope scope(install);
    msistd::CSession session(install);
    msistd::CSession copy(session);
    msistd::CSession assigned(0);
    assigned = copy;
    EXPECT_EQ(U(session.Property(T("NAME")).Value()), "value");
    msistd::CRecord record = session.GetInstaller().CreateRecord(2);
    msistd::CRecord recordCopy(record);
    recordCopy[1].Value(T("one"));
    session.Log(T("line"));
    session.Message(record);
    msistd::Log(T("free line"));
    // The failure report is logged through the borrowed install handle, which must not close it.
    session.DoAction(T("NoSuchAction"));  // fails and is reported through a session on the handle
    msistd::CDatabase database = session.GetActiveDatabase();
    EXPECT_NE(database.MsiHandle(), 0u);
  }
  // Every holder of the block has ended: no handle it made is still open.
  EXPECT_EQ(QmMsiOpenHandleCount(), openBefore);
  char value[16];
  DWORD length = sizeof value;
  // The install handle still answers property reads after all the holders ended.
  EXPECT_EQ(MsiGetPropertyA(install, "NAME", value, &length), ERROR_SUCCESS);
}

// Records, their fields, rows fetched from a view and the records made for
// messages all share counts: nothing stays open and nothing closes twice.
TEST_F(HandleHolderTest, RecordsViewsAndFetchedRowsCloseTheirHandlesOnce) {
  // Three properties plus ProductCode give the four rows counted below.
  const MSIHANDLE install = OpenSession({{"A", "1"}, {"B", "2"}, {"C", "3"}});
  const UINT openBefore = QmMsiOpenHandleCount();
  // The test owns this record. Passing it to Message must neither take it over nor close it.
  const MSIHANDLE callers = MsiCreateRecord(1);
  {
    msistd::CSession session(install);
    msistd::CDatabase database = session.GetActiveDatabase();
    msistd::CView view = database.OpenView(T("SELECT `Property`, `Value` FROM `Property` ORDER BY `Property`"));
    ASSERT_EQ(view.Execute(), ERROR_SUCCESS);
    std::vector<msistd::CRecord> rows;
    // At the end, Fetch gives a record on handle 0, which stops the loop.
    for (msistd::CRecord row = view.Fetch(); row.MsiHandle() != 0; row = view.Fetch()) rows.push_back(row);
    EXPECT_EQ(rows.size(), 4u);  // A, B, C and ProductCode
    // The field shares its row's count, so clearing rows leaves the row open for the write below.
    msistd::CRecord::CRecordField field = rows.front()[1];
    rows.clear();
    EXPECT_EQ(field.Value(T("changed")), ERROR_SUCCESS);  // the field still holds its row
    EXPECT_EQ(view.Close(), ERROR_SUCCESS);

    MsiRecordSetStringA(callers, 0, "caller's record");
    session.Message(INSTALLMESSAGE_INFO, callers);
    EXPECT_TRUE(Open(callers));
  }
  EXPECT_TRUE(Open(callers));
  EXPECT_EQ(MsiCloseHandle(callers), ERROR_SUCCESS);
  EXPECT_EQ(QmMsiOpenHandleCount(), openBefore);
}

}  // namespace
}  // namespace msistd_test
