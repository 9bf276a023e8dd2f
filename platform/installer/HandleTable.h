// The table behind every MSIHANDLE: one entry per open handle, each holding a
// shared reference to its object (record, database, view, session). Handles
// are never reused within a process, so a second close of one handle is told
// apart from a close of a handle that never existed, and counted.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/installer/MsiTypes.h"

namespace installer {

// Base of every object a handle can refer to.
class HandleObject {
 public:
  virtual ~HandleObject() = default;
};

class HandleTable {
 public:
  static HandleTable& Instance();

  // A new handle for object; 0 when object is null.
  MSIHANDLE Add(std::shared_ptr<HandleObject> object);

  // The object behind handle when it is open and of type T; else null.
  template <class T>
  std::shared_ptr<T> Get(MSIHANDLE handle) {
    return std::dynamic_pointer_cast<T>(Find(handle));
  }

  // Closes one handle: true when it was open. A handle that was issued and
  // already closed counts as a double close.
  bool Close(MSIHANDLE handle);
  // Closes every handle; returns how many were open.
  unsigned CloseAll();

  unsigned OpenCount();
  unsigned DoubleCloseCount();

 private:
  std::shared_ptr<HandleObject> Find(MSIHANDLE handle);

  std::mutex mutex_;
  std::unordered_map<MSIHANDLE, std::shared_ptr<HandleObject>> open_;
  MSIHANDLE next_ = 1;
  unsigned doubleCloses_ = 0;
};

}  // namespace installer
