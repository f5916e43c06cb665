#pragma once
// A server's connection URI as messages show it: without the password that its user part or its
// "password" parameter may carry.

#include <string>
#include <string_view>
#include <vector>

namespace korvenix {

std::string WithoutPassword(std::string_view uri);

// The passwords the URI carries, as written and percent-decoded, to be blotted out of any text
// that might repeat them (a message of libpq about a malformed URI).
std::vector<std::string> PasswordsIn(std::string_view uri);

// text with every occurrence of the secrets replaced by "***".
std::string Blotted(std::string text, const std::vector<std::string>& secrets);

}  // namespace korvenix
