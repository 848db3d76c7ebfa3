/*
 * Turns a type's mangled runtime name into the bare class name that SceneSingleton gives the
 * object it creates for a singleton the scene lacks.
 */
#include "game/data/SceneSingleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string SceneSingletonTypeName(const std::type_info& type) {
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  // If demangling fails, the mangled name is used as it is.
  std::string name = status == 0 && demangled ? std::string(demangled.get()) : type.name();
  // Cut at the last "::" outside template arguments, so "A::B<C::D>" keeps "B<C::D>".
  int depth = 0;
  std::size_t cut = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
  }
  return name.substr(cut);
}
