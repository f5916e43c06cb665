#include "window_logic/live_archive_texts.h"

#include <gtest/gtest.h>

namespace korvenix {
namespace {

constexpr const char* kLink = "connected to 127.0.0.1:8001: 5 packets";
constexpr const char* kServer = "postgresql://kim:s3cret@db/korvenix";
constexpr const char* kPending = "/rec/korvenix-pending-20240102-030405.sqlite";

RecorderTally Tally(std::int64_t committed, std::int64_t held, std::int64_t spilled,
                    std::string waitingFor = {}) {
  return RecorderTally{committed, held, spilled, spilled > 0 ? kPending : "",
                       std::move(waitingFor)};
}

TEST(IsStationName, PrintableAndNotEmpty) {
  struct Case {
    const char* name;
    std::string_view station;
    bool ok;
  };
  const Case kCases[] = {
      {"the default", kDefaultStation, true},
      {"blanks and UTF-8", "DL0ABC \xC3\xA4 roof", true},
      {"empty", "", false},
      {"an escape", "DL0ABC\x1B[2J", false},
      {"a line break", "DL0ABC\n", false},
      {"delete", "DL0ABC\x7F", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsStationName(c.station), c.ok);
  }
}

TEST(LiveArchiveStatusText, TheTallyAfterTheLink) {
  struct Case {
    const char* name;
    std::optional<RecorderTally> tally;
    std::string text;
  };
  const std::string link = kLink;
  const Case kCases[] = {
      {"no archive", std::nullopt, link},
      {"nothing yet", Tally(0, 3, 0), link + "; archive: 0 frames committed"},
      {"one frame", Tally(1, 0, 0), link + "; archive: 1 frame committed"},
      {"waiting between commits", Tally(42, 12, 0), link + "; archive: 42 frames committed"},
      {"waiting for a busy archive", Tally(42, 12, 0, "the archive is busy"),
       link + "; archive: 42 frames committed, 12 waiting: the archive is busy"},
      {"spilled", Tally(42, 0, 300, "server closed the connection"),
       link + "; archive: 42 frames committed, 300 spilled into " + kPending},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LiveArchiveStatusText(kLink, c.tally, "/data/station.kvxa"), c.text);
  }
  EXPECT_EQ(LiveArchiveStatusText("", Tally(2, 0, 0), "/data/station.kvxa"),
            "archive: 2 frames committed");
}

TEST(ArchiveRecordingEndedText, WhatWentWhere) {
  struct Case {
    const char* name;
    std::optional<RecorderTally> tally;
    std::string text;
  };
  const std::string pending = kPending;
  const Case kCases[] = {
      {"no archive", std::nullopt, ""},
      {"all committed", Tally(42, 0, 0), "; archived 42 frames into postgresql://kim@db/korvenix"},
      {"spilled", Tally(42, 0, 1),
       "; archived 42 frames into postgresql://kim@db/korvenix; spilled 1 frame into " + pending +
           ", to merge with korvenix-decode --archive " + pending +
           " --merge-into postgresql://kim@db/korvenix"},
      {"held", Tally(0, 12, 0, "could not connect"),
       "; archived 0 frames into postgresql://kim@db/korvenix; not archived, 12 frames: could "
       "not connect"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ArchiveRecordingEndedText(c.tally, kServer), c.text);
  }
}

// The archive's reasons may repeat what it was asked for; no text shows the password.
TEST(LiveArchiveTexts, NeverShowThePassword) {
  const RecorderTally tally =
      Tally(1, 2, 3, "cannot connect to postgresql://kim:s3cret@db/korvenix: timeout");
  for (const std::string& text :
       {LiveArchiveStatusText(kLink, tally, kServer), ArchiveRecordingEndedText(tally, kServer)}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_NE(text.find("cannot connect to postgresql://kim:***@db/korvenix: timeout"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace korvenix
