/*
 * Tests that ZipArchive reads stored, deflated and empty entries, and refuses bad archives with a
 * message naming the problem. The archives are built in memory by ZipFiles, and bad ones are made
 * by patching header fields of a good archive or trimming its tail. Each archive is copied into a
 * ByteBlock and opened, then "maps/a.bsp" is read under a size limit. ReadError folds the open and
 * the read into one string, "read" on success, so table-driven cases compare a single value. Most
 * cases open with whole-archive checks; the size-claim cases use per-entry checks.
 */
#include "platform/ZipArchive.h"

#include <gtest/gtest.h>


#include "tests/support/ZipFiles.h"

namespace {

// A varied, non-constant byte pattern: i * 7 alone would repeat every 256 bytes, and i / 251
// shifts it. For example, Bytes(3, 1) gives {1, 8, 15}.
std::vector<uint8_t> Bytes(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return bytes;
}

// The archive is opened from its own copy of the bytes, so later edits to `zip` cannot reach it.
std::unique_ptr<ZipArchive> OpenZip(const std::vector<uint8_t>& zip, std::string& error,
                                    ZipArchive::Checks checks = ZipArchive::Checks::WHOLE_ARCHIVE) {
  return ZipArchive::OpenBytes(ByteBlock::CopyOf(zip.data(), zip.size()), error, checks);
}

// The error of opening `zip` and reading its entry "maps/a.bsp" with at most `max_size` bytes.
std::string ReadError(const std::vector<uint8_t>& zip, int64_t max_size = 1 << 20,
                      ZipArchive::Checks checks = ZipArchive::Checks::WHOLE_ARCHIVE) {
  std::string error;
  auto archive = OpenZip(zip, error, checks);
  // "read" stands for success; otherwise the error from whichever of open or read failed is
  // returned.
  if (archive && archive->ReadEntry("maps/a.bsp", max_size, error)) return "read";
  return error;
}

}  // namespace

TEST(ZipArchive, ReadsStoredAndDeflatedEntries) {
  auto stored = Bytes(5000, 1), deflated = std::vector<uint8_t>(70000, 'a'), empty = std::vector<uint8_t>();
  // The third member of each entry picks deflate (true) or stored (false).
  auto zip = ZipFiles::Write({{"maps/a.bsp", stored, false}, {"maps/b.bsp", deflated, true}, {"empty", empty, true}});
  std::string error;
  auto archive = OpenZip(zip, error);
  ASSERT_TRUE(archive) << error;
  // Names come back in the order the entries were written, not sorted.
  EXPECT_EQ(archive->EntryNames(), (std::vector<std::string>{"maps/a.bsp", "maps/b.bsp", "empty"}));
  // Each entry's bytes must match exactly, including the empty one, which must read as a zero-size
  // block rather than fail.
  for (const auto& [name, data] : {std::pair{"maps/a.bsp", stored}, {"maps/b.bsp", deflated}, {"empty", empty}}) {
    auto block = archive->ReadEntry(name, 1 << 20, error);
    ASSERT_TRUE(block) << name << ": " << error;
    EXPECT_EQ(std::vector<uint8_t>(block->Data(), block->Data() + block->Size()), data) << name;
  }
  // A missing name is a failed read with its own message, not an exception.
  EXPECT_FALSE(archive->ReadEntry("maps/c.bsp", 1 << 20, error));
  EXPECT_EQ(error, "no entry maps/c.bsp");
}

