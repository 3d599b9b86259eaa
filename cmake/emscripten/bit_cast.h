// SPDX-License-Identifier: MIT
// The libc++ of Debian 12's emscripten (3.1.6) has no std::bit_cast, though its compiler has the
// builtin that the standard library's own is made of. Every compilation of the WebAssembly build
// includes this first (cmake/emscripten.cmake); a standard library that has bit_cast keeps its own.
#pragma once

#ifdef __cplusplus
#include <version>
#if !defined(__cpp_lib_bit_cast)
#include <bit>
#include <type_traits>

namespace std {

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}

}  // namespace std
#endif
#endif
