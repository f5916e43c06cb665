#include "window_logic/file_selection.h"

#include <gtest/gtest.h>

#include "window_logic/window_command_line.h"

namespace korvenix {
namespace {

using Paths = std::vector<std::string>;
using Action = WindowCommandLine::Action;

TEST(SelectionOf, CapturesSortedOneLogAsServerLog) {
  struct Case {
    const char* name;
    Paths paths;
    bool force;
    FileSelection expected;
  };
  const Case kCases[] = {
      {"captures in sorted order",
       {"/c/b.kss", "/c/a.kss", "/c/B.kss"},
       false,
       {{"/c/B.kss", "/c/a.kss", "/c/b.kss"}, false}},
      {"one log", {"/c/pass.LOG"}, false, {{"/c/pass.LOG"}, true}},
      {"a log among captures is read as a capture",
       {"/c/x.log", "/c/a.kss"},
       false,
       {{"/c/a.kss", "/c/x.log"}, false}},
      {"forced server log", {"/c/pass.txt"}, true, {{"/c/pass.txt"}, true}},
      {"name without dot", {"/c/capture"}, false, {{"/c/capture"}, false}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SelectionOf(c.paths, c.force), c.expected);
  }
}

TEST(WithRecent, NewestFirstNoTwinsAtMostEight) {
  std::vector<FileSelection> recent;
  for (int i = 0; i < 10; ++i) recent = WithRecent(recent, {{"/c/" + std::to_string(i)}, false});
  ASSERT_EQ(recent.size(), kRecentSelectionCount);
  EXPECT_EQ(recent.front().paths, Paths{"/c/9"});
  EXPECT_EQ(recent.back().paths, Paths{"/c/2"});
  recent = WithRecent(recent, {{"/c/5"}, false});
  EXPECT_EQ(recent.front().paths, Paths{"/c/5"});
  EXPECT_EQ(recent.size(), kRecentSelectionCount);
  recent = WithRecent(recent, {{"/c/5"}, true});  // the same path as a log is another entry
  EXPECT_EQ(recent[1], (FileSelection{{"/c/5"}, false}));
}

TEST(RecentMenuText, NamesTheFirstFileAndCountsTheOthers) {
  EXPECT_EQ(RecentMenuText({{"/c/a.kss"}, false}), "/c/a.kss");
  EXPECT_EQ(RecentMenuText({{"/c/a.kss", "/c/b.kss", "/c/c.kss"}, false}), "/c/a.kss (+2 more)");
  EXPECT_EQ(RecentMenuText({{"/c/p.log"}, true}), "/c/p.log (server log)");
  EXPECT_EQ(RecentMenuText(ArchiveSelection("/c/station.kvxa")), "/c/station.kvxa (archive)");
}

TEST(ArchiveSelection, KeepsNoPasswordAndIsAnEntryOfItsOwn) {
  const FileSelection server = ArchiveSelection("postgresql://kim:s3cret@db.example/korvenix");
  EXPECT_EQ(server, (FileSelection{{"postgresql://kim@db.example/korvenix"}, false, true}));
  std::vector<FileSelection> recent = WithRecent({}, {{"/c/a.sqlite"}, false});
  recent = WithRecent(recent, ArchiveSelection("/c/a.sqlite"));
  EXPECT_EQ(recent.size(), 2u);  // the same file as a capture and as an archive
}

TEST(WindowCommandLine, Arguments) {
  struct Case {
    const char* name;
    Paths arguments;
    Action action;
    FileSelection files;
  };
  const Case kCases[] = {
      {"nothing", {}, Action::kRun, {}},
      {"captures", {"b.kss", "a.kss"}, Action::kRun, {{"a.kss", "b.kss"}, false}},
      {"one log", {"x.log"}, Action::kRun, {{"x.log"}, true}},
      {"forced log", {"--serverlog", "x.txt"}, Action::kRun, {{"x.txt"}, true}},
      {"file after --", {"--", "--help"}, Action::kRun, {{"--help"}, false}},
      {"help", {"a.kss", "--help"}, Action::kHelp, {}},
      {"version", {"--version"}, Action::kVersion, {}},
      {"unknown option", {"--fast"}, Action::kUsageError, {}},
      {"serverlog without file", {"--serverlog"}, Action::kUsageError, {}},
      {"serverlog with two files", {"--serverlog", "x.log", "y.log"}, Action::kUsageError, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const WindowCommandLine line = ParseWindowCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.error.empty(), c.action != Action::kUsageError);
  }
  EXPECT_EQ(WindowVersionText("0.4.0"), "korvenix 0.4.0\n");
}

}  // namespace
}  // namespace korvenix