TEST(ZipArchive, RefusesBadArchivesWithTheProblem) {
  auto level = Bytes(20000, 3);
  auto stored = ZipFiles::Write({{"maps/a.bsp", level, false}});
  auto deflated = ZipFiles::Write({{"maps/a.bsp", level, true}});
  // A mebibyte of zeros deflates to very little, so its size claim can be pushed far past what its
  // compressed bytes hold.
  auto zeros = ZipFiles::Write({{"maps/a.bsp", std::vector<uint8_t>(1 << 20, 0), true}});
  // Takes the archive by value, so each case patches its own copy and the originals stay intact.
  auto with = [](std::vector<uint8_t> zip, ZipFiles::Field field, uint32_t value) {
    ZipFiles::SetField(zip, field, value);
    return zip;
  };
  // The central directory sits at the end of a zip, so trimming 30 bytes damages it while the
  // entry data stays whole.
  auto cut = [](std::vector<uint8_t> zip, size_t bytes) {
    zip.resize(zip.size() - bytes);
    return zip;
  };
  // The first byte of the first entry's data made a deflate block of the reserved type.
  auto damaged = [](std::vector<uint8_t> zip) {
    // A zip local header is 30 fixed bytes followed by the name and the extra field, whose
    // little-endian lengths are at offsets 26 and 28. Their sum is where the first entry's data
    // starts.
    zip[30 + (zip[26] | zip[27] << 8) + (zip[28] | zip[29] << 8)] = 0xFF;
    return zip;
  };
  // Errors are compared by prefix, so a case can leave off a tail that depends on the encoder,
  // such as the compressed size.
  const struct {
    const char* name;
    std::vector<uint8_t> zip;
    int64_t max_size;
    std::string error;
  } cases[] = {
      {"not a zip", std::vector<uint8_t>(100, 'x'), 1 << 20, "not a zip archive"},
      {"central directory cut short", cut(deflated, 30), 1 << 20, "not a zip archive, or its central directory is damaged"},
      {"encrypted", with(deflated, ZipFiles::FLAGS, 1), 1 << 20, "entry maps/a.bsp is encrypted"},
      {"stored CRC mismatch", with(stored, ZipFiles::CRC, 0x12345678), 1 << 20, "entry maps/a.bsp: CRC error"},
      {"deflated CRC mismatch", with(deflated, ZipFiles::CRC, 0x12345678), 1 << 20, "entry maps/a.bsp: CRC error"},
      {"damaged compressed data", damaged(deflated), 1 << 20, "entry maps/a.bsp: damaged compressed data"},
      {"above the limit", deflated, 19999, "entry maps/a.bsp is 20000 bytes, more than the limit of 19999"},
      // A bomb claims a small size and inflates further: reading stops one byte past the claim.
      {"inflates to more", with(zeros, ZipFiles::UNCOMPRESSED_SIZE, 4096), 1 << 20,
       "entry maps/a.bsp: inflates to more than the 4096 bytes the archive gives"},
      {"inflates to less", with(deflated, ZipFiles::UNCOMPRESSED_SIZE, 20001), 1 << 20,
       "entry maps/a.bsp: inflates to 20000 bytes, not the 20001 the archive gives"},
      // More than its compressed bytes can give is refused before anything is allocated.
      {"more than deflate can give", with(zeros, ZipFiles::UNCOMPRESSED_SIZE, 200u << 20), 256 << 20,
       "entry maps/a.bsp claims 209715200 bytes from"},
      {"stored size other than its bytes", with(stored, ZipFiles::UNCOMPRESSED_SIZE, 20001), 1 << 20,
       "entry maps/a.bsp claims 20001 bytes from 20000 compressed bytes"},
      {"other compression method", with(deflated, ZipFiles::METHOD, 12), 1 << 20,
       "entry maps/a.bsp uses compression method 12; only stored and deflated entries are read"},
  };
  // ReadError runs again only to show the actual message when a prefix fails to match.
  for (const auto& c : cases) EXPECT_TRUE(ReadError(c.zip, c.max_size).starts_with(c.error)) << c.name << ": " << ReadError(c.zip, c.max_size);
}

