#pragma once
// Room for the dump lines of one load, made once before the load: appending line after line to
// a text of ten megabytes otherwise doubles and copies it again and again, and the discarded
// copies raise the peak memory of the load. The growth is bounded from the input's size; only
// address space is taken, so reserving more than the lines need costs no memory.

#include <algorithm>
#include <cstddef>
#include <string>

namespace korvenix::detail {

// Reserves room for growth more characters, at least doubling the capacity when it must grow, so
// that many small loads into one dump still grow it geometrically.
inline void ReserveDumpGrowth(std::string& dump, std::size_t growth) {
  // Beyond this the text grows as it would without the reservation.
  constexpr std::size_t kLargestReservation = std::size_t{64} << 20;
  growth = std::min(growth, kLargestReservation);
  const std::size_t needed = dump.size() + growth;
  if (needed <= dump.capacity()) return;
  dump.reserve(std::max(needed, 2 * dump.capacity()));
}

}  // namespace korvenix::detail
