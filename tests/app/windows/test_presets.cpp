// Presets through the main window's Load and Save buttons, on the program's own start-up.
#include "file_size_limit.h"
#include "main_window_fixture.h"
#include "tqmeminifile.h"
#include "u_presets.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <cerrno>

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file and an
// empty one compare equal. The tests compare these bytes before and after a click to show that a
// load or a failed save left the file exactly as it was.
QByteArray bytes_of(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failing ASSERT here returns only from this helper, not from the calling test, because gtest's
// fatal assertions leave the current function. The write must also report every byte written.
void write_file(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Sorted so the list compares with six regardless of the order in which the store writes the
// sections.
QStringList sections_of(const QString &name)
{
    QStringList s = TQmeminifile(name).ReadSections();
    s.sort();
    return s;
}

// The six sections a saved preset must hold, no more and no fewer, sorted as sections_of returns
// them.
const QStringList six = {"f_def", "f_main", "fr_dia1", "fr_dia2", "fr_dia3", "fr_spektrum"};

class PresetTest : public MainWindowTest
{
protected:
    // Presets go in the conf folder below the test's program folder, the folder path() resolves.
    QString conf(const char *name) const { return path("conf/") + QString::fromUtf8(name); }
    void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The texts of the boxes shown since the last call.
    QStringList shown()
    {
        QStringList texts;
        for (const auto &b : dialogs->boxes)
            texts << b.text;
        // Clearing the log means the next call sees only boxes from later clicks, so an empty list
        // shows that a click raised no box.
        dialogs->boxes.clear();
        return texts;
    }
};

TEST(PresetName, LastComponentLosesControlsAndFinalExtension)
{
    // Only the last component is changed. Control characters are dropped, and the final extension,
    // if any, becomes .ini. For example, fast.tar.gz loses only .gz and becomes fast.tar.ini, and
    // the dots in the folder my.ini.d are left alone. If nothing is left before .ini, as with
    // .ini, \x02.ini or a bare folder, the result is the empty string.
    const std::pair<const char *, const char *> cases[] = {
        {"/c/fast", "/c/fast.ini"},
        {"/c/fast.txt", "/c/fast.ini"},
        {"/c/fast.ini", "/c/fast.ini"},
        {"/c/fast.", "/c/fast.ini"},
        {"/c/fast.tar.gz", "/c/fast.tar.ini"},
        {"/c/my.ini.d/fast", "/c/my.ini.d/fast.ini"},
        {"/c/my.dir/fast.txt", "/c/my.dir/fast.ini"},
        {"/c/fa\tst\x01\x7f.txt", "/c/fast.ini"},
        {"/c/.ini", ""},
        {"/c/\x02.ini", ""},
        {"/c/", ""},
    };
    for (const auto &[chosen, expected] : cases) {
        SCOPED_TRACE(chosen);
        EXPECT_EQ(preset_file_name(QString::fromUtf8(chosen)), QString::fromUtf8(expected));
    }
}

TEST_F(PresetTest, SavedValuesComeBackWithTheirHandlers)
{
    // The body runs inside the started program. One value of each kind of control is set, saved,
    // changed, and loaded again. Each value and its side effect must come back.
    start([&](Tf_main &w) {
        w.ui.ev_average->setvalue(33);
        w.ui.cb_datai->setChecked(true);
        w.ui.rg_anglepreselection->setItemIndex(2);
        w.ui.fr_dia2->ui.cb_auto->setChecked(false);
        w.ui.fr_dia1->ui.evp_minmax->setval2(1500);
        w.ui.cb_dia3->setchecked(true);
        // The chosen name ends in .txt, so the save must write mine.ini, the name preset_file_name
        // gives.
        dialogs->answer_file(conf("mine.txt"));
        click(w.ui.b_presave);
        EXPECT_EQ(shown(), QStringList{"Preset save to " + conf("mine.ini")});
        EXPECT_EQ(dialogs->file_requests.back().title, QStringLiteral("Save Preset"));
        EXPECT_EQ(sections_of(conf("mine.ini")), six);
        // Neither a save nor a load may leave oreg.ininame different from oreg.orgini.
        EXPECT_EQ(oreg.ininame, oreg.orgini);
        // Kept so that the check after the load can show that loading does not write the preset
        // back.
        const QByteArray saved = bytes_of(conf("mine.ini"));

        w.ui.ev_average->setvalue(44);
        w.ui.cb_datai->setChecked(false);
        w.ui.rg_anglepreselection->setItemIndex(0);
        w.ui.fr_dia2->ui.cb_auto->setChecked(true);
        w.ui.fr_dia1->ui.evp_minmax->setval2(900);
        w.ui.cb_dia3->setchecked(false);
        // These are the states before the load. fr_dia3 is hidden and channel 0 of fr_dia1 is
        // invisible, so checks 371 and 372 show that the handlers ran, not merely that the values
        // were set.
        ASSERT_TRUE(w.ui.fr_dia3->isHidden());
        TSLScopeModel &d1 = w.ui.fr_dia1->Scope()->model();
        ASSERT_FALSE(d1.channel(0).visible());

        dialogs->answer_file(conf("mine.ini"));
        click(w.ui.b_preload);
        EXPECT_EQ(shown(), QStringList{"Preset load from " + conf("mine.ini")});
        EXPECT_EQ(dialogs->file_requests.back().title, QStringLiteral("Load Preset"));
        EXPECT_EQ(w.ui.ev_average->value(), 33);
        EXPECT_TRUE(w.ui.cb_datai->isChecked());
        EXPECT_EQ(w.ui.rg_anglepreselection->ItemIndex(), 2);
        EXPECT_FALSE(w.ui.fr_dia2->ui.cb_auto->isChecked());
        EXPECT_EQ(w.ui.fr_dia1->ui.evp_minmax->val2(), 1500);
        EXPECT_TRUE(d1.channel(0).visible());   // the box's handler ran
        EXPECT_FALSE(w.ui.fr_dia3->isHidden()); // the diagram area was laid out anew
        EXPECT_EQ(bytes_of(conf("mine.ini")), saved);
        EXPECT_EQ(oreg.ininame, oreg.orgini);
    });
    // Closing stores the loaded values in the program's settings file.
    const QSettings settings(settings_file(), QSettings::IniFormat);
    // start returns once the program has closed. Its settings file must then hold the loaded 33
    // and 1500, not the 44 and 900 set before the load.
    EXPECT_EQ(settings.value("f_main/ev_average").toDouble(), 33);
    EXPECT_EQ(settings.value("fr_dia1/evp_minmax_2").toDouble(), 1500);
}

TEST_F(PresetTest, SavingReplacesAnExistingFileWhole)
{
    ASSERT_TRUE(QDir(path("conf")).mkpath("."));
    // A foreign section and a stale key under f_main. A save that merged with the old file would
    // keep them.
    write_file(conf("old.ini"), "[foreign]\nx=1\n[f_main]\nstale_key=7\n");
    start([&](Tf_main &w) {
        // Given without an extension, the name gains .ini.
        dialogs->answer_file(conf("old"));
        click(w.ui.b_presave);
        EXPECT_EQ(shown(), QStringList{"Preset save to " + conf("old.ini")});
    });
    EXPECT_EQ(sections_of(conf("old.ini")), six);
    EXPECT_FALSE(TQmeminifile(conf("old.ini")).ValueExists("f_main", "stale_key"));
}

TEST_F(PresetTest, FilesThatAreNoPresetChangeNothingAndAreToldWhy)
{
    ASSERT_TRUE(QDir(path("conf")).mkpath("."));
    // Each would set ev_average to 77, were it read.
    // The store keeps no comments or blank lines: a write-back would show.
    const QByteArray valid = "; mine\n[f_main]\n\nev_average=77\n";
    // These are 4096 bytes from a fixed formula, every value below 251. The content is the same on
    // each run, so a failure repeats.
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    QByteArray oversized = valid;
    // Comment lines are appended until the file just passes preset_size_limit. The valid section
    // stays at the head, so the size is the only thing that can cause the refusal.
    while (oversized.size() <= preset_size_limit)
        oversized += "; padding padding padding padding padding padding padding\n";
    write_file(conf("garbage.ini"), garbage);
    // ev_average appears only under sections other than f_main and f_def, so the file counts as no
    // preset.
    write_file(conf("foreign.ini"), "[Info]\nev_average=77\n[f_tc]\nev_average=77\n");
    write_file(conf("oversized.ini"), oversized);
    // This makes a folder named folder.ini, not a file.
    ASSERT_TRUE(QDir(path("conf")).mkpath("folder.ini"));

    const QString no_preset = "The file is no preset: it has no section f_main or f_def.";
    const struct
    {
        QString file, reason;
    } cases[] = {
        {conf("missing.ini"), "The file does not exist."},
        {conf("garbage.ini"), no_preset},
        {conf("foreign.ini"), no_preset},
        {conf("oversized.ini"), "The file is larger than 1 MiB, more than any preset holds."},
        {conf("folder.ini"), "It is a folder."},
        // A file whose reading fails, even for root.
        {"/proc/self/mem", "The file cannot be read: " + qt_error_string(EIO)},
    };
    // Each refused file must raise exactly one box: the file name, then '\r', then the reason.
    // ev_average must keep its start-up value of 25, and the file's bytes must stay as they were.
    start([&](Tf_main &w) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.file.toStdString());
            const QByteArray before = bytes_of(c.file);
            dialogs->answer_file(c.file);
            click(w.ui.b_preload);
            EXPECT_EQ(shown(),
                      QStringList{"Error loading Preset from " + c.file + '\r' + c.reason});
            EXPECT_EQ(w.ui.ev_average->value(), 25);
            EXPECT_EQ(bytes_of(c.file), before);
            EXPECT_EQ(oreg.ininame, oreg.orgini);
        }
        // A failed load must not create the file it was asked to read.
        EXPECT_FALSE(QFile::exists(conf("missing.ini")));
        EXPECT_TRUE(QFileInfo(conf("folder.ini")).isDir());
        // The same preset within the size limit is read.
        write_file(conf("valid.ini"), valid);
        dialogs->answer_file(conf("valid.ini"));
        click(w.ui.b_preload);
        EXPECT_EQ(shown(), QStringList{"Preset load from " + conf("valid.ini")});
        EXPECT_EQ(w.ui.ev_average->value(), 77);
        EXPECT_EQ(bytes_of(conf("valid.ini")), valid);
    });
}

