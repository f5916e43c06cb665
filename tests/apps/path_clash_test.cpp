/*
 * Checks FindPathClash against a table of option sets built in a temporary folder. Each case names
 * four output paths and a list of inputs, and expects either no clash or a message that begins
 * with a given text. The folder holds a subfolder for dot-dot paths, a link to out.csv and a link
 * to /dev/null. That lets the cases cover different spellings of one file, and device paths that
 * outputs may share but an output and an input may not. Each case runs under its own trace name.
 */
#include "path_clash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace korvenix {
namespace {

TEST(PathClashTest, OutputsMustBeDistinctFilesAndNoInput) {
  testing::TempFolder folder;
  // at(name) must spell the same paths as folder.File(name); otherwise the link cases below would
  // not meet the links created here.
  const std::string base = folder.File("");
  std::filesystem::create_directory(folder.File("sub"));
  // link.csv points at out.csv, so the case with both as outputs names one file by two spellings.
  std::filesystem::create_symlink(folder.File("out.csv"), folder.File("link.csv"));
  // null points at /dev/null, so two outputs can reach the same device by different paths.
  std::filesystem::create_symlink("/dev/null", folder.File("null"));
  const auto at = [&](const char* name) { return base + name; };
  // Outputs csv, tlm, dump, records ("" for none), then the inputs.
  const auto options = [](std::string csv, std::string tlm, std::string dump, std::string records,
                          std::vector<std::string> inputs) {
    DecodeOptions o;
    o.csvPath = std::move(csv);
    o.tlmPath = std::move(tlm);
    o.dumpPath = std::move(dump);
    o.recordsPath = std::move(records);
    o.inputs = std::move(inputs);
    return o;
  };
  struct Case {
    const char* name;
    DecodeOptions options;
    const char* clash;  // nullptr: none
  };
  // Expected clash texts are prefixes: the two input cases give only "--csv ", the start of a
  // message that goes on to name the input.
  const Case cases[] = {
      {"distinct outputs", options(at("a.csv"), at("a.tlm"), "", "", {at("in")}), nullptr},
      {"the same path twice", options(at("a"), "", at("a"), "", {at("in")}),
       "--csv and --dump name the same file "},
      {"dot and dot-dot", options(at("a"), "", "", at("sub/../a"), {at("in")}),
       "--csv and --records name the same file "},
      {"a link to another output", options(at("out.csv"), at("link.csv"), "", "", {at("in")}),
       "--csv and --tlm name the same file "},
      {"an output over an input", options(at("in"), "", "", "", {at("other"), at("sub/../in")}),
       "--csv "},
      {"standard output once", options("-", at("t"), "", "", {"-"}), nullptr},
      {"standard output twice", options("-", "", "-", "", {at("in")}),
       "--csv and --dump both name standard output (\"-\"); only one output may"},
      {"a device for two outputs", options("/dev/null", "", at("null"), "/dev/null", {at("in")}),
       nullptr},
      {"a device as output and input", options("/dev/null", "", "", "", {"/dev/null"}), "--csv "},
  };
  // Each case's trace name is attached to its failures, so a failing row is named in the output.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto clash = FindPathClash(c.options);
    if (c.clash == nullptr) {
      EXPECT_FALSE(clash.has_value()) << *clash;
    } else {
      // ASSERT leaves the whole test when a clash is missing, so the dereference below is reached
      // only with a value.
      ASSERT_TRUE(clash.has_value());
      EXPECT_TRUE(clash->starts_with(c.clash)) << *clash;
    }
  }
}

}  // namespace
}  // namespace korvenix
