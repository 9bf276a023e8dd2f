/*
 * Implements the one-call atomic replace by driving an AtomicFileWriter through Open, Write and
 * Commit, stopping at the first step that fails.
 */
#include "AtomicFile.h"

#include "AtomicFileWriter.h"

namespace platform {

bool WriteFileAtomically(const std::string& path, const std::string& content, std::string* error) {
  AtomicFileWriter::Options options;
  options.keepOwnerAccess = true;
  AtomicFileWriter writer(path, options);
  return writer.Open(error) && writer.Write(content.data(), content.size(), error) && writer.Commit(error);
}

}  // namespace platform