TEST_F(PresetTest, SavesThatCannotBeDoneLeaveNoFile)
{
    start([&](Tf_main &w) {
        // A folder takes the name that a save to blocked would write.
        ASSERT_TRUE(QDir(path("conf")).mkpath("blocked.ini"));
        const QStringList before = QDir(path("conf")).entryList(QDir::AllEntries | QDir::Hidden);
        struct Case
        {
            QString chosen, message;
        };
        // These are a target taken by a folder, a name with nothing before .ini, a folder path
        // that does not exist, and the program's own settings file. Each must end in a single
        // error box naming the .ini path.
        const Case cases[] = {
            {conf("blocked"), "Error saving Preset to " + conf("blocked.ini")},
            {conf(".ini"), "Error saving Preset to " + conf(".ini")},
            {conf("no/such/folder/p"), "Error saving Preset to " + conf("no/such/folder/p.ini")},
            {settings_file(), "Error saving Preset to " + settings_file()},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.chosen.toStdString());
            dialogs->answer_file(c.chosen);
            click(w.ui.b_presave);
            EXPECT_EQ(shown(), QStringList{c.message});
            EXPECT_EQ(oreg.ininame, oreg.orgini);
        }
        EXPECT_TRUE(QFileInfo(conf("blocked.ini")).isDir());
        // The conf listing, hidden entries included, must match the one taken before. So no failed
        // save may leave a file or a temporary file behind.
        EXPECT_EQ(QDir(path("conf")).entryList(QDir::AllEntries | QDir::Hidden), before);
    });
}

