// Fuzz target: a damaged archive file. A small archive, with two stations' copies, frames without
// a time and a short frame, is made once per process; each input patches a copy of it, and the
// program then opens the copy and reads every output: the records of both sets, the dump, the
// pass, station and source tables and a history. Whatever the bytes, that either works or ends
// in an ArchiveError that names the file: never a crash, another exception or a sanitizer
// report. What works reads the same a second time.
//
// Input layout: patches, one after the other, each three bytes of offset (big-endian, taken
// modulo the file's size), a length byte, and that many bytes written there.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_import.h"
#include "archive/archive_records.h"
#include "archive/archive_tables.h"
#include "archive/history.h"
#include "archive/sqlite_archive.h"
#include "capture/frame_copies.h"
#include "capture/utc_time.h"
#include "export/csv_builder.h"
#include "export/record_list.h"
#include "fuzz_folder.h"
#include "fuzz_support.h"
#include "tools/sample_generator.h"

namespace korvenix::fuzz_archive_reader {

namespace fs = std::filesystem;
using korvenix::fuzzing::Require;

std::string TimeText(std::int64_t t) {
  return korvenix::FormatCivilTime(korvenix::CivilFromUnixSeconds(t));
}

void AddCopies(korvenix::ArchiveImport& import, const std::vector<korvenix::SamplePacket>& pass,
               std::int64_t offset, int every) {
  for (std::size_t i = 0; i < pass.size(); i += static_cast<std::size_t>(every)) {
    std::vector<std::uint8_t> frame = pass[i].frame;
    if (i % 7 == 3) frame.resize(90);  // a short frame reads what the one before it left
    const std::string time =
        i % 11 == 5 ? std::string("no time") : TimeText(pass[i].receivedAt + offset);
    import.Add({frame, time, static_cast<std::int64_t>(i)});
  }
}

// The archive every input starts from, its bytes after a checkpoint.
std::string BaseArchive(const fs::path& folder) {
  const std::string path = (folder / "base.sqlite").string();
  korvenix::ArchiveOpenOptions options;
  options.write = true;
  {
    auto storage = korvenix::OpenSqliteArchive(path, options);
    korvenix::SampleOptions sample;
    sample.powerPackets = 9;
    sample.telemetryPackets = 3;
    const auto pass = korvenix::MakeSamplePass(sample);
    storage->BeginWrite();
    korvenix::ArchiveImport import(*storage);
    for (const auto& [station, offset, every] :
         {std::tuple{"alpha", 0, 1}, std::tuple{"bravo", 2, 2}}) {
      korvenix::SourceInfo source;
      source.station = station;
      source.kind = "server log";
      source.path = std::string(station) + ".log";
      source.importedAt = "2026-12-13 12:00:00";
      import.BeginSource(source);
      AddCopies(import, pass, offset, every);
      import.EndSource(std::nullopt);
    }
    import.Finish();
    storage->Commit();
  }
  // The last connection has put everything from the write-ahead log into the file itself, so
  // that a patch can reach every table.
  std::error_code ignored;
  fs::remove(path + "-wal", ignored);
  fs::remove(path + "-shm", ignored);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Patched(std::string file, const std::uint8_t* data, std::size_t size) {
  std::size_t i = 0;
  while (i + 4 <= size && !file.empty()) {
    const std::size_t offset =
        (std::size_t{data[i]} << 16 | std::size_t{data[i + 1]} << 8 | data[i + 2]) % file.size();
    const std::size_t length = std::min<std::size_t>(data[i + 3], size - i - 4);
    for (std::size_t k = 0; k < length && offset + k < file.size(); ++k) {
      file[offset + k] = static_cast<char>(data[i + 4 + k]);
    }
    i += 4 + length;
  }
  return file;
}

// Every output of the archive as one text.
KORVENIX_NO_COVERAGE std::string ReadEverything(const std::string& path) {
  korvenix::ArchiveOpenOptions options;
  auto storage = korvenix::OpenSqliteArchive(path, options);
  std::ostringstream out;
  korvenix::ArchiveRecords records(*storage, {});
  korvenix::WriteCsv(out, records, '.');
  korvenix::WriteRecordList(out, records);
  records.WriteDump(out);
  korvenix::WritePassTable(out, *storage, {});
  korvenix::WriteStationTable(out, *storage, {});
  korvenix::WriteSourceList(out, *storage);
  const auto history = korvenix::ReadHistory(*storage, 27, korvenix::SampleStartSeconds(),
                                             korvenix::SampleStartSeconds() + 3600, 64);
  for (const auto& column : history.columns) out << column.count << ' ' << column.min << '\n';
  return out.str();
}

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  static korvenix::fuzzing::ProcessFolder folder("archive-reader");
  static const std::string base = BaseArchive(folder.path());
  const std::string path = (folder.path() / "damaged.sqlite").string();
  { std::ofstream(path, std::ios::binary | std::ios::trunc) << Patched(base, data, size); }
  std::error_code ignored;
  fs::remove(path + "-wal", ignored);
  fs::remove(path + "-shm", ignored);
  std::string first;
  try {
    first = ReadEverything(path);
  } catch (const korvenix::ArchiveError& error) {
    Require(std::string(error.what()).find(path) != std::string::npos,
            "an archive error names the archive");
    return 0;
  }
  Require(ReadEverything(path) == first, "an archive that reads reads the same twice");
  return 0;
}

}  // namespace korvenix::fuzz_archive_reader
