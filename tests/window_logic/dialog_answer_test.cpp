#include "window_logic/dialog_answer.h"

#include <gtest/gtest.h>

namespace korvenix {
namespace {

using namespace std::string_literals;

TEST(SplitDialogAnswer, ASinglePathStaysAsItIs) {
  EXPECT_EQ(SplitDialogAnswer("/data/pass one.kss", '/'),
            (std::vector<std::string>{"/data/pass one.kss"}));
}

TEST(SplitDialogAnswer, FolderAndNamesGiveSortedFullPaths) {
  EXPECT_EQ(SplitDialogAnswer("/data\0c.kss\0a.kss\0b.kss"s, '/'),
            (std::vector<std::string>{"/data/a.kss", "/data/b.kss", "/data/c.kss"}));
  EXPECT_EQ(SplitDialogAnswer("/\0b.kss\0a.kss"s, '/'),
            (std::vector<std::string>{"/a.kss", "/b.kss"}));
  // Byte order: upper case before lower case.
  EXPECT_EQ(SplitDialogAnswer("/d\0b.kss\0C.kss"s, '/'),
            (std::vector<std::string>{"/d/C.kss", "/d/b.kss"}));
}

TEST(JoinDialogAnswer, RoundTripsThroughTheSplit) {
  const std::vector<std::string> chosen{"/data/c.kss", "/data/a.kss"};
  const std::string answer = JoinDialogAnswer(chosen, '/');
  EXPECT_EQ(answer, "/data\0c.kss\0a.kss"s);
  EXPECT_EQ(SplitDialogAnswer(answer, '/'),
            (std::vector<std::string>{"/data/a.kss", "/data/c.kss"}));
  EXPECT_EQ(JoinDialogAnswer({"/data/x.kss"}, '/'), "/data/x.kss");
  EXPECT_EQ(JoinDialogAnswer({"/a.kss", "/b.kss"}, '/'), "/\0a.kss\0b.kss"s);
}

TEST(JoinDialogAnswer, BareNamesRoundTripWithoutAFolder) {
  const std::vector<std::string> chosen{"b.kss", "a.kss"};
  const std::string answer = JoinDialogAnswer(chosen, '/');
  EXPECT_EQ(answer, "\0b.kss\0a.kss"s);
  EXPECT_EQ(SplitDialogAnswer(answer, '/'), (std::vector<std::string>{"a.kss", "b.kss"}));
}

TEST(DialogAnswerFits, CountsTheTerminatingNuls) {
  EXPECT_TRUE(DialogAnswerFits(std::string(2047, 'x')));
  EXPECT_FALSE(DialogAnswerFits(std::string(2048, 'x')));
  std::string several = "/d" + std::string(1, '\0') + std::string(2043, 'n');  // 2046 chars
  EXPECT_TRUE(DialogAnswerFits(several));
  several += 'n';
  EXPECT_FALSE(DialogAnswerFits(several));
}

TEST(SplitDialogFilter, PairsOfDescriptionAndPattern) {
  const auto kiss = SplitDialogFilter(kKissFileFilter);
  ASSERT_EQ(kiss.size(), 3u);
  EXPECT_EQ(kiss[0].description, "Log Files (*.kss)");
  EXPECT_EQ(kiss[0].pattern, "*.kss");
  EXPECT_EQ(kiss[2].pattern, "*.*");
  const auto log = SplitDialogFilter(kServerLogFilter);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].description, "Log Files (Text Files (*.log)");
  EXPECT_EQ(log[0].pattern, "*.log");
}

TEST(WithFilterExtension, ANameWithoutExtensionGetsTheChosenFiltersOne) {
  struct Case {
    const char* path;
    const char* filter;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/chart", "PNG image (*.png)", "/data/chart.png"},
      {"/data/chart", "SVG drawing (*.svg)", "/data/chart.svg"},
      {"/data/view", "CSV file (*.csv)", "/data/view.csv"},
      {"/data/chart.svg", "PNG image (*.png)", "/data/chart.svg"},
      {"/v1.2/chart", "PDF document (*.pdf)", "/v1.2/chart.pdf"},
      {"/data/.hidden", "PNG image (*.png)", "/data/.hidden.png"},
      {"/data/chart", "All Files (*)", "/data/chart"},
      {"/data/chart", "", "/data/chart"},
      {"/data/", "PNG image (*.png)", "/data/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " | " + c.filter);
    EXPECT_EQ(WithFilterExtension(c.path, c.filter), c.expected);
  }
}

}  // namespace
}  // namespace korvenix
