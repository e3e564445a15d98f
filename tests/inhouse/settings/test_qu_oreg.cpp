#include "file_size_limit.h"
#include "qu_oreg.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

namespace {

void write_text(const QString &name, const QByteArray &content)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray read_text(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A program "meter" in prog/, a per-user config folder user/, and a store that is told which
// folders it may write.
class OregTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(root.path()).mkdir("prog");
        program = root.filePath("prog/meter");
        user = root.filePath("user");
        oversion_tool::set_file_info(program, {{"ProductVersion", "2.1, 5"}});
        configure(tool);
    }
    // Another start of the same program.
    void configure(oreg_tool &t)
    {
        t.set_program_file(program);
        t.set_user_config_folder(user);
        t.set_user_data_folder(root.filePath("data"));
        t.set_folder_writable_probe(
            [this](const QString &folder) { return !read_only.contains(QDir::cleanPath(folder)); });
        oreg_dialogs d;
        d.warning = d.error = d.message = [this](const QString &text) { messages << text; };
        d.choose_folder = [this](const QString &) { return chosen_folder; };
        t.set_dialogs(d);
    }
    QString prog(const char *name) const { return root.filePath(QStringLiteral("prog/") + name); }
    void make_read_only(const QString &folder) { read_only << QDir::cleanPath(folder); }

    QTemporaryDir root;
    QString program, user;
    QStringList read_only, messages;
    std::optional<QString> chosen_folder; // the folder dialog's answer
    oreg_tool tool;
};

} // namespace

TEST_F(OregTest, FirstStartCreatesAnEmptyFileBesideTheProgram)
{
    tool.init();
    EXPECT_EQ(tool.ininame, prog("meter.ini"));
    EXPECT_EQ(tool.orgini, tool.ininame);
    EXPECT_EQ(tool.programpath, root.filePath("prog") + "/");
    EXPECT_EQ(tool.qinipath, tool.programpath);
    EXPECT_EQ(tool.datapath, tool.programpath);
    EXPECT_EQ(read_text(prog("meter.ini")), "");
    EXPECT_FALSE(tool.is_substitute);
    EXPECT_EQ(tool.prod_version, "2.1, 5");
}

TEST_F(OregTest, PassWritesTheSectionBackAndReportsFailure)
{
    tool.reg().WriteInteger("f_main", "top", 10); // opens on demand
    EXPECT_TRUE(tool.free());
    EXPECT_FALSE(tool.is_open());
    EXPECT_EQ(tool.readregstr("f_main", "top", "x"), "10");
    EXPECT_EQ(tool.readregstr("f_main", "left", "x"), "x");
    tool.reg().WriteString("f_main", "empty", "");
    EXPECT_EQ(tool.readregstr("f_main", "empty", "dflt"), "dflt");
    EXPECT_TRUE(tool.free());

    // Presets switch the file name; a file that cannot be written is reported.
    tool.subst_ininame(root.filePath("no/such/folder/preset.ini"));
    tool.reg().WriteInteger("f_main", "top", 11);
    EXPECT_FALSE(tool.free());
    tool.subst_ininame("");
    EXPECT_EQ(tool.ininame, prog("meter.ini"));
    EXPECT_EQ(tool.reg().ReadInteger("f_main", "top", 0), 10);
}

TEST_F(OregTest, PendingFileOfThisVersionReplacesTheSettings)
{
    write_text(prog("meter.ini"), "[s]\nold=1\n");
    write_text(prog("meter2_1_5.qin"), "[s]\nnew=1\n");
    write_text(prog("meter2_1_4.qin"), "[s]\nother=1\n");
    tool.init();
    EXPECT_FALSE(QFile::exists(prog("meter2_1_5.qin")));
    EXPECT_TRUE(QFile::exists(prog("meter2_1_4.qin")));
    EXPECT_TRUE(tool.reg().ValueExists("s", "new"));
    EXPECT_FALSE(tool.reg().ValueExists("s", "old"));
}

TEST_F(OregTest, ReadOnlyProgramFolderUsesTheUsersCopyAndKeepsIt)
{
    write_text(prog("meter.ini"), "[f_main]\ntop=5\n[Program]\ndelete_tempini=0\n");
    make_read_only(root.filePath("prog"));
    tool.init();
    EXPECT_TRUE(tool.is_substitute);
    EXPECT_EQ(tool.ininame, user + "/meter.ini");
    EXPECT_EQ(tool.qinipath, user + "/");
    EXPECT_EQ(tool.datapath, root.filePath("data") + "/");
    EXPECT_FALSE(tool.deltempini); // read from the program folder's file
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(tool.reg().ReadInteger("f_main", "top", 0), 5);
    tool.reg().WriteInteger("f_main", "top", 6);
    EXPECT_TRUE(tool.free());
    EXPECT_EQ(read_text(prog("meter.ini")), "[f_main]\ntop=5\n[Program]\ndelete_tempini=0\n");

    // The next start keeps the user's settings instead of copying the program folder's again.
    oreg_tool next;
    next.set_program_file(program);
    next.set_user_config_folder(user);
    next.set_folder_writable_probe(
        [this](const QString &f) { return f != root.filePath("prog/"); });
    EXPECT_EQ(next.reg().ReadInteger("f_main", "top", 0), 6);
}