// A game folder's archives are opened without the consistency check, so the sizes their
// directories claim meet nothing but the reader: a claim beyond the archive's own bytes is
// refused before anything is allocated for it (the first two asked for 4 GB and 2^62 bytes).
TEST(ZipArchive, RefusesSizesBeyondTheArchiveBeforeAllocating) {
  // 50 bytes keep the deflated entry far smaller than any of the sizes claimed below.
  const auto data = Bytes(50, 5);
  auto small = ZipFiles::Write({{"maps/a.bsp", data, true}});
  // 0xFFFFFFF0 is 4294967280, the figure the second case expects in its message.
  ZipFiles::SetField(small, ZipFiles::COMPRESSED_SIZE, 0xFFFFFFF0u);
  // The CRC covers the uncompressed bytes, so the stored copy's CRC also fits the deflated zip64
  // entries and leaves the size as the only thing wrong.
  const uint32_t crc = ZipFiles::GetField(ZipFiles::Write({{"maps/a.bsp", data, false}}), ZipFiles::CRC);
  auto zip64 = [&](bool deflated, uint64_t size, uint64_t compressed_size) {
    return ZipFiles::WriteZip64("maps/a.bsp", data, deflated, crc, size, compressed_size);
  };
  const uint64_t huge = uint64_t{1} << 62;
  // The archive's own size appears in the expected message, so it is measured from the archive
  // that case builds.
  const std::string zip64_size = std::to_string(zip64(true, 50, huge).size());
  const struct {
    const char* name;
    std::vector<uint8_t> zip;
    std::string error;
  } cases[] = {
      {"true zip64 sizes", zip64(false, 50, 50), "read"},
      {"4 GB of compressed bytes", small,
       "entry maps/a.bsp claims 4294967280 compressed bytes, more than the archive's " + std::to_string(small.size())},
      // 2^62 x 1032 overflows to 0: the entry's 50 bytes passed for what 2^62 bytes could hold.
      {"2^62 compressed bytes", zip64(true, 50, huge),
       "entry maps/a.bsp claims 4611686018427387904 compressed bytes, more than the archive's " + zip64_size},
      {"2^62 bytes", zip64(false, huge, huge), "entry maps/a.bsp is 4611686018427387904 bytes, more than the limit"},
  };
  for (const auto& c : cases) {
    // EACH_ENTRY skips the opening check, leaving ReadEntry alone to catch the claimed sizes.
    const std::string error = ReadError(c.zip, 1 << 20, ZipArchive::Checks::EACH_ENTRY);
    EXPECT_TRUE(error.starts_with(c.error)) << c.name << ": " << error;
  }
}

TEST(ZipArchive, RefusesEntryNamesThatLeaveTheFolder) {
  // These cover a leading "..", a ".." climbing out of a folder, an absolute path, backslash
  // separators and a drive prefix.
  for (const char* name : {"../maps/a.bsp", "maps/../../a.bsp", "/maps/a.bsp", "maps\\..\\..\\a.bsp", "C:maps/a.bsp"}) {
    EXPECT_FALSE(ZipArchive::SafeEntryName(name)) << name;
    std::string error;
    // One unsafe name makes the whole open fail, even though a valid entry comes first.
    EXPECT_FALSE(OpenZip(ZipFiles::Write({{"maps/ok.bsp", {1}}, {name, {1, 2}}}), error)) << name;
    EXPECT_EQ(error, std::string("entry ") + name + " has an unsafe name (a \"..\" step or an absolute path)");
  }
  // ".." inside a name part is accepted; only a whole ".." step is refused.
  for (const char* name : {"maps/a.bsp", "maps/..a.bsp", "a..b/c"}) EXPECT_TRUE(ZipArchive::SafeEntryName(name)) << name;

  std::string error;
  auto archive = OpenZip(ZipFiles::Write({{"maps/a.bsp", {1}}}), error);
  ASSERT_TRUE(archive);
  // ReadEntry checks the requested name itself too, so an unsafe name is refused even on an
  // archive that opened.
  EXPECT_FALSE(archive->ReadEntry("../maps/a.bsp", 100, error));
  EXPECT_EQ(error, "entry ../maps/a.bsp has an unsafe name (a \"..\" step or an absolute path)");
}
