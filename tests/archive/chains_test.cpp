#include "archive/chains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace korvenix {
namespace {

// A group as the test writes it: survivor (0: new), absorbed ids, copy indexes, t, seq, lastT.
struct Group {
  std::int64_t survivor;
  std::vector<std::int64_t> absorbed;
  std::vector<std::size_t> copies;
  std::int64_t t;
  std::int64_t seq;
  std::int64_t lastT;

  friend bool operator==(const Group&, const Group&) = default;
};

std::vector<Group> Groups(std::span<const ChainRecord> records, std::span<const ChainCopy> copies) {
  std::vector<Group> groups;
  for (ChainGroup& group : ChainCopies(records, copies)) {
    std::sort(group.copies.begin(), group.copies.end());
    groups.push_back({group.survivor.value_or(0), group.absorbed, group.copies, group.t, group.seq,
                      group.lastT});
  }
  std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.t < b.t; });
  return groups;
}

struct ChainCase {
  const char* name;
  std::vector<ChainRecord> records;
  std::vector<ChainCopy> copies;
  std::vector<Group> expected;
};

TEST(ChainCopies, GroupsCopiesWithinThirtySecondsOfEachOther) {
  const ChainCase cases[] = {
      {"one copy, no record: a new record", {}, {{100, 7, 0}}, {{0, {}, {0}, 100, 7, 100}}},
      {"three stations a few seconds apart: one record",
       {},
       {{100, 5, 0}, {103, 9, 1}, {98, 2, 2}},
       {{0, {}, {0, 1, 2}, 98, 2, 103}}},
      {"a chain longer than the window, each step within it",
       {},
       {{0, 1, 0}, {25, 1, 1}, {50, 1, 2}, {80, 1, 3}},
       {{0, {}, {0, 1, 2, 3}, 0, 1, 80}}},
      {"a gap of 31 s: two records",
       {},
       {{0, 1, 0}, {31, 2, 1}},
       {{0, {}, {0}, 0, 1, 0}, {0, {}, {1}, 31, 2, 31}}},
      {"exactly 30 s: one record", {}, {{0, 1, 0}, {30, 2, 1}}, {{0, {}, {0, 1}, 0, 1, 30}}},
      {"sent again hours later: a record of its own",
       {{4, 1000, 3, 1010}},
       {{1000 + 3 * 3600, 8, 0}},
       {{0, {}, {0}, 1000 + 3 * 3600, 8, 1000 + 3 * 3600}}},
      {"a later copy joins the record",
       {{4, 1000, 3, 1010}},
       {{1030, 8, 0}},
       {{4, {}, {0}, 1000, 3, 1030}}},
      {"an earlier copy moves the record's time",
       {{4, 1000, 3, 1010}},
       {{990, 8, 0}},
       {{4, {}, {0}, 990, 8, 1010}}},
      {"same second, smaller place: the place moves",
       {{4, 1000, 3, 1010}},
       {{1000, 1, 0}},
       {{4, {}, {0}, 1000, 1, 1010}}},
      {"a copy bridging two records merges them into the earlier",
       {{4, 1000, 3, 1010}, {9, 1060, 2, 1070}},
       {{1035, 5, 0}},
       {{4, {9}, {0}, 1000, 3, 1070}}},
      {"records no copy reaches are left out",
       {{4, 1000, 3, 1010}, {9, 5000, 2, 5000}},
       {{5020, 5, 0}},
       {{9, {}, {0}, 5000, 2, 5020}}},
  };
  for (const ChainCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Groups(row.records, row.copies), row.expected);
  }
}

// The records depend on the set of copies alone: adding them in any order, one import after
// another, ends with the same records.
TEST(ChainCopies, EveryOrderOfImportsGivesTheSameRecords) {
  const std::vector<ChainCopy> copies = {{0, 4, 0},   {28, 1, 1},  {57, 2, 2},
                                         {120, 3, 3}, {149, 9, 4}, {500, 5, 5}};
  std::vector<std::size_t> order(copies.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<std::vector<std::int64_t>> first;
  do {
    // One copy per import, records kept between them as an archive keeps them.
    std::vector<ChainRecord> records;
    std::int64_t nextId = 1;
    for (const std::size_t i : order) {
      const ChainCopy copy[] = {copies[i]};
      for (const ChainGroup& group : ChainCopies(records, copy)) {
        std::erase_if(records, [&](const ChainRecord& r) {
          return std::find(group.absorbed.begin(), group.absorbed.end(), r.id) !=
                     group.absorbed.end() ||
                 (group.survivor && r.id == *group.survivor);
        });
        records.push_back({group.survivor.value_or(nextId++), group.t, group.seq, group.lastT});
      }
    }
    std::vector<std::vector<std::int64_t>> spans;
    for (const ChainRecord& record : records) spans.push_back({record.t, record.seq, record.lastT});
    std::sort(spans.begin(), spans.end());
    if (first.empty()) first = spans;
    ASSERT_EQ(spans, first);
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(first,
            (std::vector<std::vector<std::int64_t>>{{0, 4, 57}, {120, 3, 149}, {500, 5, 500}}));
}

}  // namespace
}  // namespace korvenix