TEST_F(OregTest, StoredTempPathOverridesAndMissingFileStartsEmpty)
{
    make_read_only(root.filePath("prog"));
    tool.init();
    EXPECT_EQ(tool.ininame, user + "/meter.ini");
    EXPECT_EQ(read_text(user + "/meter.ini"), "");

    oreg_tool other;
    const QString elsewhere = root.filePath("elsewhere");
    write_text(prog("meter.ini"),
               QByteArray("[Program]\ntemp_inipath=") + elsewhere.toUtf8() + "//\n");
    other.set_program_file(program);
    other.set_user_config_folder(user);
    other.set_folder_writable_probe(
        [this](const QString &f) { return f != root.filePath("prog/"); });
    other.init();
    EXPECT_EQ(other.ininame, elsewhere + "/meter.ini");
}

TEST_F(OregTest, NoWritableFolderWarnsAndStaysInTheProgramFolder)
{
    make_read_only(root.filePath("prog"));
    make_read_only(user);
    tool.init();
    EXPECT_FALSE(tool.is_substitute);
    EXPECT_EQ(tool.ininame, prog("meter.ini"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Cannot write in tmp directory:\r" + user +
                               "/\r\r(Change tmp directory or access privileges)");
}

TEST_F(OregTest, ProgramAndExportKeysRoundTrip)
{
    tool.init();
    tool.spnr = 5;
    tool.exptz = ";";
    tool.expext = "txt";
    tool.excelexp = true;
    tool.simdat = "/data/sim.dat";
    tool.write();
    EXPECT_EQ(tool.simpath, "/data/");
    EXPECT_TRUE(tool.free());

    oreg_tool back;
    back.set_program_file(program);
    back.set_user_config_folder(user);
    back.read();
    EXPECT_EQ(back.spnr, 5);
    EXPECT_EQ(back.exptz, ";");
    EXPECT_EQ(back.expext, "txt");
    EXPECT_TRUE(back.excelexp);
    EXPECT_EQ(back.simdat, "/data/sim.dat");
    EXPECT_EQ(back.reg().ReadString("Info", "pversion", ""), "2.1, 5");
}

TEST_F(OregTest, ExportSeparatorAndExtensionLists)
{
    tool.init();
    QString tmp = "[tab]";
    EXPECT_EQ(tool.get_exptz(tmp), "[tab]");
    EXPECT_EQ(tool.exptz, "\t");
    tmp = ",x";
    EXPECT_EQ(tool.get_exptz(tmp), ",");
    EXPECT_EQ(tmp, ",");
    QString empty;
    EXPECT_EQ(tool.get_exptz(empty), ",");
    EXPECT_TRUE(empty.isEmpty());
    QStringList list{"junk"};
    tool.set_exptz(list);
    EXPECT_EQ(list, QStringList({"[tab]", ";", "#", ","}));

    tmp = "csvx";
    EXPECT_EQ(tool.get_expext(tmp), "csv");
    tool.set_expext(list);
    EXPECT_EQ(list, QStringList({"dat", "txt", "asc", "csv"}));
}

TEST_F(OregTest, UnknownProgramFileFallsBackToTheUserFolderAndWarns)
{
    oreg_tool unknown; // no program file and no application object
    QStringList warnings;
    oreg_dialogs d;
    d.warning = [&](const QString &t) { warnings << t; };
    unknown.set_dialogs(d);
    unknown.set_user_config_folder(user);
    unknown.init();
    EXPECT_EQ(unknown.ininame, user + "/settings.ini");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].endsWith(unknown.ininame));
    unknown.reg().WriteInteger("s", "k", 1);
    EXPECT_TRUE(unknown.free());
}

