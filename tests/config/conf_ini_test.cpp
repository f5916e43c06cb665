/*
 * Tests how conf.ini text changes ConfSettings and which files ReadConfIni will read. ApplyConfIni
 * returns the keys of refused lines; a key refused on two lines is listed once. Each case starts
 * from the path "/opt/korvenix/" with the screenshot button shown.
 */
#include "config/conf_ini.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace korvenix {
namespace {

// Keys match in any case, and blanks around the key and the value are trimmed. A line splits at
// its first '=', and the last valid line for a key wins. Any SCREENSHOT value but yes, in any
// case, hides the button.
TEST(ApplyConfIni, SettingLines) {
  struct Case {
    const char* name;
    std::string_view text;
    const char* imagePath;
    bool shown;
    // Empty unless a case expects refused keys.
    std::vector<std::string> refused = {};
  };
  // The NUL case ends after 14 characters ("IMAGE_PATH=" is 11, "/a" 2, the NUL 1), so the line
  // has no end and the NUL is its last character. A control character refuses a line only for a
  // known key, and the setting keeps its earlier value.
  const Case cases[] = {
      {"empty file keeps the defaults", "", "/opt/korvenix/", true},
      {"comments and empty lines only", "# IMAGE_PATH=/x/\r\n\r\n#SCREENSHOT=NO\r\n",
       "/opt/korvenix/", true},
      {"key in any case, blanks around, value keeps its case", "image_path = /home/op/Shots/\r\n",
       "/home/op/Shots/", true},
      {"no trailing separator is added", "IMAGE_PATH=/home/op/shots", "/home/op/shots", true},
      {"empty value empties the path", "IMAGE_PATH =   ", "", true},
      {"a value may hold =", "IMAGE_PATH = A=B", "A=B", true},
      {"yes in any case shows the button", "screenshot = yes", "/opt/korvenix/", true},
      {"NO hides it", "SCREENSHOT=NO", "/opt/korvenix/", false},
      {"Y hides it", "SCREENSHOT=Y", "/opt/korvenix/", false},
      {"empty value hides it", "SCREENSHOT=", "/opt/korvenix/", false},
      {"a line without = changes nothing", "SCREENSHOT=NO\nSCREENSHOT\n", "/opt/korvenix/", false},
      {"last line wins", "SCREENSHOT=YES\r\nSCREENSHOT=NO\r\n", "/opt/korvenix/", false},
      {"blank then # is no comment, its key matches nothing", " #SCREENSHOT=NO", "/opt/korvenix/",
       true},
      {"a tab before = spoils the key", "SCREENSHOT\t= NO", "/opt/korvenix/", true},
      {"a tab in the value is refused",
       "SCREENSHOT = NO\t",
       "/opt/korvenix/",
       true,
       {"SCREENSHOT"}},
      {"a NUL in the path is refused",
       std::string_view("IMAGE_PATH=/a\0b/\n", 14),
       "/opt/korvenix/",
       true,
       {"IMAGE_PATH"}},
      {"an escape sequence in the path is refused, a later good line counts",
       "IMAGE_PATH=/x\x1b[2J/\nIMAGE_PATH=/x\x1b/\nIMAGE_PATH=/y/",
       "/y/",
       true,
       {"IMAGE_PATH"}},
      {"control characters in an unknown key's value are no matter", "COLOUR=\x01",
       "/opt/korvenix/", true},
      {"LF line ends and a last line without end", "IMAGE_PATH=/a/\nSCREENSHOT=no", "/a/", false},
      {"unknown keys are ignored", "COLOUR=RED\r\nIMAGE_PATH=/b/", "/b/", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfSettings settings{"/opt/korvenix/", true};
    EXPECT_EQ(ApplyConfIni(c.text, settings), c.refused);
    EXPECT_EQ(settings.imagePath, c.imagePath);
    EXPECT_EQ(settings.screenshotButtonShown, c.shown);
  }
}

// A missing file and a folder give the system's message, and /dev/zero is refused as not a regular
// file. The settings keep their defaults in every case, and ok is true only when error is empty.
TEST(ReadConfIni, OnlyASmallRegularFileIsRead) {
  struct Case {
    const char* name;
    std::string path;
    std::string error;  // empty: read
  };
  const Case cases[] = {
      {"missing file", "/nonexistent/folder/conf.ini", "No such file or directory"},
      {"a device that never ends", "/dev/zero", "is not a regular file"},
      {"a folder", "/", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfSettings settings{"/opt/korvenix/", true};
    const ConfIniOutcome outcome = ReadConfIni(c.path, settings);
    EXPECT_EQ(outcome.read.ok, c.error.empty());
    EXPECT_EQ(outcome.read.error, c.error);
    EXPECT_EQ(settings.imagePath, "/opt/korvenix/");
    EXPECT_TRUE(settings.screenshotButtonShown);
  }
}

}  // namespace
}  // namespace korvenix
