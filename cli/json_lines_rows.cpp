// SPDX-License-Identifier: MIT
// JSON Lines cut into chunks of whole lines for several jobs: each job answers its chunks with a
// JsonLinesEvaluator of its own, so a line gets the same answer as in one job.
#include "cli/row_chunks.h"

#include <algorithm>

namespace rechner::eval {

namespace {

class LineSplitter final : public RowSplitter {
public:
    Ends split(std::string_view piece) override
    {
        Ends ends;
        ends.first = piece.find('\n');
        if (ends.first == piece.npos)
            return ends;
        ends.last = piece.rfind('\n') + 1;
        ++ends.first;
        return ends;
    }
    // An answer names no line, so lines are not counted: that would be a pass over every byte
    // in the reading thread, which one job does not make.
    std::uint64_t rowsEnded() const noexcept override { return 0; }
};

class LineAnswerer final : public ChunkAnswerer {
public:
    explicit LineAnswerer(calc::NumberFormat format) : evaluator_(format) {}

    void answer(const Chunk& chunk, std::string& out) override
    {
        if (chunk.kind == Chunk::Kind::Overlong) {
            // What the evaluator answers a line beyond kMaxLineLength, which was not kept.
            static_assert(kMaxRowLength == kMaxLineLength);
            writeAnswer(AnswerForm::JsonLine,
                        inputError("line longer than " + std::to_string(kMaxLineLength) + " bytes"),
                        out, out);
            return;
        }
        evaluator_.feed(chunk.text, out);
        evaluator_.finish(out);
    }

private:
    JsonLinesEvaluator evaluator_;
};

class JsonLinesRows final : public RowFormat {
public:
    explicit JsonLinesRows(calc::NumberFormat format) : format_(format) {}
    std::unique_ptr<RowSplitter> splitter() const override { return std::make_unique<LineSplitter>(); }
    std::unique_ptr<ChunkAnswerer> answerer() const override
    {
        return std::make_unique<LineAnswerer>(format_);
    }

private:
    calc::NumberFormat format_;
};

}  // namespace

std::unique_ptr<RowFormat> jsonLinesRows(calc::NumberFormat format)
{
    return std::make_unique<JsonLinesRows>(format);
}

}  // namespace rechner::eval
