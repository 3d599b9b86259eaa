// SPDX-License-Identifier: MIT
// Runs a piece of a test on a thread with a small stack, so that code whose stack use grows with
// the length of its input crashes the test instead of passing on the main thread's 8 MB.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

#include <exception>
#include <functional>
#include <stdexcept>

namespace testing_support {

inline constexpr std::size_t kSmallStack = 256 * 1024;

struct SmallStackJob {
    const std::function<void()>* body;
    std::exception_ptr error;

    void run() noexcept
    {
        try {
            (*body)();
        } catch (...) {
            error = std::current_exception();
        }
    }
};

// Rethrows on the calling thread whatever escaped `body`.
inline void runOnSmallStack(const std::function<void()>& body, std::size_t stackSize = kSmallStack)
{
#ifdef __EMSCRIPTEN__
    // No threads in the WebAssembly build: its tests run with a main stack of kSmallStack, checked
    // on every call (tests/CMakeLists.txt), and the body runs there.
    (void)stackSize;
    body();
    return;
#endif
    SmallStackJob job{&body, nullptr};
#ifdef _WIN32
    HANDLE thread = CreateThread(
        nullptr, stackSize,
        [](LPVOID job) -> DWORD {
            static_cast<SmallStackJob*>(job)->run();
            return 0;
        },
        &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr)
        throw std::runtime_error("cannot start a thread with a small stack");
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
#else
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize);
    pthread_t thread;
    const int started = pthread_create(
        &thread, &attributes,
        [](void* job) -> void* {
            static_cast<SmallStackJob*>(job)->run();
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attributes);
    if (started != 0)
        throw std::runtime_error("cannot start a thread with a small stack");
    pthread_join(thread, nullptr);
#endif
    if (job.error)
        std::rethrow_exception(job.error);
}

}  // namespace testing_support
