#include "platform/installer/CompoundFileCheck.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace installer {
namespace {

constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderFatEntries = 109;
constexpr std::size_t kHeaderFatOffset = 0x4C;
constexpr std::size_t kEntrySize = 128;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint8_t kStreamEntry = 2;

uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint64_t Le64(const unsigned char* p) { return Le32(p) | static_cast<uint64_t>(Le32(p + 4)) << 32; }

uint64_t CeilDiv(uint64_t value, uint64_t unit) { return value / unit + (value % unit != 0); }

class FileBytes {
 public:
  explicit FileBytes(const std::string& path) : file_(path, std::ios::binary) {
    if (file_) file_.seekg(0, std::ios::end);
    const std::streamoff end = file_ ? static_cast<std::streamoff>(file_.tellg()) : -1;
    size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
  }
  uint64_t Size() const { return size_; }
  // Reads length bytes at offset; false when they are not all in the file.
  bool Read(uint64_t offset, std::size_t length, unsigned char* out) {
    if (offset > size_ || length > size_ - offset) return false;
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(length));
    return static_cast<std::size_t>(file_.gcount()) == length;
  }

 private:
  std::ifstream file_;
  uint64_t size_ = 0;
};

class Walk {
 public:
  explicit Walk(FileBytes& file) : file_(file) {}
  bool Run(std::string* problem);

 private:
  bool Fail(const std::string& text) {
    problem_ = text;
    return false;
  }
  bool ReadSector(uint32_t sector, std::vector<unsigned char>* out);
  // Appends the sector's 32-bit entries to table.
  bool ReadTableSector(uint32_t sector, std::vector<uint32_t>* table);
  // The sectors of a chain in table from start up to the end-of-chain mark:
  // exactly needed of them when needed is not 0. Every sector must be below
  // count, and a chain is never longer than count.
  bool Chain(const std::vector<uint32_t>& table, uint32_t start, uint64_t needed, uint64_t count, const char* what,
             std::vector<uint32_t>* chain);
  bool ReadFat(const unsigned char* header);
  bool CheckStreams(const std::vector<unsigned char>& directory, uint32_t cutoff);

  FileBytes& file_;
  std::string problem_;
  unsigned sectorShift_ = 9;
  uint64_t sectorSize_ = 512;
  uint64_t miniSectorSize_ = 64;
  uint64_t sectors_ = 0;  // the sectors the file holds after its header
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> miniFat_;
};

bool Walk::ReadSector(uint32_t sector, std::vector<unsigned char>* out) {
  out->resize(sectorSize_);
  return sector < sectors_ && file_.Read((static_cast<uint64_t>(sector) + 1) << sectorShift_, out->size(), out->data());
}

bool Walk::ReadTableSector(uint32_t sector, std::vector<uint32_t>* table) {
  std::vector<unsigned char> bytes;
  if (!ReadSector(sector, &bytes)) return false;
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) table->push_back(Le32(&bytes[at]));
  return true;
}

bool Walk::Chain(const std::vector<uint32_t>& table, uint32_t start, uint64_t needed, uint64_t count,
                 const char* what, std::vector<uint32_t>* chain) {
  uint32_t sector = start;
  for (uint64_t steps = 0; needed ? steps < needed : sector != kEndOfChain; ++steps) {
    if (steps >= count) return Fail(std::string(what) + ": the chain is longer than the file");
    if (sector >= count || sector >= table.size()) {
      return Fail(std::string(what) + ": sector " + std::to_string(sector) + " is outside the file");
    }
    if (chain) chain->push_back(sector);
    sector = table[sector];
  }
  // A stream's chain ends where its size does; the library below reads a
  // chain that ends in anything else as a failure and then crashes.
  if (needed && sector != kEndOfChain) return Fail(std::string(what) + ": the chain does not end with the stream");
  return true;
}

bool Walk::ReadFat(const unsigned char* header) {
  const uint32_t fatSectors = Le32(header + 0x2C);
  const uint32_t difatStart = Le32(header + 0x44);
  const uint32_t difatSectors = Le32(header + 0x48);
  if (fatSectors > sectors_) return Fail("more allocation-table sectors than the file holds");
  std::vector<uint32_t> locations;
  for (std::size_t i = 0; i < kHeaderFatEntries && locations.size() < fatSectors; ++i) {
    locations.push_back(Le32(header + kHeaderFatOffset + 4 * i));
  }
  uint32_t next = difatStart;
  for (uint32_t read = 0; locations.size() < fatSectors; ++read) {
    std::vector<uint32_t> entries;
    if (read >= difatSectors || !ReadTableSector(next, &entries)) {
      return Fail("the allocation table's sector list leaves the file");
    }
    next = entries.back();
    entries.pop_back();
    for (uint32_t entry : entries) {
      if (locations.size() < fatSectors) locations.push_back(entry);
    }
  }
  // Entries past the file's sectors are never followed: only the table
  // sectors that describe the file are read.
  const uint64_t describing = CeilDiv(sectors_, sectorSize_ / 4);
  for (std::size_t i = 0; i < locations.size(); ++i) {
    if (locations[i] >= sectors_) return Fail("an allocation-table sector is outside the file");
    if (i < describing && !ReadTableSector(locations[i], &fat_)) {
      return Fail("an allocation-table sector is outside the file");
    }
  }
  return true;
}