// A pending file that cannot be renamed (here a folder of that name) leaves the settings as
// they were: the old file is not removed first.
TEST_F(OregTest, PendingFileThatCannotReplaceTheSettingsLeavesThem)
{
    write_text(prog("meter.ini"), "[s]\nold=1\n");
    QDir(root.path()).mkpath("prog/meter2_1_5.qin/inside");
    tool.init();
    EXPECT_EQ(read_text(prog("meter.ini")), "[s]\nold=1\n\n"); // as the write test left it
    EXPECT_TRUE(tool.reg().ValueExists("s", "old"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Cannot replace the settings file "));
}

// Beside a read-only program folder the pending file can be neither renamed nor removed: it is
// applied once to the user's copy, and again only when it changes.
TEST_F(OregTest, PendingFileBesideAReadOnlyProgramFolderIsAppliedOnce)
{
    write_text(prog("meter.ini"), "[s]\nold=1\n");
    write_text(prog("meter2_1_5.qin"), "[s]\nnew=1\n");
    make_read_only(root.filePath("prog"));
    tool.init();
    EXPECT_EQ(tool.ininame, user + "/meter.ini");
    EXPECT_EQ(read_text(user + "/meter.ini"), "[s]\nnew=1\n");
    EXPECT_EQ(read_text(prog("meter.ini")), "[s]\nold=1\n");
    EXPECT_TRUE(QFile::exists(prog("meter2_1_5.qin")));
    EXPECT_TRUE(QFile::exists(user + "/meter2_1_5.qin.applied"));
    EXPECT_TRUE(messages.isEmpty());
    tool.reg().WriteInteger("s", "mine", 1);
    ASSERT_TRUE(tool.free());

    oreg_tool second; // the same pending file: the user's settings stay
    configure(second);
    EXPECT_TRUE(second.reg().ValueExists("s", "mine"));
    EXPECT_TRUE(messages.isEmpty());

    write_text(prog("meter2_1_5.qin"), "[s]\nnewer=1\n");
    oreg_tool third; // a new pending file is applied
    configure(third);
    EXPECT_TRUE(third.reg().ValueExists("s", "newer"));
    EXPECT_FALSE(third.reg().ValueExists("s", "mine"));
    EXPECT_TRUE(messages.isEmpty());
}

// A disk that fills up while the pending file is applied leaves the user's copy as it was and
// marks nothing, so that the next start tries again.
TEST_F(OregTest, PendingFileCutOffOnTheDiskIsAppliedAtTheNextStart)
{
    const QByteArray mine = "[s]\nmine=1\n";
    const QByteArray pending = "[s]\nnew=" + QByteArray(4000, 'x') + "\n";
    write_text(prog("meter.ini"), "[s]\nold=1\n");
    QDir().mkpath(user);
    write_text(user + "/meter.ini", mine);
    write_text(prog("meter2_1_5.qin"), pending);
    make_read_only(root.filePath("prog"));
    {
        const FileSizeLimit limit(1000);
        tool.init();
    }
    EXPECT_EQ(tool.ininame, user + "/meter.ini");
    EXPECT_EQ(read_text(user + "/meter.ini"), mine);
    EXPECT_EQ(QDir(user).entryList(QDir::Files | QDir::Hidden), QStringList{"meter.ini"});

    oreg_tool next;
    configure(next);
    next.init();
    EXPECT_EQ(read_text(user + "/meter.ini"), pending);
    EXPECT_TRUE(QFile::exists(user + "/meter2_1_5.qin.applied"));
}

// Only an absolute temp_inipath is taken; anything else would make a folder of that name in the
// working folder.
TEST_F(OregTest, TempPathThatIsNotAbsoluteIsIgnoredWithAWarning)
{
    make_read_only(root.filePath("prog"));
    QTemporaryDir working;
    const QString cwd = QDir::currentPath();
    for (const char *stored : {"c:\\tmp\\", "tmp", "..\\up", "sub/dir/"}) {
        SCOPED_TRACE(stored);
        messages.clear();
        write_text(prog("meter.ini"), QByteArray("[Program]\ntemp_inipath=") + stored + "\n");
        oreg_tool t;
        configure(t);
        QDir::setCurrent(working.path());
        t.init();
        QDir::setCurrent(cwd);
        EXPECT_EQ(t.ininame, user + "/meter.ini");
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0],
                  QString("temp_inipath is not an absolute path and is ignored: ") + stored);
        EXPECT_TRUE(QDir(working.path()).isEmpty());
    }
}

// In this program the copy in the temporary folder is the user's only settings file.
TEST_F(OregTest, EnteKeepsTheUsersSettingsAndRemovesOnlyAnEmptyFolder)
{
    write_text(prog("meter.ini"), "[f_main]\ntop=5\n");
    make_read_only(root.filePath("prog"));
    tool.init();
    ASSERT_TRUE(tool.is_substitute);
    ASSERT_TRUE(tool.deltempini);
    ASSERT_NE(tool.ininame, tool.orgini);
    tool.ente();
    EXPECT_EQ(read_text(user + "/meter.ini"), "[f_main]\ntop=5\n");

    oreg_tool writable; // the program folder in use; the temporary folder exists and is empty
    configure(writable);
    read_only.clear();
    writable.init();
    ASSERT_TRUE(QDir().mkpath(root.filePath("empty")));
    writable.tmpinipath = root.filePath("empty") + "/";
    writable.ente();
    EXPECT_FALSE(QFileInfo::exists(root.filePath("empty")));
}

