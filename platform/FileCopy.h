// Copying one file to another name, written whole or not at all (Windows:
// CopyFile, with the copy never seen half-written).
#pragma once
#include <cstdint>
#include <string>

#include "platform/AtomicFileWriter.h"

namespace platform {

enum class FileCopyResult {
  Copied,
  ReadFailed,   // the source cannot be opened or read to its end
  TooLarge,     // the source holds more than the limit given
  WriteFailed,  // the copy cannot be created, written, flushed, closed or renamed
};

// Reads source to its end (however long it is by then) and writes its bytes
// through an AtomicFileWriter to destination, so that destination holds either
// what it held before or the whole copy; every read and write is checked and a
// partial copy is deleted. *copied receives the bytes copied, *error the reason
// of a failure. The copy goes through a small buffer, so a file of any size
// takes little memory; options are those of the writer.
FileCopyResult CopyFileWhole(const std::string& source, const std::string& destination, std::uint64_t maxBytes,
                             std::uint64_t* copied, std::string* error,
                             const AtomicFileWriter::Options& options = AtomicFileWriter::Options());

}  // namespace platform
