// SPDX-License-Identifier: MIT
// JSON text is UTF-8: the evaluator reads its lines and writes its answers with the core's
// reading and writing of it, which the page's generator shares.
#pragma once

#include "calc/json_text.h"

namespace rechner::eval {

using calc::appendJsonString;
using calc::isPlainJson;
using calc::kPlainBytes;
using calc::skipPlainJson;
using calc::Utf8Sequence;
using calc::utf8SequenceAt;

}  // namespace rechner::eval
