#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

// Exit code of a shell command line.
int run(const std::string &command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string launcher = BOARD_EMU_RUN;
const std::string probe = BOARD_EMU_PROBE;

} // namespace

TEST(BoardEmuRun, RunsTheProgramAgainstTheRequestedBoards)
{
    EXPECT_EQ(run(launcher + " -- " + probe + " VRX2-000001"), 0);
    EXPECT_EQ(run(launcher + " --boards 3 --serial ONE --serial TWO -- " + probe +
                  " ONE TWO VRX2-000003"),
              0);
    EXPECT_EQ(run(launcher + " --boards 2 -- " + probe + " VRX2-000001"), 1);
}

TEST(BoardEmuRun, ExitsWithTheProgramsExitCode)
{
    EXPECT_EQ(run(launcher + " -- sh -c 'exit 7'"), 7);
    EXPECT_EQ(run(launcher + " -- /nonexistent/program 2>/dev/null"), 127);
}

TEST(BoardEmuRun, RefusesBadOptions)
{
    const char *const bad[] = {"--boards 0 -- true", "--time-scale x -- true",
                               "--source nothing -- true", "--bogus -- true", "--boards 1"};
    for (const char *options : bad)
        EXPECT_EQ(run(launcher + " " + options + " 2>/dev/null"), 2) << options;
}
