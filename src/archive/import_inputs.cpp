/*
 * Imports a list of inputs into an archive within one write transaction, all through one
 * ArchiveImport. A regular file is hashed first and skipped when a source with that content hash
 * exists; otherwise it is read in chunks through a server-log or capture reader whose copies go to
 * the import under a new source. A read failure in any input rolls back the whole transaction and
 * returns what was gathered so far with the failure; otherwise Finish decodes and the transaction
 * is committed.
 */
#include "archive/import_inputs.h"

#include <filesystem>

#include "archive/sha256.h"
#include "capture/frame_copies.h"

namespace korvenix {
namespace {

bool IsStandardInput(const std::string& path, const InputOptions& options) {
  return options.dashMeansStandardInput && path == "-";
}

// The content's hash of a regular file; none for standard input, devices and pipes, which cannot
// be read twice.
std::optional<std::string> ContentHash(const std::string& path, const InputOptions& options,
                                       ReadOutcome& outcome) {
  std::error_code error;
  // The error_code overload keeps a missing path from throwing here; such a path gets no hash and
  // fails on the later read.
  if (IsStandardInput(path, options) || !std::filesystem::is_regular_file(path, error)) {
    return std::nullopt;
  }
  Sha256 hash;
  // A regular file is thus read twice: once for the hash, once for its frames.
  outcome = ReadFileInChunks(path, options, [&hash](auto chunk) { hash.Add(chunk); });
  if (!outcome.ok) return std::nullopt;
  return hash.HexDigest();
}

class InputImport {
 public:
  InputImport(ArchiveStorage& storage, const ArchiveImportRequest& request)
      : storage_(storage), request_(request), import_(storage) {}

  // False when the input could not be read; outcome says why.
  bool Read(const std::string& path) {
    ReadOutcome read;
    const std::optional<std::string> hash = ContentHash(path, request_.input, read);
    if (!read.ok) return Failed(path, read);
    if (hash) {
      if (auto earlier = storage_.SourceWithHash(*hash)) {
        // Same content as an earlier source: noted and skipped, and true lets the remaining inputs
        // go on.
        outcome_.alreadyImported.push_back({path, std::move(*earlier)});
        return true;
      }
    }
    SourceInfo source;
    source.station = request_.station;
    source.kind = request_.serverLog ? "server log" : "capture";
    source.path = IsStandardInput(path, request_.input) ? std::string(kStandardInputName) : path;
    // Without a hash, the source gets an empty sha256 and EndSource gets no size.
    source.sha256 = hash.value_or("");
    source.importedAt = request_.importedAt;
    import_.BeginSource(source);
    std::int64_t size = 0;
    const FrameCopyHandler take = [this](const FrameCopy& copy) {
      import_.Add(ReceivedCopy{copy.frame, copy.timeText, static_cast<std::int64_t>(copy.place)});
    };
    KissCopyReader kiss(timeText_, take);
    LogCopyReader log(take);
    // Both readers exist, but only the one the request names is fed and finished.
    read = ReadFileInChunks(path, request_.input, [&](auto chunk) {
      size += static_cast<std::int64_t>(chunk.size());
      if (request_.serverLog) {
        log.Feed(chunk);
      } else {
        kiss.Feed(chunk);
      }
    });
    if (!read.ok) return Failed(path, read);
    request_.serverLog ? log.Finish() : kiss.Finish();
    const CopyTallies& tallies = request_.serverLog ? log.Tallies() : kiss.Tallies();
    outcome_.framesRead += static_cast<std::int64_t>(tallies.framesRead);
    outcome_.tooLong += static_cast<std::int64_t>(tallies.tooLong);
    import_.EndSource(hash ? std::optional(size) : std::nullopt);
    return true;
  }

  ArchiveImportOutcome Finish() {
    import_.Finish();
    outcome_.tally = import_.Tally();
    // Moves the outcome out, so Finish and Failure give it only once.
    return std::move(outcome_);
  }

  ArchiveImportOutcome Failure() { return std::move(outcome_); }

 private:
  bool Failed(const std::string& path, const ReadOutcome& read) {
    outcome_.interrupted = read.interrupted;
    outcome_.failedInput = path;
    outcome_.failure = read.error;
    return false;
  }

  ArchiveStorage& storage_;
  // Held by reference: the request must outlive this object.
  const ArchiveImportRequest& request_;
  ArchiveImport import_;
  std::string timeText_;  // a capture's time stamps carry on into the next capture
  ArchiveImportOutcome outcome_;
};

}  // namespace

ArchiveImportOutcome ImportInputs(ArchiveStorage& storage, const ArchiveImportRequest& request) {
  // One transaction for all inputs: a failure in a late input also undoes the earlier ones.
  storage.BeginWrite();
  InputImport import(storage, request);
  for (const std::string& path : request.inputs) {
    if (!import.Read(path)) {
      storage.Rollback();
      return import.Failure();
    }
  }
  ArchiveImportOutcome outcome = import.Finish();
  storage.Commit();
  return outcome;
}

}  // namespace korvenix
