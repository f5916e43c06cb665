#pragma once
// SHA-256 of a stream fed in pieces, as lower-case hex: what tells an archive that it holds a
// file's content already, whatever the file's name.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace korvenix {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Add(std::span<const std::uint8_t> bytes);
  std::string HexDigest();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace korvenix
