#include "config/conf_ini.h"

#include <gtest/gtest.h>

namespace korvenix {
namespace {

TEST(ApplyConfIni, SettingLines) {
  struct Case {
    const char* name;
    const char* text;
    const char* imagePath;
    bool shown;
  };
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
      {"a tab in the value stays", "SCREENSHOT = YES\t", "/opt/korvenix/", false},
      {"LF line ends and a last line without end", "IMAGE_PATH=/a/\nSCREENSHOT=no", "/a/", false},
      {"unknown keys are ignored", "COLOUR=RED\r\nIMAGE_PATH=/b/", "/b/", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfSettings settings{"/opt/korvenix/", true};
    ApplyConfIni(c.text, settings);
    EXPECT_EQ(settings.imagePath, c.imagePath);
    EXPECT_EQ(settings.screenshotButtonShown, c.shown);
  }
}

TEST(ReadConfIni, AMissingFileKeepsTheDefaults) {
  ConfSettings settings{"/opt/korvenix/", true};
  ReadConfIni("/nonexistent/folder/conf.ini", settings);
  EXPECT_EQ(settings.imagePath, "/opt/korvenix/");
  EXPECT_TRUE(settings.screenshotButtonShown);
}

}  // namespace
}  // namespace korvenix
