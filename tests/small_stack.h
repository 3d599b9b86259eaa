// Runs a piece of a test on a thread with a small stack, so that code whose stack use grows with
// the length of its input crashes the test instead of passing on the main thread's 8 MB.
#pragma once

#include <pthread.h>

#include <exception>
#include <functional>
#include <stdexcept>

namespace testing_support {

inline constexpr std::size_t kSmallStack = 256 * 1024;

// Rethrows on the calling thread whatever escaped `body`.
inline void runOnSmallStack(const std::function<void()>& body, std::size_t stackSize = kSmallStack)
{
    struct Job {
        const std::function<void()>* body;
        std::exception_ptr error;
    } job{&body, nullptr};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize);
    pthread_t thread;
    const int started = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            auto* j = static_cast<Job*>(argument);
            try {
                (*j->body)();
            } catch (...) {
                j->error = std::current_exception();
            }
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attributes);
    if (started != 0)
        throw std::runtime_error("cannot start a thread with a small stack");
    pthread_join(thread, nullptr);
    if (job.error)
        std::rethrow_exception(job.error);
}

}  // namespace testing_support
