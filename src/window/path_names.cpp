/*
 * Converts between path bytes and QString without losing bytes. Valid UTF-8 becomes its
 * characters. Each byte that starts no valid character becomes one lone surrogate in
 * U+DC80..U+DCFF, and PathBytes turns that surrogate back into the same byte. The file-URL helpers
 * keep raw bytes as well, because they percent-encode the bytes rather than passing them through
 * text.
 */
#include "window/path_names.h"

#include "io/message_text.h"

namespace korvenix {
namespace {

constexpr char16_t kEscapedByteBase = 0xDC00;  // a byte b (0x80..0xFF) is U+DC00 + b

// Encodes one code point as 1 to 4 UTF-8 bytes; for example U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsEscapedByte(char16_t unit) {
  // Only U+DC80..U+DCFF are taken for bytes; U+DC00..U+DC7F are written back as ordinary (lone
  // surrogate) characters.
  return unit >= kEscapedByteBase + 0x80 && unit <= kEscapedByteBase + 0xFF;
}

}  // namespace

QString PathText(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  while (!bytes.empty()) {
    const Utf8Character character = ReadUtf8Character(bytes);
    // Length 0 means this byte starts no valid character. It is kept as U+DC00 + byte, so 0xFF
    // becomes U+DCFF, and decoding goes on at the next byte.
    if (character.length == 0) {
      text += QChar(static_cast<char16_t>(kEscapedByteBase + static_cast<unsigned char>(bytes[0])));
      bytes.remove_prefix(1);
      continue;
    }
    const char32_t c = character.codePoint;
    text += QString::fromUcs4(&c, 1);
    bytes.remove_prefix(character.length);
  }
  return text;
}

std::string PathBytes(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    // A complete surrogate pair is one code point above U+FFFF and becomes four bytes. A high
    // surrogate at the very end of the text falls through to the branches below.
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      AppendUtf8(bytes, QChar::surrogateToUcs4(unit, text[++i].unicode()));
    } else if (IsEscapedByte(unit)) {
      // The escaped byte comes back as itself, for example U+DCFF gives 0xFF.
      bytes += static_cast<char>(unit - kEscapedByteBase);
    } else {
      AppendUtf8(bytes, unit);  // a lone surrogate of other origin stays what it is
    }
  }
  return bytes;
}

QStringList PathTexts(const std::vector<std::string>& paths) {
  QStringList texts;
  for (const std::string& path : paths) texts << PathText(path);
  return texts;
}

std::vector<std::string> PathBytesOf(const QStringList& paths) {
  std::vector<std::string> bytes;
  for (const QString& path : paths) bytes.push_back(PathBytes(path));
  return bytes;
}

std::optional<std::string> LocalPathOfUrl(const QUrl& url) {
  if (!url.isLocalFile()) return std::nullopt;
  // The fully encoded path is percent-decoded as bytes, so %FF in the URL gives the byte 0xFF
  // rather than a replacement character.
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  return path.toStdString();
}

QUrl UrlOfPath(std::string_view bytes) {
  // A relative path goes through PathText. An absolute path is percent-encoded byte by byte,
  // keeping "/", so that any byte survives in the URL.
  if (!bytes.starts_with('/')) return QUrl::fromLocalFile(PathText(bytes));
  const QByteArray encoded =
      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toPercentEncoding("/");
  return QUrl(QStringLiteral("file://") + QString::fromLatin1(encoded), QUrl::StrictMode);
}

std::string FolderOfPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  // "/home/x/b.log" gives "/home/x". "/a" gives "/", not an empty string. A path with no slash
  // gives an empty string.
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

}  // namespace korvenix
