// SPDX-License-Identifier: MIT
#include "cli/row_chunks.h"

#include "cli/file_descriptors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif
#ifndef _WIN32
#include <poll.h>
#endif

// WebAssembly built without threads links std::thread but cannot start one.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define RECHNER_NO_THREADS 1
#endif

namespace rechner::eval {

void RowChunker::feed(std::string_view piece, const Emit& emit)
{
    if (piece.empty())
        return;
    const std::uint64_t rowsBefore = splitter_.rowsEnded();
    const RowSplitter::Ends ends = splitter_.split(piece);
    std::uint64_t nextRow = rowsBefore + 1;
    std::size_t start = 0;

    if (skipping_) {
        if (ends.first == std::string_view::npos) {
            lastByte_ = piece.back();
            return;
        }
        // The line end that the overlong row had, so that its answer ends as the row did.
        const char beforeNewline = ends.first >= 2 ? piece[ends.first - 2] : lastByte_;
        emit(Chunk{Chunk::Kind::Overlong, nextRow, beforeNewline == '\r' ? "\r\n" : "\n"});
        skipping_ = false;
        start = ends.first;
        ++nextRow;
    }
    if (ends.last != std::string_view::npos && ends.last > start) {
        Chunk chunk{Chunk::Kind::Rows, nextRow, std::move(pending_)};
        chunk.text.append(piece.substr(start, ends.last - start));
        emit(std::move(chunk));
        pending_ = std::move(spare_);
        pending_.clear();
        spare_ = std::string();
        start = ends.last;
    }
    pending_.append(piece.substr(start));
    lastByte_ = piece.back();

    // A row that is already too long once its line end is left out is not kept: however much
    // more of it comes, its answer is the same.
    if (pending_.size() > maxRowLength_ + 1) {
        skipping_ = true;
        pending_.clear();
        pending_.shrink_to_fit();
    }
}

void RowChunker::finish(const Emit& emit)
{
    const std::uint64_t row = splitter_.rowsEnded() + 1;
    if (skipping_) {
        emit(Chunk{Chunk::Kind::Overlong, row, {}});
    } else if (!pending_.empty()) {
        emit(Chunk{splitter_.insideQuotes() ? Chunk::Kind::UnclosedTail : Chunk::Kind::Rows, row,
                   std::move(pending_)});
    }
    pending_.clear();
    skipping_ = false;
}

std::uint64_t countNewlines(std::string_view text) noexcept
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fu;
    std::uint64_t count = 0;
    const char* at = text.data();
    std::size_t left = text.size();
    while (left >= 8) {
        // Up to 255 words add their line feeds, one per byte lane, before the lanes are summed.
        std::uint64_t lanes = 0;
        const std::size_t words = std::min<std::size_t>(left / 8, 255);
        for (std::size_t i = 0; i < words; ++i, at += 8) {
            std::uint64_t word;
            std::memcpy(&word, at, 8);
            const std::uint64_t x = word ^ (kOnes * '\n');
            // A lane's high bit is set exactly where x's byte is zero; no carry crosses lanes.
            lanes += (~(((x & kLow7) + kLow7) | x) >> 7) & kOnes;
        }
        // Pairs of lanes first: the eight together may hold more than one byte's worth.
        constexpr std::uint64_t kEvenLanes = 0x00ff00ff00ff00ffu;
        const std::uint64_t pairs = (lanes & kEvenLanes) + ((lanes >> 8) & kEvenLanes);
        count += (pairs * 0x0001000100010001u) >> 48;
        left -= words * 8;
    }
    for (; left > 0; --left, ++at)
        count += *at == '\n';
    return count;
}

std::string answerInMemory(const RowFormat& format, std::string_view input, std::size_t pieceSize)
{
    const auto splitter = format.splitter();
    const auto answerer = format.answerer();
    RowChunker chunker(*splitter, format.maxRowLength());
    std::string out;
    const RowChunker::Emit answer = [&](Chunk&& chunk) { answerer->answer(chunk, out); };
    if (pieceSize == 0)
        pieceSize = 1;
    for (std::size_t at = 0; at < input.size(); at += pieceSize)
        chunker.feed(input.substr(at, pieceSize), answer);
    chunker.finish(answer);
    return out;
}

void RowChunker::recycle(std::string&& buffer)
{
    if (buffer.capacity() > spare_.capacity())
        spare_ = std::move(buffer);
}

bool threadsAvailable() noexcept
{
#ifdef RECHNER_NO_THREADS
    return false;
#else
    return true;
#endif
}

unsigned defaultJobs() noexcept
{
    if (!threadsAvailable())
        return 1;
#if defined(__linux__)
    // The processors this process may run on: fewer than are online under taskset or a
    // container's CPU set.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0)
            return static_cast<unsigned>(count) < kMaxJobs ? static_cast<unsigned>(count) : kMaxJobs;
    }
#endif
    const unsigned online = std::thread::hardware_concurrency();
    if (online == 0)
        return 1;
    return online < kMaxJobs ? online : kMaxJobs;
}

