/*
 * Tests how o_api starts programs and how it behaves where a system service is not available. The
 * first test sets a program folder that does not exist, so every bare name is looked up on the
 * search path. It checks what each call returns: CallProc gives the exit code, or -1 for a crash
 * or a program that cannot be started. RunProc is true only for exit code 0, and RunProc2 gives an
 * unsigned code. The second test puts scripts in a temporary program folder, and the third checks
 * the services that do nothing here.
 */
#include "qu_api.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A program folder with a script that exits with the given code.
void add_script(const QTemporaryDir &dir, const QString &name, int exit_code)
{
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // For exit_code 5 the file holds "#!/bin/sh\nexit 5\n".
    f.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(exit_code).toUtf8());
    f.close();
    // Without the owner's execute bit the script could not be started, and the tests would see -1
    // instead of its exit code.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

} // namespace

TEST(o_api, StartsAndWaitsForPrograms)
{
    o_api api;
    api.set_program_folder(QDir::rootPath() + "no-such-folder");
    // The quotes keep exit 3 together as the one argument after -c, so the shell's exit code 3
    // comes back unchanged.
    EXPECT_EQ(api.CallProc("sh -c \"exit 3\"", 1, true), 3);
    EXPECT_FALSE(api.RunProc("sh -c \"exit 3\"", 1, true));
    EXPECT_EQ(api.RunProc2("title", "sh -c \"exit 4\"", 1, true), 4u);
    EXPECT_TRUE(api.RunProc("true", 1, true));
    EXPECT_TRUE(api.RunProc("true", 1, false));
    // The shell kills itself, and a death by signal is reported as -1, not as the signal's number.
    EXPECT_EQ(api.CallProc("sh -c \"kill -9 $$\"", 1, true), -1); // crashed

    // A bare name not on the search path, an absolute path that does not exist, and an empty
    // command all count as not started.
    for (const char *missing : {"no-such-program-here", "/no/such/file", ""}) {
        EXPECT_EQ(api.CallProc(missing, 1, true), -1) << missing;
        EXPECT_FALSE(api.RunProc(missing, 1, true)) << missing;
    }
    // 4294967295 is 2^32 - 1, the -1 of a failed start seen as a 32-bit unsigned value.
    EXPECT_EQ(api.RunProc2("", "no-such-program-here", 1, true), 4294967295u);
}

TEST(o_api, BareNamesComeFromTheProgramFolderFirst)
{
    QTemporaryDir dir(QDir::currentPath() + "/api-XXXXXX"); // /tmp may forbid running files
    ASSERT_TRUE(dir.isValid());
    add_script(dir, "true", 5); // shadows the system's "true"
    add_script(dir, "vevided-helper", 7);
    o_api api;
    api.set_program_folder(dir.path());
    // A bare name found in the program folder resolves to its full path there.
    EXPECT_EQ(api.resolve_program("true"), dir.filePath("true"));
    EXPECT_EQ(api.CallProc("true", 1, true), 5);
    // Only the first word is looked up; the rest passes to the script as arguments.
    EXPECT_EQ(api.CallProc("vevided-helper --flag", 1, true), 7);
    EXPECT_EQ(api.CallProc("sh -c \"exit 0\"", 1, true), 0); // not there: the search path
    // A name with a folder part is returned as given and is not searched.
    EXPECT_EQ(api.resolve_program("./x"), "./x");
}

TEST(o_api, UnavailableServicesDoNothing)
{
    o_api api;
    QStringList shown;
    api.message = [&](const QString &t) { shown << t; };
    // isadmin gives 2 when the effective user is root and 0 otherwise.
    EXPECT_EQ(api.isadmin(), geteuid() == 0 ? 2 : 0);
    EXPECT_FALSE(api.ExWindows(1));
    EXPECT_FALSE(api.SetSuspendState(false, false, false));
    api.taskbar_sh(0);
    api.taskbar_sh(1);
    EXPECT_TRUE(shown.isEmpty());
    // Only an argument other than 0 or 1 shows the usage text, and \r separates its two lines.
    api.taskbar_sh(2);
    EXPECT_EQ(shown, QStringList({"zeigt oder versteckt die Taskbar\rAufruf \"taskbar_sh 1\" = "
                                  "zeigen, \"taskbar_sh 0\" = verstecken"}));
}
