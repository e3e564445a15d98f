#include "qu_oreg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        tool.set_program_file(program);
        tool.set_user_config_folder(user);
        tool.set_user_data_folder(root.filePath("data"));
        tool.set_folder_writable_probe([this](const QString &folder) {
            return !read_only.contains(QDir::cleanPath(folder));
        });
        oreg_dialogs d;
        d.warning = d.error = d.message = [this](const QString &t) { messages << t; };
        tool.set_dialogs(d);
    }
    QString prog(const char *name) const { return root.filePath(QStringLiteral("prog/") + name); }
    void make_read_only(const QString &folder) { read_only << QDir::cleanPath(folder); }

    QTemporaryDir root;
    QString program, user;
    QStringList read_only, messages;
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
    next.set_folder_writable_probe([this](const QString &f) { return f != root.filePath("prog/"); });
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
    write_text(prog("meter.ini"), QByteArray("[Program]\ntemp_inipath=") +
                                      elsewhere.toUtf8() + "//\n");
    other.set_program_file(program);
    other.set_user_config_folder(user);
    other.set_folder_writable_probe([this](const QString &f) { return f != root.filePath("prog/"); });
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
