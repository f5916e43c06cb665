#pragma once
// Two upper-case hex digits for every byte value, built at compile time: the readers write a
// dump line of three characters per byte, and a table lookup keeps that loop free of branches
// and temporaries.

#include <array>
#include <cstdint>

namespace korvenix::detail {

using HexPair = std::array<char, 2>;

constexpr std::array<HexPair, 256> MakeHexPairs() {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<HexPair, 256> pairs{};
  for (int value = 0; value < 256; ++value) {
    pairs[static_cast<std::size_t>(value)] = {kDigits[value >> 4], kDigits[value & 0x0F]};
  }
  return pairs;
}

inline constexpr std::array<HexPair, 256> kHexPairs = MakeHexPairs();

inline const HexPair& HexPairOf(std::uint8_t value) {
  return kHexPairs[value];
}

}  // namespace korvenix::detail
