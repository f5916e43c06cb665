#pragma once
// Text fed in pieces of any size, cut into lines at every line feed. Of a long line only its
// first characters are kept, so that memory stays bounded whatever a line holds; text after the
// last line feed is not a line.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvenix {

class LineSplitter {
 public:
  explicit LineSplitter(std::size_t keptCharacters) : kept_(keptCharacters) {}

  // Calls onLine(std::string_view) for every line the piece completes, without its line feed
  // and cut to the kept characters. Every line counts (LinesSeen), kept whole or not.
  template <typename OnLine>
  void Feed(std::span<const std::uint8_t> bytes, OnLine&& onLine);

  // The end of the text: a line without a line feed is dropped.
  void Finish() { line_.clear(); }

  std::uint64_t LinesSeen() const { return lines_; }

 private:
  void Append(std::string_view text) {
    const std::size_t room = kept_ - std::min(kept_, line_.size());
    line_.append(text.substr(0, room));
  }

  std::size_t kept_;
  std::string line_;  // the kept start of a line that the last piece cut off
  std::uint64_t lines_ = 0;
};

template <typename OnLine>
void LineSplitter::Feed(std::span<const std::uint8_t> bytes, OnLine&& onLine) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (;;) {
    const std::size_t lineFeed = text.find('\n');
    if (lineFeed == std::string_view::npos) {
      Append(text);
      return;
    }
    ++lines_;
    if (line_.empty()) {
      onLine(text.substr(0, std::min(lineFeed, kept_)));  // the whole line lies in this piece
    } else {
      Append(text.substr(0, lineFeed));
      onLine(std::string_view(line_));
      line_.clear();
    }
    text.remove_prefix(lineFeed + 1);
  }
}

}  // namespace korvenix
