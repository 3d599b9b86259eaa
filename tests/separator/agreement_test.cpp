// SPDX-License-Identifier: MIT
// The decimal separator's default: the window and rechner-eval take it from one function, so
// they agree whatever the locale environment says. Each row starts both programs as child
// processes under that environment and divides 1 by 4; the result shows the separator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// This process's environment without anything that chooses a locale.
std::vector<std::string> environmentWithoutLocale()
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry = *variable;
        if (!entry.starts_with("LC_") && !entry.starts_with("LANG=") &&
            !entry.starts_with("LANGUAGE=") && !entry.starts_with("LOCPATH="))
            environment.emplace_back(entry);
    }
    return environment;
}

struct ChildRun {
    int status = -1;
    std::string output;
};

// Runs `argv` (found through PATH) with `settings` added to the environment without locale
// variables; its standard output is collected, standard error passes through.
ChildRun run(std::vector<std::string> argv, const std::vector<std::string>& settings)
{
    std::vector<std::string> environment = environmentWithoutLocale();
    environment.insert(environment.end(), settings.begin(), settings.end());
    std::vector<char*> args, envp;
    for (auto& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    ChildRun result;
    int out[2];
    if (pipe(out) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    if (error == 0 && waitpid(pid, &result.status, 0) != pid)
        result.status = -1;
    return result;
}

struct Row {
    const char* what;
    std::vector<std::string> environment;
    const char* expected;  // the result of 1 / 4
};

// Both programs under the row's environment: the expected result, and the same one.
void expectAgreement(const Row& row)
{
    SCOPED_TRACE(row.what);
    const ChildRun evaluator = run({RECHNER_EVAL_PATH, "1", "/", "4"}, row.environment);
    EXPECT_EQ(evaluator.status, 0);
    EXPECT_EQ(evaluator.output, std::string(row.expected) + "\n");
#ifdef WINDOW_PROBE_PATH
    std::vector<std::string> windowEnvironment = row.environment;
    windowEnvironment.emplace_back("QT_QPA_PLATFORM=offscreen");
    const ChildRun window = run({WINDOW_PROBE_PATH}, windowEnvironment);
    EXPECT_EQ(window.status, 0);
    EXPECT_EQ(window.output, std::string(row.expected) + "\n");
    EXPECT_EQ(window.output, evaluator.output) << "the window and rechner-eval disagree";
#endif
}

TEST(SeparatorAgreement, LocaleVariablesAsTheCLibraryResolvesThem)
{
    const Row rows[] = {
        {"no locale variable", {}, "0.25"},
        {"LANG=C", {"LANG=C"}, "0.25"},
        {"LANG=C.UTF-8", {"LANG=C.UTF-8"}, "0.25"},
        {"LANG=de_DE.UTF-8", {"LANG=de_DE.UTF-8"}, "0,25"},
        {"LANG in the C library's own spelling", {"LANG=de_DE.utf8"}, "0,25"},
        {"LC_NUMERIC=C over LANG", {"LANG=de_DE.UTF-8", "LC_NUMERIC=C"}, "0.25"},
        {"LC_NUMERIC=de_DE.UTF-8 over LANG", {"LANG=C", "LC_NUMERIC=de_DE.UTF-8"}, "0,25"},
        {"LC_ALL=de_DE.UTF-8 over both",
         {"LC_ALL=de_DE.UTF-8", "LANG=C", "LC_NUMERIC=C"}, "0,25"},
        {"LC_ALL=C over both",
         {"LC_ALL=C", "LANG=de_DE.UTF-8", "LC_NUMERIC=de_DE.UTF-8"}, "0.25"},
        {"an empty LC_ALL counts as unset", {"LC_ALL=", "LANG=de_DE.UTF-8"}, "0,25"},
        {"other categories do not count",
         {"LANG=C", "LC_MESSAGES=de_DE.UTF-8", "LC_CTYPE=de_DE.UTF-8", "LC_MONETARY=de_DE.UTF-8"},
         "0.25"},
        {"LANGUAGE does not count", {"LANG=C", "LANGUAGE=de_DE:de"}, "0.25"},
        {"a locale that does not exist", {"LANG=xx_YY.UTF-8"}, "0.25"},
        {"LC_NUMERIC names a locale that does not exist",
         {"LANG=de_DE.UTF-8", "LC_NUMERIC=xx_YY.UTF-8"}, "0.25"},
    };
    for (const Row& row : rows)
        expectAgreement(row);
}

// Locales from a directory of our own (LOCPATH): the C library then looks nowhere else.
class SeparatorAgreementOwnLocales : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/rechner-locales-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        std::filesystem::create_directory(directory_ / "none");
    }

    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::filesystem::path directory_;
};

TEST_F(SeparatorAgreementOwnLocales, NamedButNotGeneratedOrMarkOfMoreThanOneByte)
{
    // ps_AF writes the Arabic decimal separator U+066B, two bytes in UTF-8.
    const std::string generated = (directory_ / "generated").string();
    std::filesystem::create_directory(generated);
    ASSERT_EQ(run({"localedef", "-i", "ps_AF", "-f", "UTF-8", generated + "/ps_AF.UTF-8"}, {}).status, 0);
    // The C library itself does see that mark there.
    const ChildRun mark = run({"locale", "decimal_point"}, {"LOCPATH=" + generated, "LC_ALL=ps_AF.UTF-8"});
    ASSERT_EQ(mark.output, "\u066b\n");

    const Row rows[] = {
        {"LANG=de_DE.UTF-8 where de_DE.UTF-8 is not generated",
         {"LOCPATH=" + (directory_ / "none").string(), "LANG=de_DE.UTF-8"}, "0.25"},
        {"LC_ALL=de_DE.UTF-8 where de_DE.UTF-8 is not generated",
         {"LOCPATH=" + (directory_ / "none").string(), "LC_ALL=de_DE.UTF-8"}, "0.25"},
        {"a decimal mark of two bytes", {"LOCPATH=" + generated, "LANG=ps_AF.UTF-8"}, "0.25"},
    };
    for (const Row& row : rows)
        expectAgreement(row);
}

}  // namespace
