/*
 * Tests of the time-course window Tf_tc, driven through its own buttons and add_value. The fixture
 * sends the export into a temporary folder, hands the window a stopwatch that reads the test's
 * `now` and a clock stuck at one instant, and shows the window. A test presses Save to start a
 * recording, moves `now` while feeding values, and presses Save again to stop it. The checks cover
 * the exported bytes, the long course's one point per completed interval, number and file-name
 * formats per locale, name collisions, failures to create or write, and the check boxes.
 */
#include "uf_tc.h"

#include "qu_oreg.h"
#include "test_output.h"
#include "tqmeminifile.h"
#include "window_test.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <vector>

namespace {

// The window with its exports in a temporary folder and its stopwatch in the test's hand.
class TimeCourse : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // oreg is shared by the whole process, so its data path is put back in TearDown.
        saved_datapath = oreg.datapath;
        oreg.datapath = folder.path() + u'/';
        w = std::make_unique<Tf_tc>();
        // The lambda reads `now` at every call, so a test moves time by assigning `now` before
        // each feed.
        w->stopwatch_seconds = [this] { return now; };
        // A clock that never moves gives a predictable file name and makes two recordings in one
        // test collide on the same name.
        w->clock = [] { return QDateTime(QDate(2026, 12, 10), QTime(14, 5, 33)); };
        show_and_wait(*w);
    }
    void TearDown() override
    {
        // The window goes first, while the data path and the scripted message service it was built
        // with are still in place.
        w.reset();
        oreg.datapath = saved_datapath;
        WindowTest::TearDown();
    }

    void press_save() { QTest::mouseClick(w->ui.b_save, Qt::LeftButton); }
    void feed(float fmean, float fmaxp, float fmaxn, float intens)
    {
        w->add_value(fmean, fmaxp, fmaxn, intens);
    }
    QStringList files() const
    {
        // The export lands in the "data" subfolder; the names come back sorted, files only.
        return QDir(folder.filePath("data")).entryList(QDir::Files, QDir::Name);
    }
    static QByteArray bytes_of(const QString &path)
    {
        QFile f(path);
        // A missing file gives "<missing>", so an expectation of an empty file cannot pass by
        // accident.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The short course takes every value fed: its point count is compared with the number of
    // values fed.
    TSLScopeModel &short_course() { return w->ui.fr_dia1->Scope()->model(); }
    // The long course takes one point per completed interval, at x = k·interval.
    TSLScopeModel &long_course() { return w->ui.fr_dia2->Scope()->model(); }

    // Interval k of the scripted run: values around these bases, whose averages the lines
    // must show.
    struct Base
    {
        float fmean, fmaxp, fmaxn, intens;
    };
    // For example, base(2) is {3.5, 5.0, -4.5, 320.5}, which is the third line of the expected
    // exports.
    static Base base(int k) { return {1.5f + k, 3.0f + k, -2.5f - k, 120.5f + 100.0f * k}; }

    // Seconds (k·I, (k+1)·I): pairs base ∓ d, so the average is the base; at (k+1)·I the base
    // itself, which completes interval k. Returns the values fed.
    int run_interval(int k, int interval)
    {
        const Base b = base(k);
        int fed = 0;
        for (now = std::int64_t(k) * interval + (k ? 1 : 0); now < std::int64_t(k + 1) * interval;
             ++now) {
            for (float d : {-0.25f, 0.25f}) {
                // The offsets cancel within each pair, so the pairs average to the base. For
                // intens the offset is ±10: 110.5 and 130.5 average to 120.5.
                feed(b.fmean + d, b.fmaxp - d, b.fmaxn + d, b.intens + 40 * d);
                ++fed;
            }
        }
        now = std::int64_t(k + 1) * interval;
        feed(b.fmean, b.fmaxp, b.fmaxn, b.intens);
        // The count includes the closing value, so that the total matches the short course's point
        // count.
        return fed + 1;
    }

    QTemporaryDir folder;
    QString saved_datapath;
    std::int64_t now = 0;
    std::unique_ptr<Tf_tc> w;
};

} // namespace

