/*
 * Wraps a dlopen handle: Load binds every symbol at once, Symbol looks names up, and destruction
 * closes the handle.
 */
#include "io/shared_library.h"

#include <dlfcn.h>

namespace korvenix {

std::unique_ptr<SharedLibrary> SharedLibrary::Load(const std::string& name, std::string& error) {
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* why = dlerror();
    // dlerror may give null; a generic text then names the library.
    error = why != nullptr ? why : "cannot load " + name;
    return nullptr;
  }
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary() {
  dlclose(handle_);
}

void* SharedLibrary::Symbol(const char* name) const {
  return dlsym(handle_, name);
}

}  // namespace korvenix