// A disk that fills up while a preset is saved over an old one keeps the old one whole.
TEST_F(PresetTest, ASaveCutOffOnTheDiskKeepsTheOldPreset)
{
    ASSERT_TRUE(QDir(path("conf")).mkpath("."));
    const QByteArray old = "[f_main]\nev_average=77\n";
    write_file(conf("old.ini"), old);
    start([&](Tf_main &w) {
        // A first, complete save measures how large a full preset is on the disk.
        dialogs->answer_file(conf("whole"));
        click(w.ui.b_presave);
        ASSERT_EQ(shown(), QStringList{"Preset save to " + conf("whole.ini")});
        const QStringList before = QDir(path("conf")).entryList(QDir::AllEntries | QDir::Hidden);
        {
            // Room for half the preset: the windows' store, written first, is as large, so
            // the save is cut there or in the preset itself.
            const FileSizeLimit limit(QFileInfo(conf("whole.ini")).size() / 2);
            // This save runs while limit exists. The block closes before the checks, so they run
            // without the limit.
            dialogs->answer_file(conf("old"));
            click(w.ui.b_presave);
        }
        const QStringList boxes = shown();
        ASSERT_EQ(boxes.size(), 1);
        // Only the first line of the box is compared. What follows '\r' or '\n' depends on the
        // error the disk gave.
        EXPECT_EQ(boxes[0].split(QRegularExpression("[\r\n]")).first(),
                  "Error saving Preset to " + conf("old.ini"));
        // old.ini must keep its old bytes, and the conf listing must be unchanged, so the cut-off
        // save leaves no partial file anywhere.
        EXPECT_EQ(bytes_of(conf("old.ini")), old);
        EXPECT_EQ(QDir(path("conf")).entryList(QDir::AllEntries | QDir::Hidden), before);
    });
}

TEST_F(PresetTest, CancelShowsOnlyThatItWasCanceled)
{
    // Cancelling either file dialog must raise exactly one box saying so, and ev_average must keep
    // its start-up value of 25.
    start([&](Tf_main &w) {
        dialogs->cancel_file();
        click(w.ui.b_preload);
        EXPECT_EQ(shown(), QStringList{"Preset loading canceled"});
        dialogs->cancel_file();
        click(w.ui.b_presave);
        EXPECT_EQ(shown(), QStringList{"Preset saving canceled"});
        EXPECT_EQ(w.ui.ev_average->value(), 25);
    });
}

} // namespace