TEST_F(TimeCourse, WritesEachIntervalsAveragesAndDropsTheIncompleteOne)
{
    // Each case has a different decimal separator and interval length. The time column counts
    // k·interval, and only the first column has a header.
    const struct
    {
        QLocale locale;
        int interval;
        QByteArray expected;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), 10,
         "time\tintens\t\r\n"
         "0\t120,5\t1,5\t3,0\t-2,5\t\r\n"
         "10\t220,5\t2,5\t4,0\t-3,5\t\r\n"
         "20\t320,5\t3,5\t5,0\t-4,5\t\r\n"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1,
         "time\tintens\t\r\n"
         "0\t120.5\t1.5\t3.0\t-2.5\t\r\n"
         "1\t220.5\t2.5\t4.0\t-3.5\t\r\n"
         "2\t320.5\t3.5\t5.0\t-4.5\t\r\n"},
    };
    for (const auto &c : cases) {
        // The export formats numbers in the default locale, so this selects the separator that the
        // expected bytes use.
        QLocale::setDefault(c.locale);
        w->ui.ev_intervall->setvalue(c.interval);
        now = 0;
        // The short course is cleared so that the count at the end covers only this case's values.
        short_course().clear_all();
        press_save();
        // If the recording did not start, no file exists, so the remaining checks would be
        // meaningless.
        ASSERT_TRUE(w->ui.b_save->Down());
        // export_file names the file of the recording that has just begun.
        const QString file = w->export_file();
        int fed = 0;
        for (int k = 0; k < 3; ++k)
            fed += run_interval(k, c.interval);
        // A fourth interval short of its end, then the recording stops.
        for (now = 3 * c.interval; now < 4 * c.interval; ++now, ++fed)
            feed(9, 9, 9, 9);
        // The fourth interval never reaches 4·interval, so the second Save stops the recording
        // without writing a line for it.
        press_save();
        EXPECT_FALSE(w->ui.b_save->Down());
        // The comparison is byte for byte, including the CRLF line ends and the trailing tab.
        EXPECT_EQ(bytes_of(file), c.expected) << c.interval;

        std::vector<QPointF> expected_long;
        for (int k = 0; k < 3; ++k)
            expected_long.emplace_back(k * c.interval, base(k).intens);
        // The intensity channel (3) must hold exactly the three interval averages. The other
        // channels are spot-checked below, one point each.
        EXPECT_EQ(long_course().channel(3).points(), expected_long);
        EXPECT_EQ(long_course().channel(0).points()[2], QPointF(2 * c.interval, base(2).fmean));
        EXPECT_EQ(long_course().channel(1).points()[1], QPointF(c.interval, base(1).fmaxp));
        EXPECT_EQ(long_course().channel(2).points()[0], QPointF(0, base(0).fmaxn));
        // Every value fed, including the unfinished fourth interval, reaches the short course.
        EXPECT_EQ(short_course().channel(3).count(), fed);

        // Only the German export is kept as a sample. It is written under a .new name first and
        // moved into place after the loop.
        if (c.interval == 10)
            QFile::copy(file,
                        output_file(WINDOW_GRAB_DIR, QStringLiteral("time_course_export.dat.new")));
    }
    // QFile::rename fails when the target already exists, so the old sample is removed first.
    const QString kept = output_file(WINDOW_GRAB_DIR, QStringLiteral("time_course_export.dat"));
    QFile::remove(kept);
    EXPECT_TRUE(QFile::rename(kept + ".new", kept));
    // Each case recorded its own file, since the stopped clock gives the second Save a numbered
    // name rather than reusing the first.
    EXPECT_EQ(files().size(), 2);
    // No message box was shown in either case.
    EXPECT_TRUE(script->boxes.empty());
}

