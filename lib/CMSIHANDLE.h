// Holder of one installer handle. Owned holders of one handle share a count;
// the last owned holder to let go closes the handle. Holders that do not own
// their handle (the install handle a custom action receives) never close it.
#pragma once

#include <memory>

#include "platform/installer/MsiTypes.h"

namespace msistd {

// The count shared by every owned holder of one open handle. Holders find the
// count of a handle through a table of this library, so two owned holders of
// one raw handle always share one count, however they were made; a count that
// has closed its handle is marked, and holders still pointing to it neither
// use nor close that handle again.
struct HandleShare {
  explicit HandleShare(MSIHANDLE h) : handle(h) {}
  ~HandleShare();
  HandleShare(const HandleShare&) = delete;
  HandleShare& operator=(const HandleShare&) = delete;

  MSIHANDLE handle;
  int count = 0;
  bool closed = false;
};

class CMSIHANDLE {
 public:
  CMSIHANDLE();
  CMSIHANDLE(MSIHANDLE handle, bool owned);
  CMSIHANDLE(const CMSIHANDLE& other);
  CMSIHANDLE& operator=(const CMSIHANDLE& other);
  virtual ~CMSIHANDLE();

  // Adds n to the shared count and returns it; 0 for an empty or borrowed handle.
  int AddRef(int n = 1);
  // Takes n from the shared count. While owners remain, this holder leaves the
  // count and the count is returned; when none remain, the handle is closed,
  // the holder becomes empty and 0 is returned.
  int Release(int n = 1);
  // Refers to a raw handle without owning it (the current one is released).
  void Attach(MSIHANDLE handle);

  // The handle; 0 when there is none or another owner already closed it.
  MSIHANDLE MsiHandle() const { return counter_ && counter_->closed ? 0 : handle_; }
  bool IsOwned() const { return owned_; }

 private:
  // Joins this holder to the count of its handle, making one when needed.
  void JoinCount();
  // Drops a count whose handle another owner has closed already.
  void ForgetClosedCount();

  MSIHANDLE handle_;
  bool owned_;
  std::shared_ptr<HandleShare> counter_;
};

}  // namespace msistd
