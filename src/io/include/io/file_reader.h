#pragma once
// Reading input files as a stream of pieces, so that memory stays the same whatever the size of
// the input, and reading small settings files whole, refusing anything that is not one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace korvenix {

// The size of the pieces an input is read in: large enough that system calls cost nothing
// beside the decoding, small enough to stay in the processor's cache.
inline constexpr std::size_t kReadChunkBytes = std::size_t{64} << 10;

struct ReadOutcome {
  bool ok = true;
  std::string error;         // why not, as the system words it ("No such file or directory", ...)
  bool interrupted = false;  // a stop signal ended the reading (io/stop_signals.h); ok is false
  bool missing = false;      // ReadSmallRegularFile found no file at all: an optional one left out
};

struct InputOptions {
  // Refuse FIFOs, devices and folders with "is not a regular file" before reading a byte: a
  // window must never wait on a pipe that nobody writes.
  bool regularFileOnly = false;
  // "-" names the program's standard input, as command-line tools read a pipe.
  bool dashMeansStandardInput = false;
};

using ChunkHandler = std::function<void(std::span<const std::uint8_t> chunk)>;

// Reads the file at path from its first byte to its last in pieces of at most kReadChunkBytes,
// handing each to onChunk. On failure the pieces read before it have been handed over. A stop
// signal ends the reading, also while it waits for a pipe.
ReadOutcome ReadFileInChunks(const std::string& path, const InputOptions& options,
                             const ChunkHandler& onChunk);

// The same for the program's standard input.
ReadOutcome ReadStandardInputInChunks(const ChunkHandler& onChunk);

// Reads a whole regular file of at most maxBytes into text; anything else (missing, a folder, a
// FIFO, a device, a larger file) leaves text empty and says why.
ReadOutcome ReadSmallRegularFile(const std::string& path, std::size_t maxBytes, std::string& text);

}  // namespace korvenix
