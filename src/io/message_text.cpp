/*
 * Escapes text for messages one UTF-8 character at a time: ReadUtf8 checks each character against
 * the well-formed byte ranges, IsPrintable decides whether its code point may pass, and
 * AppendEscaped writes each byte of a rejected character, or a lone byte that starts none, as "\x"
 * and two hex digits.
 */
#include "io/message_text.h"

#include <cstddef>
#include <cstdint>

namespace korvenix {
namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// Needs at least one byte, which ReadUtf8Character ensures; only the second byte has bounds that
// depend on the lead, the later ones are always 0x80 to 0xBF.
Utf8Character ReadUtf8(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {1, lead};
  std::size_t length = 0;
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) secondLow = 0xA0;   // no overlong form
    if (lead == 0xED) secondHigh = 0x9F;  // no surrogate
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) secondLow = 0x90;   // no overlong form
    if (lead == 0xF4) secondHigh = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return {};
  }
  // The length check comes before byte(1) is read, so that a character cut off at the end counts
  // as none and nothing is read past it.
  if (text.size() < length || !InRange(byte(1), secondLow, secondHigh)) return {};
  // For "é" (C3 A9), length 2 keeps lead & 0x1F = 0x03; the loop gives 0x03 << 6 | 0x29 = 0xE9.
  char32_t codePoint = lead & (0xFFu >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    if (i > 1 && !InRange(byte(i), 0x80, 0xBF)) return {};
    codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
  }
  return {length, codePoint};
}

bool IsPrintable(char32_t c) {
  const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
  const bool bidiControl = c == 0x061C || c == 0x200E || c == 0x200F ||
                           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
  const bool lineBreak = c == 0x2028 || c == 0x2029;
  return !control && !bidiControl && !lineBreak;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
  }
}

}  // namespace

Utf8Character ReadUtf8Character(std::string_view text) {
  return text.empty() ? Utf8Character{} : ReadUtf8(text);
}

std::string EscapeControlCharacters(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  while (!text.empty()) {
    const Utf8Character character = ReadUtf8Character(text);
    // Only this byte is escaped: scanning resumes at the next one, so a stray byte never hides a
    // valid character behind it.
    if (character.length == 0) {
      AppendEscaped(escaped, text.substr(0, 1));
      text.remove_prefix(1);
      continue;
    }
    const std::string_view bytes = text.substr(0, character.length);
    if (IsPrintable(character.codePoint)) {
      escaped += bytes;
    } else {
      AppendEscaped(escaped, bytes);
    }
    text.remove_prefix(character.length);
  }
  return escaped;
}

}  // namespace korvenix
