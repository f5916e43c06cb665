/*
 * Checks SharedLibrary against the C library: a loaded handle's Symbol gives callable functions or
 * null for absent names, and a failed Load returns null with the library's name in its error.
 */
#include "io/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace korvenix {
namespace {

TEST(SharedLibraryTest, GivesTheFunctionsOfALoadedLibraryAndNullForUnknownNames) {
  std::string error;
  const auto library = SharedLibrary::Load("libc.so.6", error);
  ASSERT_NE(library, nullptr) << error;
  // Symbol returns an untyped address, so it is cast to strlen's own pointer type before the call.
  const auto length = reinterpret_cast<decltype(&std::strlen)>(library->Symbol("strlen"));
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("seven!!"), 7u);
  EXPECT_EQ(library->Symbol("korvenix_no_such_function"), nullptr);
}

TEST(SharedLibraryTest, AMissingLibraryIsNamedInTheError) {
  std::string error;
  EXPECT_EQ(SharedLibrary::Load("libkorvenix-no-such.so.1", error), nullptr);
  EXPECT_NE(error.find("libkorvenix-no-such.so.1"), std::string::npos) << error;
}

}  // namespace
}  // namespace korvenix
