#include "lib/CMSIHANDLE.h"

#include <unordered_map>

#include "platform/installer/MsiApi.h"

namespace msistd {
namespace {

// The counts of the open handles owned in this library. The table goes with
// the library (at exit, or when the installer unloads a custom-action
// library), so nothing of it is left behind; holders with static storage that
// release their handles after it has gone still close them, without the table.
using CountTable = std::unordered_map<MSIHANDLE, std::weak_ptr<HandleShare>>;

bool g_countsGone = false;  // trivially destructible: readable after the table's end

struct Counts {
  ~Counts() { g_countsGone = true; }
  CountTable table;
};

CountTable* OpenCounts() {
  static Counts counts;
  return g_countsGone ? nullptr : &counts.table;
}

std::shared_ptr<HandleShare> CountOf(MSIHANDLE handle) {
  CountTable* counts = OpenCounts();
  if (counts != nullptr) {
    auto found = counts->find(handle);
    if (found != counts->end()) {
      std::shared_ptr<HandleShare> share = found->second.lock();
      if (share && !share->closed) return share;
    }
  }
  auto share = std::make_shared<HandleShare>(handle);
  if (counts != nullptr) (*counts)[handle] = share;
  return share;
}

void ForgetCount(const HandleShare& share) {
  CountTable* counts = OpenCounts();
  if (counts == nullptr) return;
  auto found = counts->find(share.handle);
  if (found == counts->end()) return;
  std::shared_ptr<HandleShare> registered = found->second.lock();
  if (!registered || registered.get() == &share) counts->erase(found);
}

}  // namespace

HandleShare::~HandleShare() {
  if (!closed) ForgetCount(*this);
}

CMSIHANDLE::CMSIHANDLE() : handle_(0), owned_(false) {}

CMSIHANDLE::CMSIHANDLE(MSIHANDLE handle, bool owned) : handle_(handle), owned_(owned) {
  if (handle_ != 0 && owned_) {
    JoinCount();
    counter_->count += 1;
  }
}

CMSIHANDLE::CMSIHANDLE(const CMSIHANDLE& other) : CMSIHANDLE() { *this = other; }

CMSIHANDLE::~CMSIHANDLE() { Release(1); }

void CMSIHANDLE::JoinCount() {
  if (!counter_) counter_ = CountOf(handle_);
}

void CMSIHANDLE::ForgetClosedCount() {
  if (counter_ && counter_->closed) {
    counter_.reset();
    handle_ = 0;
  }
}

int CMSIHANDLE::AddRef(int n) {
  ForgetClosedCount();
  if (handle_ == 0 || !owned_) return 0;
  JoinCount();
  counter_->count += n;
  return counter_->count;
}

int CMSIHANDLE::Release(int n) {
  ForgetClosedCount();
  if (!counter_ || !owned_) return 0;
  counter_->count -= n;
  if (counter_->count > 0) {
    int remaining = counter_->count;
    counter_.reset();
    return remaining;
  }
  counter_->closed = true;
  ForgetCount(*counter_);
  counter_.reset();
  if (handle_ != 0) MsiCloseHandle(handle_);
  handle_ = 0;
  return 0;
}

CMSIHANDLE& CMSIHANDLE::operator=(const CMSIHANDLE& other) {
  if (this == &other) return *this;
  ForgetClosedCount();
  const MSIHANDLE otherHandle = other.MsiHandle();
  const bool otherCounts = other.counter_ && !other.counter_->closed;
  if (handle_ == otherHandle) {
    // Same handle: only the ownership changes.
    if (owned_ != other.owned_) {
      if (other.owned_) {
        if (handle_ != 0) {
          counter_ = otherCounts ? other.counter_ : CountOf(handle_);
          counter_->count += 1;
        }
      } else {
        Release(1);
      }
    }
    owned_ = other.owned_;
    return *this;
  }
  Release(1);
  counter_ = otherCounts ? other.counter_ : nullptr;
  handle_ = otherHandle;
  owned_ = other.owned_;
  if (handle_ != 0 && owned_) {
    JoinCount();
    counter_->count += 1;
  }
  return *this;
}

void CMSIHANDLE::Attach(MSIHANDLE handle) {
  ForgetClosedCount();
  if (handle == handle_) return;
  Release(1);
  counter_.reset();
  owned_ = false;
  handle_ = handle;
}

}  // namespace msistd
