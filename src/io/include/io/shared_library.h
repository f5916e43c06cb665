#pragma once
// A shared library loaded while the program runs, for a dependency that only some commands need:
// a program that never uses it does not pay for loading it and everything it links at each start.

#include <memory>
#include <string>

namespace korvenix {

class SharedLibrary {
 public:
  // Loads the library as the dynamic linker finds the name (a soname such as "libz.so.1"). Once
  // loaded it stays for the life of the process, as a linked library would: its own exit
  // handlers may run only then. On failure, null and error says why.
  static std::unique_ptr<SharedLibrary> Load(const std::string& name, std::string& error);

  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The address of a function or variable of the library, or null when it has none of that name.
  void* Symbol(const char* name) const;

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}

  void* handle_;
};

}  // namespace korvenix