// The columns are time, intens, fmean, fmaxp, fmaxn, in that order, each followed by a tab. Floats
// get one decimal, and 45000 gets an exponent. NaN prints as "-", and -0.04 prints as 0.0 without
// a sign.
TEST_F(TimeCourse, NumberFormatOfALine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        QLocale locale;
        std::int64_t t;
        float intens, fmean, fmaxp, fmaxn;
        QString expected;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), 20, 123.456f, 0.04f, 45000, nan,
         "20\t123,5\t0,0\t4,5E+4\t-\t"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 10001, 123.456f, -0.04f, 9999.4f, 2,
         "10001\t123.5\t0.0\t9999.0\t2.0\t"},
        // One byte cannot hold the Arabic separator; digits stay 0-9.
        {QLocale(QLocale::Arabic, QLocale::Egypt), 30, 123.456f, 1.25f, 45000, -7.5f,
         "30\t123.5\t1.2\t4.5E+4\t-7.5\t"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(time_course_line(c.t, c.intens, c.fmean, c.fmaxp, c.fmaxn, c.locale), c.expected)
            << c.locale.name().toStdString();
}

// The name is "intens_", the stopped clock's date and time in the locale's short format, then
// ".dat". Slashes are dropped, colons become underscores, and a space becomes a hyphen, so no
// separator turns the name into a path. Each expected name has only the digits 0-9.
TEST_F(TimeCourse, FileNameNeverMakesAPath)
{
    const QDateTime when(QDate(2026, 12, 10), QTime(14, 5, 33));
    const struct
    {
        QLocale locale;
        QString expected;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "intens_10.12.26-14_05_33.dat"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "intens_121026-2_05_33-PM.dat"},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "intens_10122026-2_05_33-.dat"},
        // Chakma's digits lie beyond the 16-bit range: each is a surrogate pair.
        {QLocale(QLocale::Chakma, QLocale::Bangladesh), "intens_101226-2_05_33-PM.dat"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(time_course_file_name(when, c.locale), c.expected)
            << c.locale.name().toStdString();
}

