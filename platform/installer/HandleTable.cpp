/*
 * Keeps the process's open handles in one map guarded by one mutex. Add numbers handles from a
 * counter that only grows, and Find and Close look them up; closing a number that was issued but
 * is no longer open counts as a double close.
 */
#include "platform/installer/HandleTable.h"

#include <vector>

namespace installer {

HandleTable& HandleTable::Instance() {
  static HandleTable* table = new HandleTable();  // lives until the process ends
  return *table;
}

MSIHANDLE HandleTable::Add(std::shared_ptr<HandleObject> object) {
  if (!object) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  const MSIHANDLE handle = next_++;
  open_[handle] = std::move(object);
  return handle;
}

std::shared_ptr<HandleObject> HandleTable::Find(MSIHANDLE handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = open_.find(handle);
  return found == open_.end() ? nullptr : found->second;
}

bool HandleTable::Close(MSIHANDLE handle) {
  std::shared_ptr<HandleObject> object;  // released after the lock is dropped
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = open_.find(handle);
  if (found == open_.end()) {
    // Handle 0 and numbers at or above next_ were never issued, so they fail without being
    // counted.
    if (handle != 0 && handle < next_) ++doubleCloses_;
    return false;
  }
  object = std::move(found->second);
  open_.erase(found);
  return true;
}

unsigned HandleTable::CloseAll() {
  // As in Close, the vector is declared before the lock, so the objects' destructors run after the
  // mutex is released.
  std::vector<std::shared_ptr<HandleObject>> objects;
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& entry : open_) objects.push_back(std::move(entry.second));
  open_.clear();
  return static_cast<unsigned>(objects.size());
}

unsigned HandleTable::OpenCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<unsigned>(open_.size());
}

unsigned HandleTable::DoubleCloseCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return doubleCloses_;
}

}  // namespace installer