bool Walk::CheckStreams(const std::vector<unsigned char>& directory, uint32_t cutoff) {
  const bool sizesAre32Bit = sectorShift_ == 9;  // version 3 keeps only the low half
  auto sizeOf = [&](const unsigned char* entry) { return sizesAre32Bit ? Le32(entry + 0x78) : Le64(entry + 0x78); };
  // The root entry holds the mini stream.
  const unsigned char* root = directory.data();
  const uint64_t rootSectors = CeilDiv(sizeOf(root), sectorSize_);
  if (rootSectors > sectors_) return Fail("the mini stream is larger than the file");
  if (rootSectors > 0 && !Chain(fat_, Le32(root + 0x74), rootSectors, sectors_, "mini stream", nullptr)) return false;
  const uint64_t miniSectors = rootSectors * (sectorSize_ / miniSectorSize_);

  uint64_t usedSectors = rootSectors;
  uint64_t usedMiniSectors = 0;
  for (std::size_t at = kEntrySize; at + kEntrySize <= directory.size(); at += kEntrySize) {
    const unsigned char* entry = &directory[at];
    const uint64_t size = sizeOf(entry);
    if (entry[0x42] != kStreamEntry || size == 0) continue;
    const std::string what = "stream " + std::to_string(at / kEntrySize);
    // Streams never share sectors: together they fit in the file (or the
    // mini stream), which also bounds the work of the walks.
    if (size < cutoff) {
      const uint64_t needed = CeilDiv(size, miniSectorSize_);
      usedMiniSectors += needed;
      if (usedMiniSectors > miniSectors) return Fail(what + ": the streams are larger than the mini stream");
      if (!Chain(miniFat_, Le32(entry + 0x74), needed, miniSectors, what.c_str(), nullptr)) return false;
    } else {
      const uint64_t needed = CeilDiv(size, sectorSize_);
      usedSectors += needed;
      if (usedSectors > sectors_) return Fail(what + ": the streams are larger than the file");
      if (!Chain(fat_, Le32(entry + 0x74), needed, sectors_, what.c_str(), nullptr)) return false;
    }
  }
  return true;
}

bool Walk::Run(std::string* problem) {
  unsigned char header[kHeaderSize];
  bool whole = false;
  if (!file_.Read(0, sizeof header, header) || std::memcmp(header, kSignature, sizeof kSignature) != 0) {
    Fail("not a compound file");
  } else if ((Le16(header + 0x1E) != 9 && Le16(header + 0x1E) != 12) || Le16(header + 0x20) != 6) {
    Fail("unknown sector sizes");
  } else {
    sectorShift_ = Le16(header + 0x1E);
    sectorSize_ = uint64_t{1} << sectorShift_;
    sectors_ = file_.Size() > sectorSize_ ? CeilDiv(file_.Size() - sectorSize_, sectorSize_) : 0;
    std::vector<uint32_t> directorySectors;
    std::vector<uint32_t> miniFatSectors;
    std::vector<unsigned char> directory;
    whole = ReadFat(header) &&
            Chain(fat_, Le32(header + 0x30), 0, sectors_, "directory", &directorySectors) &&
            Chain(fat_, Le32(header + 0x3C), 0, sectors_, "mini allocation table", &miniFatSectors);
    for (std::size_t i = 0; whole && i < miniFatSectors.size(); ++i) {
      whole = ReadTableSector(miniFatSectors[i], &miniFat_) || Fail("a mini allocation-table sector is outside the file");
    }
    for (std::size_t i = 0; whole && i < directorySectors.size(); ++i) {
      std::vector<unsigned char> sector;
      whole = ReadSector(directorySectors[i], &sector) || Fail("a directory sector is outside the file");
      directory.insert(directory.end(), sector.begin(), sector.end());
    }
    if (whole && directory.size() < kEntrySize) whole = Fail("the directory is empty");
    if (whole) whole = CheckStreams(directory, Le32(header + 0x38));
  }
  if (!whole && problem) *problem = problem_;
  return whole;
}

}  // namespace

bool CompoundFileCheck::IsWhole(const std::string& path, std::string* problem) {
  FileBytes file(path);
  return Walk(file).Run(problem);
}

}  // namespace installer
