/*
 * Turns a type's mangled name into its bare class name, so Velmoor::Tambrel::SceneHelper gives
 * SceneHelper.
 */
#include "core/SingletonMono.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer must release it with free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    auto cut = name.rfind("::");
    return cut == std::string::npos ? name : name.substr(cut + 2);
}