namespace {

// Input is read in pieces of this size; a chunk is what one read completes, so a busy stream
// gives chunks of about this size and a trickling one answers each row as it arrives.
constexpr std::size_t kReadSize = 256 * 1024;

// Several jobs gather up to this much input into one chunk when it can be read without waiting:
// a file or a pipe gives it in one read. A chunk and its answers stay in a core's cache, and
// the chunks in flight take a quarter of the fresh pages that chunks of 256 KiB took.
constexpr std::size_t kChunkSize = 64 * 1024;

// Whether a read would return at once: more input, its end or an error. Where this cannot be
// asked (Windows' descriptors), a chunk is what one read gives.
bool inputWaiting(int fd) noexcept
{
#if defined(_WIN32) || defined(RECHNER_NO_THREADS)
    (void)fd;
    return false;
#else
    pollfd ready{fd, POLLIN, 0};
    return poll(&ready, 1, 0) == 1;
#endif
}

StreamRun failedNow(StreamFailure failure)
{
    return StreamRun{failure, errno};
}

// One job: read, answer, write, in turn. Answers are written before the next read, which may
// wait for a writer that waits for them.
StreamRun runInline(int inFd, int outFd, const RowFormat& format)
{
    const auto splitter = format.splitter();
    const auto answerer = format.answerer();
    RowChunker chunker(*splitter, format.maxRowLength());
    std::string out;
    const RowChunker::Emit answer = [&](Chunk&& chunk) { answerer->answer(chunk, out); };
    std::string buffer(kReadSize, '\0');
    for (;;) {
        if (!out.empty() && !writeAll(outFd, out))
            return failedNow(StreamFailure::Writing);
        out.clear();
        const long n = readSome(inFd, buffer.data(), buffer.size());
        if (n < 0)
            return failedNow(StreamFailure::Reading);
        if (n == 0)
            break;
        chunker.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), answer);
    }
    chunker.finish(answer);
    if (!writeAll(outFd, out))
        return failedNow(StreamFailure::Writing);
    return {};
}

#ifndef RECHNER_NO_THREADS

// Several jobs: this thread reads and cuts chunks, and jobs - 1 workers answer them in any order.
// Whoever finishes the oldest chunk writes it, and every later one that is ready, so answers
// leave in input order without a thread of their own. When kInFlightPerJob chunks per job are
// read ahead, which bounds memory, this thread answers chunks too instead of waiting: so two
// jobs are two busy threads on two cores, not a reader and a writer besides.
class ParallelRun {
public:
    ParallelRun(int outFd, const RowFormat& format)
        : outFd_(outFd), format_(format), ownAnswerer_(format.answerer())
    {
    }

    // The workers that could be started besides this thread; none means the caller runs alone.
    unsigned start(unsigned jobs)
    {
        try {
            for (unsigned i = 1; i < jobs; ++i)
                workers_.emplace_back([this, answerer = format_.answerer()] { work(*answerer); });
        } catch (const std::system_error&) {
            if (workers_.empty())
                return 0;
        }
        maxInFlight_ = kInFlightPerJob * (static_cast<std::size_t>(workers_.size()) + 1);
        return static_cast<unsigned>(workers_.size());
    }

    // Hands a chunk to the workers; false once writing has failed, when reading should stop.
    bool submit(Chunk&& chunk)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (writeFailed_)
                return false;
            if (inOrder_.size() < maxInFlight_)
                break;
            if (!toAnswer_.empty())
                answerOne(lock, *ownAnswerer_);
            else
                roomFree_.wait(lock);
        }
        inOrder_.push_back(std::make_unique<Slot>(std::move(chunk)));
        toAnswer_.push_back(inOrder_.back().get());
        const bool wake = idleWorkers_ > 0;
        lock.unlock();
        if (wake)
            workAvailable_.notify_one();
        return true;
    }

    // No more chunks: helps answer what is left and waits until every answer is written or
    // writing failed.
    StreamRun stop()
    {
        {
            std::unique_lock lock(mutex_);
            inputEnded_ = true;
            lock.unlock();
            workAvailable_.notify_all();
            lock.lock();
            while (!writeFailed_ && !toAnswer_.empty())
                answerOne(lock, *ownAnswerer_);
        }
        for (auto& worker : workers_)
            worker.join();
        workers_.clear();
        if (writeFailed_)
            return StreamRun{StreamFailure::Writing, writeError_};
        return {};
    }

    // A buffer that a written chunk no longer needs, or an empty one.
    std::string spare()
    {
        std::lock_guard lock(mutex_);
        return takeSpare();
    }