TEST_F(OregTest, ChangeTmppathCopiesDecidesAndStoresTheChoice)
{
    const QString chosen = root.filePath("chosen");
    write_text(prog("meter.ini"), "[f_main]\ntop=5\n");
    tool.init(); // settings in the program folder
    chosen_folder = chosen;
    ASSERT_TRUE(tool.change_tmppath());
    EXPECT_EQ(tool.tmpinipath, chosen + "/");
    EXPECT_EQ(tool.ininame, prog("meter.ini"));
    EXPECT_FALSE(QFile::exists(chosen + "/meter.ini")); // the test copy is not kept
    ASSERT_TRUE(tool.free());
    EXPECT_EQ(tool.reg().ReadString("Program", "temp_inipath", ""), chosen + "/");
    tool.free();
    EXPECT_TRUE(messages.isEmpty());

    // A copy that was there before is the user's and stays.
    write_text(chosen + "/meter.ini", "[f_main]\ntop=7\n");
    ASSERT_TRUE(tool.change_tmppath());
    EXPECT_EQ(read_text(chosen + "/meter.ini"), "[f_main]\ntop=7\n");

    // A folder that cannot be written: refused, and nothing changes.
    const QString locked = root.filePath("locked");
    make_read_only(locked);
    chosen_folder = locked;
    EXPECT_FALSE(tool.change_tmppath());
    EXPECT_EQ(tool.tmpinipath, chosen + "/");
    EXPECT_EQ(tool.ininame, prog("meter.ini"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "the program has no write access to \r" + locked +
                               "/\rswitched back to\r" + root.filePath("prog") + "/");

    // Cancel keeps the folder.
    chosen_folder.reset();
    EXPECT_TRUE(tool.change_tmppath());
    EXPECT_EQ(tool.tmpinipath, chosen + "/");
}

TEST_F(OregTest, CheckAccessWritesBackOrNamesTheFolder)
{
    tool.init();
    EXPECT_TRUE(tool.check_access());
    EXPECT_TRUE(messages.isEmpty());
    tool.free();

    const QString missing = root.filePath("no/such/folder/meter.ini");
    tool.subst_ininame(missing);
    EXPECT_FALSE(tool.check_access());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "the program needs write access to \r" +
                               root.filePath("no/such/folder") + "/\rand all subfolders");
    EXPECT_FALSE(QFileInfo::exists(missing));
    tool.free();

    messages.clear();
    tool.ininame.clear();
    EXPECT_FALSE(tool.check_access());
    EXPECT_TRUE(messages.isEmpty());
}

// A settings file that exists but cannot be read must not be replaced by the little that the
// program would write: it runs on the defaults, says so naming the file, and leaves it alone.
// Run as another user, since root reads every file.
TEST(OregUnreadable, FileIsLeftAloneAndNamedInTheWarning)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const bool as_root = geteuid() == 0;
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                     QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                     QFile::ExeOther;
    ASSERT_TRUE(QDir(root.path()).mkdir("prog"));
    if (as_root) { // the other user may go everywhere in the test folder
        ASSERT_TRUE(QFile::setPermissions(root.path(), all));
        ASSERT_TRUE(QFile::setPermissions(root.filePath("prog"), all));
    }
    const QString settings = root.filePath("prog/meter.ini");
    write_text(settings, "[f_main]\ntop=5\n");
    const auto write_only = QFile::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(settings, write_only));
    if (as_root) { // the other user's own file, which it may write but not read
        ASSERT_EQ(chown(QFile::encodeName(settings).constData(), 65534, 65534), 0);
    }

    QProcess probe;
    if (as_root)
        probe.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", PROBE_PROGRAM,
                                root.path()});
    else
        probe.start(PROBE_PROGRAM, {root.path()});
    ASSERT_TRUE(probe.waitForFinished(30000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QStringList lines = QString::fromLocal8Bit(probe.readAllStandardOutput()).split('\n');
    EXPECT_EQ(lines, QStringList({"message: Cannot read the settings file " + settings +
                                      "||(the program starts with default settings and leaves "
                                      "the file unchanged)",
                                  "ininame: " + settings, "top: -1", "free: 0", ""}));

    EXPECT_EQ(QFile::permissions(settings) & all, write_only);
    QFile::setPermissions(settings, write_only | QFile::ReadOwner);
    EXPECT_EQ(read_text(settings), "[f_main]\ntop=5\n");
    EXPECT_EQ(QDir(root.filePath("prog")).entryList(QDir::Files), QStringList({"meter.ini"}));
}
