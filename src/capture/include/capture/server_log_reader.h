#pragma once
// Ground-station server logs: one received frame per line, LF or CR LF line ends.
//
//   characters 1..19   reception time        character 20   separator (not examined)
//   characters 21..    the AX.25 frame as upper-case hex pairs, KISS escapes still in place
//
// A line is decoded when its unescaped hex text begins with the satellites' fixed header
// (destination D7IZE SSID 0, source D7IZE last address, UI control). Text after the last line
// feed is not read. Only the first 511 bytes of a frame reach the frame buffer (positions 2 to
// 512), so of a longer line only the characters that can yield them are kept.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture/line_splitter.h"
#include "capture/load_result.h"
#include "io/file_reader.h"

namespace korvenix {

// The byte of two hex characters (either case). A second character that is no hex digit leaves
// the first one's value ("A?" is 10); a first one that is none gives 0.
std::uint8_t HexPairValue(char high, char low);

// The log keeps the KISS escapes as hex pairs: "DBDC" stands for C0 and "DBDD" for DB. The scan
// goes pair by pair, so an escape is only seen on a byte boundary, and only in upper case; an odd
// last character stays.
void UnescapeHexPairs(std::string_view hex, std::string& out);

// The bytes of unescaped hex text, two characters each as HexPairValue reads them, at most
// maxOctets of them.
void HexPairsToOctets(std::string_view hex, std::size_t maxOctets, std::vector<std::uint8_t>& out);

// The 30-character header text the satellites' frames start with, built from the callsign.
std::string SatelliteHeaderHex();

// Reads a log fed to it in pieces of any size. The dump is not touched here: a log load replaces
// the dump, and the caller empties it first.
class ServerLogReader {
 public:
  explicit ServerLogReader(DecodeTarget target);

  void Feed(std::span<const std::uint8_t> bytes);
  // The end of the log: text after the last line feed is dropped.
  void Finish();

  const LoadResult& Result() const { return result_; }

 private:
  void ProcessLine(std::string_view line);
  void StoreFrame();

  DecodeTarget target_;
  LoadResult result_;
  const std::string header_;
  LineSplitter lines_;
  std::string unescaped_;
  std::vector<std::uint8_t> octets_;
};

LoadResult ReadServerLogText(DecodeTarget target, std::string_view text);

// The file at path, streamed; a file that cannot be read yields readable == false and the reason.
LoadResult ReadServerLogFile(DecodeTarget target, const std::string& path,
                             const InputOptions& options = {});

}  // namespace korvenix
