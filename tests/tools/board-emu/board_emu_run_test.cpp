/*
 * Runs the board-emu-run launcher as a child process and checks its exit code. With the probe as
 * the launched program, that code says whether the program found exactly the boards the options
 * asked for; with other programs it checks that the launcher passes the program's own exit code
 * back, and bad options must give exit code 2. launch builds the argument list, starts the
 * launcher without a shell, waits for it and turns how it ended into one number.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Both paths come from compile definitions of the test build.
const std::string launcher = BOARD_EMU_RUN;
const std::string probe = BOARD_EMU_PROBE;

// hidden sends the child's standard error to /dev/null, for the cases that are expected to
// complain.
enum class Errors
{
    shown,
    hidden
};

// Exit code of the launcher run with these arguments. It is started without a shell, so that a
// path with blanks stays one argument.
int launch(std::vector<std::string> arguments, Errors errors = Errors::shown)
{
    // The launcher's path is argv[0] and also the path posix_spawn runs; posix_spawn does not
    // search PATH, so it must be a path to the file.
    arguments.insert(arguments.begin(), launcher);
    std::vector<char *> argv;
    // The pointers stay valid because arguments is not changed after this loop.
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (errors == Errors::hidden)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // The child gets this process's environment through environ.
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        ADD_FAILURE() << "cannot start " << launcher << ": " << std::strerror(error);
        return -1;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    // Any failure to start or wait, or an exit by signal, gives -1, which no expected exit code in
    // these tests uses.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(BoardEmuRun, RunsTheProgramAgainstTheRequestedBoards)
{
    // Without options there is one board, with the serial VRX2-000001.
    EXPECT_EQ(launch({"--", probe, "VRX2-000001"}), 0);
    // Three boards: the two given serials go to the first two, and the third keeps its numbered
    // serial VRX2-000003.
    EXPECT_EQ(launch({"--boards", "3", "--serial", "ONE", "--serial", "TWO", "--", probe, "ONE",
                      "TWO", "VRX2-000003"}),
              0);
    // Two boards are listed but the probe expects one, so the probe exits with 1 and the launcher
    // passes that on.
    EXPECT_EQ(launch({"--boards", "2", "--", probe, "VRX2-000001"}), 1);
}

TEST(BoardEmuRun, ExitsWithTheProgramsExitCode)
{
    EXPECT_EQ(launch({"--", "sh", "-c", "exit 7"}), 7);
    // A program that cannot be started gives 127.
    EXPECT_EQ(launch({"--", "/nonexistent/program"}, Errors::hidden), 127);
}

TEST(BoardEmuRun, RefusesBadOptions)
{
    // Zero boards, a time scale that is not a number, an unknown source, an unknown option and no
    // program after the options each give exit code 2.
    const std::vector<std::string> bad[] = {{"--boards", "0", "--", "true"},
                                            {"--time-scale", "x", "--", "true"},
                                            {"--source", "nothing", "--", "true"},
                                            {"--bogus", "--", "true"},
                                            {"--boards", "1"}};
    for (const auto &options : bad)
        EXPECT_EQ(launch(options, Errors::hidden), 2) << testing::PrintToString(options);
}
