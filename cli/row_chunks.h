// SPDX-License-Identifier: MIT
// Cutting a stream of rows (JSON Lines, CSV) into chunks of whole rows, so that chunks can be
// answered on several cores at once and their answers still written in input order.
//
// A chunk is cut only where a row ends, so each one can be answered on its own; it carries the
// number of its first row, which CSV's messages name. A row that grows beyond kMaxRowLength
// before it ends is not kept: it becomes one Overlong chunk and its bytes are passed over up to
// its end. So memory stays bounded whatever the input: the unfinished row up to that limit, and
// the chunks in flight.
#pragma once

#include "cli/json_lines.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rechner::eval {

// The longest row (without its line end) that is answered; a longer one gets an error. The same
// limit as a JSON line's (kMaxLineLength).
inline constexpr std::size_t kMaxRowLength = 16u << 20;

struct Chunk {
    enum class Kind : std::uint8_t {
        Rows,          // whole rows; at the end of the input the last may lack its line end
        UnclosedTail,  // the end of the input came inside a quoted field: the rest as it came
        Overlong,      // a row longer than kMaxRowLength; text holds only its line end
    };
    Kind kind = Kind::Rows;
    std::uint64_t firstRow = 1;  // counted from 1 at the start of the input (see rowsEnded)
    std::string text;
};

// Where rows end in the input, read piece by piece; one per stream, in the reading thread.
class RowSplitter {
public:
    virtual ~RowSplitter() = default;

    struct Ends {
        std::size_t first = std::string_view::npos;  // just past the first row end in the piece
        std::size_t last = std::string_view::npos;   // just past the last one
    };
    // Looks at the next piece of input, continuing from where the last piece stopped, and adds
    // the rows that end in it to rowsEnded().
    virtual Ends split(std::string_view piece) = 0;
    // The rows ended so far, which give each chunk its firstRow; a format whose answers name no
    // row may leave it at 0.
    virtual std::uint64_t rowsEnded() const noexcept = 0;
    // Whether the input read so far stops inside a quoted field.
    virtual bool insideQuotes() const noexcept { return false; }
};

// Answers chunks; one per worker, so it may keep buffers from one chunk to the next.
class ChunkAnswerer {
public:
    virtual ~ChunkAnswerer() = default;
    // Appends the answers to every row of the chunk, in order.
    virtual void answer(const Chunk& chunk, std::string& out) = 0;
};

// One input format: how its rows end and how they are answered.
class RowFormat {
public:
    virtual ~RowFormat() = default;
    virtual std::unique_ptr<RowSplitter> splitter() const = 0;
    virtual std::unique_ptr<ChunkAnswerer> answerer() const = 0;
    // The longest row that is answered as a row.
    virtual std::size_t maxRowLength() const noexcept { return kMaxRowLength; }
};

// Turns pieces of input, cut anywhere, into chunks of whole rows. The chunks depend only on the
// bytes and on where the pieces were cut, never on how many jobs answer them, and their answers
// put together depend on the bytes alone.
class RowChunker {
public:
    using Emit = std::function<void(Chunk&&)>;

    RowChunker(RowSplitter& splitter, std::size_t maxRowLength)
        : splitter_(splitter), maxRowLength_(maxRowLength)
    {
    }

    // Emits every chunk that the piece completes.
    void feed(std::string_view piece, const Emit& emit);
    // End of input: emits what is left.
    void finish(const Emit& emit);

    // A buffer that a chunk's text no longer needs, to hold the next rows without fresh pages.
    void recycle(std::string&& buffer);

private:
    RowSplitter& splitter_;
    const std::size_t maxRowLength_;
    std::string pending_;        // the start of a row whose end has not arrived yet
    std::string spare_;
    bool skipping_ = false;      // passing over an overlong row up to its end
    char lastByte_ = '\0';       // the byte before the piece, for the CR of a CRLF
};

// How many line feeds the text holds. The reading thread counts every byte of the input with it,
// so it takes eight bytes at a time rather than one.
std::uint64_t countNewlines(std::string_view text) noexcept;

// Answers all of an input held in memory in one job, fed to the chunker in pieces of pieceSize
// bytes (at least 1): the answers must not depend on it. For tests and the fuzz targets.
std::string answerInMemory(const RowFormat& format, std::string_view input, std::size_t pieceSize);

// JSON Lines as rows: one line, one row (cli/json_lines.h).
std::unique_ptr<RowFormat> jsonLinesRows(calc::NumberFormat format);

// Reads rows from inFd until the end of the input and writes their answers to outFd, in input
// order, answering chunks on up to `jobs` threads at once (one job: in this thread). Answers are
// written as soon as they and all before them are ready, so a writer that waits for them before it
// sends more is served.
StreamRun runRows(int inFd, int outFd, const RowFormat& format, unsigned jobs);

// How many jobs a machine runs by default: the processors this process may run on.
unsigned defaultJobs() noexcept;

// The most jobs that --jobs accepts.
inline constexpr unsigned kMaxJobs = 256;

// Whether this build can run more than one job (WebAssembly without threads cannot).
bool threadsAvailable() noexcept;

}  // namespace rechner::eval
