/*
 * Table tests for the path helpers: ExportPath and ChartExportPath name a file beside the input,
 * ScreenshotPath joins an image prefix with the input's file name, and PathAsArgument keeps a path
 * from being read as a command-line option. Each case pairs an input with the exact expected
 * string. The cases pin down which dots count: only those in the last path component, cut at the
 * first dot for exports and at the last dot for screenshots.
 */
#include "export/export_paths.h"

#include <gtest/gtest.h>

namespace korvenix {
namespace {

// The file name is cut at its first dot, the way ExportPath cuts it, and "-" plus the channel name
// plus the extension is added; dots in folder names are ignored, and an empty input leaves only
// the channel name and extension.
TEST(ChartExportPathTest, BesideTheInputNamedAfterItAndTheChannel) {
  struct Case {
    const char* input;
    const char* expected;
  };
  static const Case kCases[] = {
      {"/data/pass.kss", "/data/pass-SA2_V.png"},
      {"/data/cap.part.kss", "/data/cap-SA2_V.png"},
      {"/my.data/capture", "/my.data/capture-SA2_V.png"},
      {"pass.kss", "pass-SA2_V.png"},
      {"", "SA2_V.png"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(ChartExportPath(c.input, "SA2_V", "png"), c.expected);
  }
}

// Only '/' ends a folder: a backslash stays part of the file name, and a name that begins with a
// dot has an empty stem, so "/data/.hidden.kss" gives "/data/.csv".
TEST(ExportPathTest, CutsTheFileNameAtItsFirstDotAndKeepsTheFolder) {
  struct Case {
    const char* input;
    const char* extension;
    const char* expected;
  };
  static const Case kCases[] = {
      {"/data/capture.kss", "csv", "/data/capture.csv"},
      {"/data/capture.kss", "tlm", "/data/capture.tlm"},
      {"/data/cap.part.kss", "csv", "/data/cap.csv"},
      {"/my.data/capture.kss", "csv", "/my.data/capture.csv"},
      {"/my.data/v1.2/orbit.log", "tlm", "/my.data/v1.2/orbit.tlm"},
      {"/data/capture", "csv", "/data/capture.csv"},
      {"/my.data/capture", "tlm", "/my.data/capture.tlm"},
      {"capture.kss", "csv", "capture.csv"},
      {"capture", "csv", "capture.csv"},
      {"./capture.kss", "csv", "./capture.csv"},
      {"../in.put/a b.kss", "csv", "../in.put/a b.csv"},
      {"/data/trailing.", "csv", "/data/trailing.csv"},
      {"/data/.hidden.kss", "csv", "/data/.csv"},
      {"C:\\data\\cap.kss", "csv", "C:\\data\\cap.csv"},  // "\" is part of the name here
      // An input with the export's own extension is named itself: the window refuses that write.
      {"/data/pass.csv", "csv", "/data/pass.csv"},
      {"/data/pass.csv", "tlm", "/data/pass.tlm"},
      {"/data/.csv", "csv", "/data/.csv"},
      {"pass.a.csv", "csv", "pass.csv"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(ExportPath(c.input, c.extension), c.expected);
  }
}

// The prefix is put in front unchanged, with no separator added, and only the last extension of
// the file name is replaced. When the name already ends in .bmp or .png, the new extension is
// added after it instead, so the screenshot and its converted picture cannot land on the input.
TEST(ScreenshotPathTest, PrefixThenInputNameWithItsLastExtensionReplaced) {
  struct Case {
    const char* imagePath;
    const char* input;
    const char* expected;
  };
  static const Case kCases[] = {
      {"/shots/", "/data/capture.kss", "/shots/capture.bmp"},
      {"/shots/", "/data/orbit12.log", "/shots/orbit12.bmp"},
      {"/shots/", "/data/capture.txt", "/shots/capture.bmp"},
      {"/shots/", "/data/CAPTURE.KSS", "/shots/CAPTURE.bmp"},
      {"/shots/", "/data/catalog.kss", "/shots/catalog.bmp"},
      {"/shots/", "/data/cap.part.kss", "/shots/cap.part.bmp"},
      {"/shots/", "/d/x.capture", "/shots/x.bmp"},
      {"/shots/", "/a.b/capture", "/shots/capture.bmp"},
      {"/shots/", "/data/capture", "/shots/capture.bmp"},
      {"/tools/syslog/", "/kss/log.kss", "/tools/syslog/log.bmp"},
      {"/shots", "/data/capture.kss", "/shotscapture.bmp"},  // the prefix is used as it is
      {"", "/data/capture.kss", "capture.bmp"},
      {"/shots/", "capture.kss", "/shots/capture.bmp"},
      {"/shots/", "/program files/a b.kss", "/shots/a b.bmp"},
      // A name that ends in a screenshot format keeps it: neither the bitmap nor the converter's
      // PNG beside it may replace the input.
      {"/data/", "/data/shot.bmp", "/data/shot.bmp.bmp"},
      {"/data/", "/data/shot.png", "/data/shot.png.bmp"},
      {"", ".bmp", ".bmp.bmp"},
      {"/shots/", "/data/shot.bmp.kss", "/shots/shot.bmp.bmp"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.imagePath) + " + " + c.input);
    EXPECT_EQ(ScreenshotPath(c.imagePath, c.input, "bmp"), c.expected);
  }
  // With the png extension the same rules hold: the last extension is swapped, and a .png input
  // keeps its own extension.
  EXPECT_EQ(ScreenshotPath("/shots/", "/data/cap.part.kss", "png"), "/shots/cap.part.png");
  EXPECT_EQ(ScreenshotPath("/data/", "/data/shot.png", "png"), "/data/shot.png.png");
}

// Only a path that starts with '-' gets "./" put in front; a '-' later in the path and an empty
// path are left as they are.
TEST(PathAsArgumentTest, APathNeverReadsAsAnOption) {
  struct Case {
    const char* path;
    const char* argument;
  };
  static const Case kCases[] = {
      {"-shots/pass.bmp", "./-shots/pass.bmp"},
      {"--help.bmp", "./--help.bmp"},
      {"-", "./-"},
      {"shots/-pass.bmp", "shots/-pass.bmp"},
      {"/shots/pass.bmp", "/shots/pass.bmp"},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PathAsArgument(c.path), c.argument);
  }
}

}  // namespace
}  // namespace korvenix
