#include "cli/evaluator.h"
#include "cli/file_descriptors.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    rechner::eval::useBinaryStandardStreams();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return rechner::eval::run(args, std::cout, std::cerr, rechner::eval::kStandardInput,
                              rechner::eval::kStandardOutput);
}
