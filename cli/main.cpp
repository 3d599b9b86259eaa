#include "cli/evaluator.h"

#include <iostream>
#include <string_view>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return rechner::eval::run(args, std::cout, std::cerr, STDIN_FILENO, STDOUT_FILENO);
}
