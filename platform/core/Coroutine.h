// The coroutine support of the C++ library in use: <coroutine> where it exists, else the older
// <experimental/coroutine> (the browser build's library). Routines name the types through `coro`.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
