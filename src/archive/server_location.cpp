#include "archive/server_location.h"

#include <cctype>

namespace korvenix {
namespace {

// hasUserinfo tells an empty user part ("@h/db") from none, so WithoutPassword can keep the '@'.
struct UriParts {
  std::string_view scheme;    // "postgresql://"
  std::string_view userinfo;  // before '@'; empty when none
  std::string_view hostAndPath;
  std::string_view query;  // after '?'; empty when none
  bool hasUserinfo = false;
  bool hasQuery = false;
};

UriParts Split(std::string_view uri) {
  UriParts parts;
  const std::size_t schemeEnd = uri.find("://");
  // Without "://" the scheme stays empty and the whole text is parsed as user part, host and path.
  const std::size_t authority = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
  parts.scheme = uri.substr(0, authority);
  std::string_view rest = uri.substr(authority);
  // The query is cut off first, so an '@' or '/' inside it does not count below.
  const std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    parts.query = rest.substr(question + 1);
    parts.hasQuery = true;
    rest = rest.substr(0, question);
  }
  // The user part ends at the last '@' before the path.
  const std::size_t slash = rest.find('/');
  // Looking only before the first '/' keeps an '@' in the path out. rfind lets the password hold
  // '@': "u:p@w@h/db" gives user part "u:p@w" and "h/db".
  const std::size_t at = rest.substr(0, slash).rfind('@');
  if (at != std::string_view::npos) {
    parts.userinfo = rest.substr(0, at);
    parts.hasUserinfo = true;
    rest = rest.substr(at + 1);
  }
  parts.hostAndPath = rest;
  return parts;
}

std::vector<std::string_view> Parameters(std::string_view query) {
  std::vector<std::string_view> parameters;
  // An empty query yields no parameters. "a&&b" keeps an empty middle parameter.
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    parameters.push_back(query.substr(0, amp));
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return parameters;
}

std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Two hex digits must follow '%'; "%4" at the end or "%zz" are copied unchanged.
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      decoded += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// libpq percent-decodes a parameter's name as well as its value: "%70assword" is a password.
bool IsPassword(std::string_view parameter) {
  return PercentDecoded(parameter.substr(0, parameter.find('='))) == "password";
}

std::string_view ValueOf(std::string_view parameter) {
  const std::size_t equals = parameter.find('=');
  return equals == std::string_view::npos ? std::string_view() : parameter.substr(equals + 1);
}

}  // namespace

std::string WithoutPassword(std::string_view uri) {
  const UriParts parts = Split(uri);
  std::string name(parts.scheme);
  if (parts.hasUserinfo) {
    // Keeps only the user name before ':': "u:pw@h" becomes "u@h".
    name += parts.userinfo.substr(0, parts.userinfo.find(':'));
    name += '@';
  }
  name += parts.hostAndPath;
  std::string query;
  for (const std::string_view parameter : Parameters(parts.query)) {
    if (IsPassword(parameter)) continue;
    if (!query.empty()) query += '&';
    query += parameter;
  }
  // If every parameter was a password, the '?' goes too.
  if (!query.empty()) name += "?" + query;
  return name;
}

std::vector<std::string> PasswordsIn(std::string_view uri) {
  std::vector<std::string> secrets;
  const auto add = [&secrets](std::string_view secret) {
    // An empty secret is skipped, since Blotted would find it at every position.
    if (secret.empty()) return;
    secrets.emplace_back(secret);
    const std::string decoded = PercentDecoded(secret);
    // Both forms are kept because text may echo either one: "p%40ss" adds "p%40ss" and "p@ss".
    if (decoded != secret) secrets.push_back(decoded);
  };
  const UriParts parts = Split(uri);
  if (const std::size_t colon = parts.userinfo.find(':'); colon != std::string_view::npos) {
    add(parts.userinfo.substr(colon + 1));
  }
  for (const std::string_view parameter : Parameters(parts.query)) {
    if (IsPassword(parameter)) add(ValueOf(parameter));
  }
  return secrets;
}

std::string Blotted(std::string text, const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets) {
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + 3)) {
      text.replace(at, secret.size(), "***");
    }
  }
  return text;
}

}  // namespace korvenix
