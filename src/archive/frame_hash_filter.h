#pragma once
// The frame hashes an import has put into an archive that held no record before it, as a bit set
// probed at two places of the hash (a Bloom filter): a frame whose hash it surely lacks is new,
// and needs no look-up in the archive. Two mebibytes; with two million hashes in it, about one
// new frame in twenty is still looked up.

#include <cstdint>
#include <vector>

namespace korvenix {

class FrameHashFilter {
 public:
  void Add(std::int64_t hash) {
    Set(First(hash));
    Set(Second(hash));
  }
  bool MayHold(std::int64_t hash) const { return IsSet(First(hash)) && IsSet(Second(hash)); }

 private:
  static constexpr int kBitsLog2 = 24;
  static constexpr std::uint64_t kMask = (std::uint64_t{1} << kBitsLog2) - 1;

  // A 64-bit XXH3 hash: any of its bits are as good as random.
  static std::uint64_t First(std::int64_t hash) { return static_cast<std::uint64_t>(hash) & kMask; }
  static std::uint64_t Second(std::int64_t hash) {
    return (static_cast<std::uint64_t>(hash) >> 32) & kMask;
  }
  void Set(std::uint64_t bit) { words_[bit >> 6] |= std::uint64_t{1} << (bit & 63); }
  bool IsSet(std::uint64_t bit) const { return (words_[bit >> 6] >> (bit & 63) & 1) != 0; }

  std::vector<std::uint64_t> words_ = std::vector<std::uint64_t>(std::size_t{1} << (kBitsLog2 - 6));
};

}  // namespace korvenix