// free_time_course_path returns the name itself when it is free. Otherwise it puts _n before the
// extension, starting at 2 and skipping numbers already taken: with a and a_2 present, a_3 comes
// back.
TEST_F(TimeCourse, ATakenNameGetsANumberAndNoFileIsReplaced)
{
    const QString data = folder.filePath("data");
    ASSERT_TRUE(QDir().mkpath(data));
    EXPECT_EQ(free_time_course_path(data, "intens_a.dat"), QDir(data).filePath("intens_a.dat"));
    for (const char *name : {"intens_a.dat", "intens_a_2.dat"}) {
        QFile f(QDir(data).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(free_time_course_path(data, "intens_a.dat"), QDir(data).filePath("intens_a_3.dat"));

    // Two recordings within one second (the clock stands still): two files, the first one
    // kept whole.
    const QString name = time_course_file_name(w->clock());
    // One completed interval at I=10, then stop: a header and one line, hence two newlines.
    press_save();
    run_interval(0, 10);
    press_save();
    const QString first = w->export_file();
    EXPECT_EQ(first, QDir(data).filePath(name));
    const QByteArray first_bytes = bytes_of(first);
    ASSERT_EQ(first_bytes.count('\n'), 2);
    // A second recording in the same second takes the _2 name instead of overwriting the first
    // file.
    press_save();
    EXPECT_EQ(w->export_file(), QDir(data).filePath(name.chopped(4) + "_2.dat"));
    press_save();
    EXPECT_EQ(bytes_of(first), first_bytes);
    // Four files: intens_a, intens_a_2, and the two recordings.
    EXPECT_EQ(files().size(), 4);
}

// Save at second 0, but the first interval is timed from the first value at 25. Its pairs at 25…34
// and the base at 35 complete it, and it is written with time 0. The default German locale from
// WindowTest gives the commas.
TEST_F(TimeCourse, AnIntervalStartsAtTheFirstValueAfterSaveOrStart)
{
    w->ui.ev_intervall->setvalue(10);
    press_save();
    const QString file = w->export_file();
    // No value for 25 s after Save; then a whole interval of the signal.
    now = 25;
    const Base b = base(0);
    for (; now < 35; ++now)
        for (float d : {-0.25f, 0.25f})
            feed(b.fmean + d, b.fmaxp - d, b.fmaxn + d, b.intens + 40 * d);
    feed(b.fmean, b.fmaxp, b.fmaxn, b.intens);
    // Half an interval of another run, stopped; a Start 20 s later drops it.
    for (; now < 40; ++now)
        feed(9, 9, 9, 9);
    now = 60;
    // start_interval drops the five values of the unfinished run at 35…39, and the next interval
    // begins at 60. Its constant values at 60…70 average to base(1) and are written with time 10.
    w->start_interval();
    const Base c = base(1);
    for (; now < 70; ++now)
        feed(c.fmean, c.fmaxp, c.fmaxn, c.intens);
    feed(c.fmean, c.fmaxp, c.fmaxn, c.intens);
    press_save();
    // The time column counts the intervals written since Save.
    EXPECT_EQ(bytes_of(file), "time\tintens\t\r\n"
                              "0\t120,5\t1,5\t3,0\t-2,5\t\r\n"
                              "10\t220,5\t2,5\t4,0\t-3,5\t\r\n");
}

TEST_F(TimeCourse, ADataFolderThatCannotBeMadeLeavesSaveUpAndNoFile)
{
    QFile blocker(folder.filePath("data")); // a plain file in the folder's place, even for root
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The failed start leaves the button up and the interval editable, and shows exactly one
    // message naming the intended path.
    press_save();
    EXPECT_FALSE(w->ui.b_save->Down());
    EXPECT_TRUE(w->ui.ev_intervall->isEnabled());
    ASSERT_EQ(script->boxes.size(), 1u);
    EXPECT_TRUE(script->boxes[0].text.startsWith("error creating file\r" +
                                                 folder.filePath("data/intens_")));
    // Values fed after the failed start do not reach the long course, and the blocking file stays
    // empty.
    run_interval(0, 10);
    EXPECT_EQ(long_course().channel(0).count(), 0);
    EXPECT_EQ(bytes_of(folder.filePath("data")), QByteArray());
    EXPECT_EQ(script->boxes.size(), 1u);
}

// The limit on file size is set to the file's present size, so the line that completes interval 1
// cannot be written. With SIGXFSZ ignored, the process is not killed by the signal; the write
// fails instead. The limits are restored right after that interval.
TEST_F(TimeCourse, AFailingWriteEndsTheRecordingAndKeepsTheLinesWritten)
{
    press_save();
    run_interval(0, 10);
    const QString file = w->export_file();
    const QByteArray written = bytes_of(file);

    // No byte beyond what the file holds now can be written, not even by root.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(written.size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    run_interval(1, 10);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    ASSERT_EQ(script->boxes.size(), 1u);
    // The message names the file. The recording ends, and the file keeps exactly the lines written
    // before the failure.
    EXPECT_EQ(script->boxes[0].text, "error writing file\r" + file);
    EXPECT_FALSE(w->ui.b_save->Down());
    EXPECT_TRUE(w->ui.ev_intervall->isEnabled());
    EXPECT_EQ(bytes_of(file), written);
    run_interval(2, 10);
    // After the failure, a completed interval writes nothing more.
    EXPECT_EQ(bytes_of(file), written);
}

// Save clears the long course but keeps the five short-course values, and locks the interval field
// until the second Save.
TEST_F(TimeCourse, SaveLocksTheIntervalAndClearsOnlyTheLongCourse)
{
    for (int i = 0; i < 5; ++i)
        feed(1, 2, 3, 4);
    long_course().channel(0).add_xy_point(0, 1);
    EXPECT_TRUE(w->ui.ev_intervall->isEnabled());
    press_save();
    EXPECT_FALSE(w->ui.ev_intervall->isEnabled());
    EXPECT_EQ(long_course().channel(0).count(), 0);
    EXPECT_EQ(short_course().channel(0).count(), 5);
    press_save();
    EXPECT_TRUE(w->ui.ev_intervall->isEnabled());
    // The short course is limited to 10000 points.
    EXPECT_EQ(short_course().size_limit(), 10000);
}

TEST_F(TimeCourse, CheckBoxesHideTheirChannelInBothDiagramsAndLeaveTheFileAlone)
{
    const struct
    {
        Tcb *box;
        int channel;
    } cases[] = {
        {w->ui.cb_fmean, 0}, {w->ui.cb_fmaxp, 1}, {w->ui.cb_fmaxn, 2}, {w->ui.cb_intens, 3}};
    press_save();
    for (const auto &c : cases) {
        for (int i = 0; i < 4; ++i)
            for (TSLScopeModel *m : {&short_course(), &long_course()})
                ASSERT_TRUE(m->channel(i).visible());
        // The click goes near the box's left edge at half its height. A second click restores the
        // channel before the next case.
        QTest::mouseClick(c.box, Qt::LeftButton, {}, QPoint(5, c.box->height() / 2));
        for (int i = 0; i < 4; ++i)
            for (TSLScopeModel *m : {&short_course(), &long_course()})
                EXPECT_EQ(m->channel(i).visible(), i != c.channel) << c.channel << ' ' << i;
        QTest::mouseClick(c.box, Qt::LeftButton, {}, QPoint(5, c.box->height() / 2));
    }
    // With intens hidden, the exported line still holds every column.
    QTest::mouseClick(w->ui.cb_intens, Qt::LeftButton, {}, QPoint(5, 5));
    run_interval(0, 10);
    press_save();
    EXPECT_TRUE(bytes_of(w->export_file()).endsWith("0\t120,5\t1,5\t3,0\t-2,5\t\r\n"));
}

TEST_F(TimeCourse, CloseHidesAndTellsTheMainWindow)
{
    int closed = 0;
    // on_close is the hook toward the main window; it must fire exactly once.
    w->on_close = [&closed] { ++closed; };
    QTest::mouseClick(w->ui.b_close, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(closed, 1);
    feed(1, 2, 3, 4); // still takes values
    EXPECT_EQ(short_course().channel(0).count(), 1);
}

TEST_F(TimeCourse, DestroyingTheWindowClosesARunningExport)
{
    press_save();
    run_interval(0, 10);
    const QString file = w->export_file();
    w.reset();
    // The header plus one interval line were on disk once the window was destroyed.
    EXPECT_EQ(bytes_of(file).count('\n'), 2);
    EXPECT_TRUE(QFile::remove(file)); // no handle left open
}

TEST_F(TimeCourse, GrabWithBothCourses)
{
    w->resize(900, 600);
    w->ui.fr_dia1->init("short tc");
    w->ui.fr_dia2->init("long tc");
    w->ui.fr_dia1->ui.cb_auto->setChecked(true);
    w->ui.fr_dia2->ui.cb_auto->setChecked(true);
    w->ui.ev_intervall->setvalue(1);
    w->show_it();
    press_save();
    // now = i/20 gives 20 values per second over 30 s. With a 1 s interval, that yields about 30
    // long-course points, above the 20 checked.
    for (int i = 0; i <= 600; ++i) {
        now = i / 20;
        const float s = std::sin(i * 0.05f);
        feed(2 + s, 4 + s, -1 - s, 3 + 2 * std::cos(i * 0.02f));
    }
    press_save();
    EXPECT_GT(long_course().channel(0).count(), 20);
    QTest::qWait(50);
    save_grab(*w, "time_course.png");
}

// This test has no fixture. oreg is set up only once per process, and a static program folder
// outlives every test that relies on it.
TEST(TimeCourseSettings, CreateAndDestroyLeaveNoSettingsSection)
{
    static QTemporaryDir program_folder;
    if (!oreg.fis_init) {
        oreg.set_program_file(program_folder.filePath("vevided_test"));
        oreg.init();
    }
    QTemporaryDir folder;
    const QString ini = folder.filePath("settings.ini");
    // The ini file is redirected to a temporary path. After creating and destroying the window and
    // freeing oreg, that file is read back to check that none of the window's sections were
    // stored.
    oreg.subst_ininame(ini);
    {
        Tf_tc w;
    }
    ASSERT_TRUE(oreg.free());
    oreg.subst_ininame({});
    const TQmeminifile stored(ini);
    for (const char *section : {"f_tc", "fr_dia1", "fr_dia2", "cp_para"})
        EXPECT_FALSE(stored.SectionExists(section)) << section;
}