private:
    static constexpr std::size_t kInFlightPerJob = 2;
    // Buffers of chunks and answers are used again rather than freed: each fresh one would be
    // new pages from the system, a fault for every 4 KiB. Only ordinary sizes are kept.
    static constexpr std::size_t kLargestKept = 4u << 20;

    struct Slot {
        explicit Slot(Chunk&& c) : chunk(std::move(c)) {}
        Chunk chunk;
        std::string answers;
        bool done = false;
    };

    std::string takeSpare()
    {
        if (spares_.empty())
            return {};
        std::string buffer = std::move(spares_.back());
        spares_.pop_back();
        buffer.clear();
        return buffer;
    }

    void keepSpare(std::string&& buffer)
    {
        if (buffer.capacity() <= kLargestKept && spares_.size() < 2 * maxInFlight_ + 2)
            spares_.push_back(std::move(buffer));
    }

    // Answers the oldest chunk not yet taken, without the lock, and writes what is ready.
    void answerOne(std::unique_lock<std::mutex>& lock, ChunkAnswerer& answerer)
    {
        Slot* slot = toAnswer_.front();
        toAnswer_.pop_front();
        slot->answers = takeSpare();
        lock.unlock();

        answerer.answer(slot->chunk, slot->answers);

        lock.lock();
        keepSpare(std::move(slot->chunk.text));
        slot->done = true;
        writeReady(lock);
    }

    // Writes the answers that are next in order. One thread at a time writes; one that finds
    // another writing leaves its answers to it, which looks again after each write.
    void writeReady(std::unique_lock<std::mutex>& lock)
    {
        if (writing_)
            return;
        writing_ = true;
        while (!writeFailed_ && !inOrder_.empty() && inOrder_.front()->done) {
            std::unique_ptr<Slot> slot = std::move(inOrder_.front());
            inOrder_.pop_front();
            lock.unlock();
            roomFree_.notify_one();

            const bool written = writeAll(outFd_, slot->answers);
            const int error = errno;
            lock.lock();
            keepSpare(std::move(slot->answers));
            if (!written) {
                writeFailed_ = true;
                writeError_ = error;
                roomFree_.notify_all();
                workAvailable_.notify_all();
            }
        }
        writing_ = false;
    }

    void work(ChunkAnswerer& answerer)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idleWorkers_;
            workAvailable_.wait(lock, [this] { return !toAnswer_.empty() || inputEnded_ || writeFailed_; });
            --idleWorkers_;
            if (toAnswer_.empty() || writeFailed_)
                return;
            answerOne(lock, answerer);
        }
    }

    const int outFd_;
    const RowFormat& format_;
    const std::unique_ptr<ChunkAnswerer> ownAnswerer_;  // this thread's, when it helps
    std::size_t maxInFlight_ = 0;
    std::vector<std::thread> workers_;

    std::mutex mutex_;
    std::condition_variable workAvailable_;  // a chunk to answer, or the end
    std::condition_variable roomFree_;       // fewer chunks in flight, or writing failed
    std::deque<std::unique_ptr<Slot>> inOrder_;  // every chunk not yet written, oldest first
    std::deque<Slot*> toAnswer_;
    std::vector<std::string> spares_;
    unsigned idleWorkers_ = 0;
    bool writing_ = false;
    bool inputEnded_ = false;
    bool writeFailed_ = false;
    int writeError_ = 0;
};

#endif

}  // namespace

StreamRun runRows(int inFd, int outFd, const RowFormat& format, unsigned jobs)
{
#ifdef RECHNER_NO_THREADS
    (void)jobs;
    return runInline(inFd, outFd, format);
#else
    if (jobs <= 1)
        return runInline(inFd, outFd, format);
    ParallelRun run(outFd, format);
    if (run.start(jobs) == 0)
        return runInline(inFd, outFd, format);

    const auto splitter = format.splitter();
    RowChunker chunker(*splitter, format.maxRowLength());
    bool writing = true;
    const RowChunker::Emit submit = [&](Chunk&& chunk) {
        if (writing)
            writing = run.submit(std::move(chunk));
        chunker.recycle(run.spare());
    };
    // Each hand-over between threads may cost a wake-up, which on a busy machine waits for a time
    // slice: a chunk gathers what can be read without waiting, up to kChunkSize, so that a pipe
    // that gives a few bytes at a time does not make each of them a chunk of its own.
    std::string buffer(kChunkSize, '\0');
    StreamRun reading;
    bool ended = false;
    while (writing && !ended) {
        std::size_t filled = 0;
        do {
            const long n = readSome(inFd, buffer.data() + filled,
                                    std::min(kReadSize, buffer.size() - filled));
            if (n < 0) {
                reading = failedNow(StreamFailure::Reading);
                break;
            }
            ended = n == 0;
            filled += static_cast<std::size_t>(n);
        } while (!ended && filled < buffer.size() && inputWaiting(inFd));
        if (!reading)
            break;
        chunker.feed(std::string_view(buffer.data(), filled), submit);
        if (ended)
            chunker.finish(submit);
    }
    // A failed write is said before a failed read: the answers that were read are lost then.
    const StreamRun written = run.stop();
    if (!written)
        return written;
    return reading;
#endif
}

}  // namespace rechner::eval
