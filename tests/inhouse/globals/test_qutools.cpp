/*
 * Checks the global tool objects of the in-house library: shared values, the order in which
 * create_tools builds the tools, how free_tools releases them, and helpers that ask through the
 * message service. ToolsTest creates the tools for each test and installs a
 * scripted_message_service whose recorded boxes and file requests the tests read back. TearDown
 * puts the widget service back before freeing the tools, so no test inherits another's script or
 * live tools. The file-size test works on real files in a temporary folder.
 */
#include "qutools.h"

#include "k_about.h"
#include "k_xmlser.h"
#include "qu_omess.h"
#include "quvar.h"
#include "uf_mymessage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The tools exist for one test, with a scripted message service.
class ToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(create_tools());
        auto s = std::make_unique<scripted_message_service>();
        // The raw pointer stays usable after the move because set_dialogs takes ownership and
        // keeps the object until the next set_dialogs call in TearDown.
        script = s.get();
        omessage_tool::set_dialogs(std::move(s));
    }
    void TearDown() override
    {
        omessage_tool::set_dialogs(nullptr);
        free_tools();
    }

    scripted_message_service *script = nullptr;
};

} // namespace

// Pins the shared values other code reads, without creating any tools; zero_doubles must hold
// exactly 0.0 in every entry, checked with all_of.
TEST(Quvar, SharedValues)
{
    EXPECT_EQ(firma, firmen::Quarn);
    EXPECT_FALSE(is_koenner);
    EXPECT_EQ(zero_doubles.size(), 16385u);
    EXPECT_TRUE(
        std::all_of(zero_doubles.begin(), zero_doubles.end(), [](double d) { return d == 0.0; }));
    EXPECT_EQ(epsilon, 1e-10);
    EXPECT_EQ(single_size, 4);
}

// Runs without the fixture so it can see the state before create_tools; firma is set to another
// brand first to show that create_tools resets it.
TEST(Tools, CreatedInOrderAndReleasedBeforeTheApplicationEnds)
{
    ASSERT_FALSE(tools_created());
    EXPECT_EQ(omessage, nullptr);
    firma = firmen::Marvint;
    ASSERT_TRUE(create_tools());
    EXPECT_EQ(firma, firmen::Quarn); // the brand of the in-house library until main sets its own
    // The list records construction order, so moving a tool earlier or later in create_tools
    // changes it.
    EXPECT_EQ(tool_creation_order(),
              QStringList({"oxmlser", "oreg", "oversion", "ostring", "omath", "offt", "omw",
                           "ofchar", "omessage", "otimer", "oapi", "osavedialog", "oopendialog",
                           "olinreg", "oabout"}));
    ASSERT_NE(omessage, nullptr);
    ASSERT_NE(oxmlser, nullptr);
    ASSERT_NE(osavedialog, nullptr);
    ASSERT_NE(oopendialog, nullptr);
    ASSERT_NE(oabout, nullptr);
    EXPECT_EQ(oxmlser->parent(), qApp);
    EXPECT_EQ(osavedialog->parent(), qApp);

    omessage_tool *first = omessage;
    // A second call still returns true and builds nothing new, shown by omessage keeping its
    // address.
    EXPECT_TRUE(create_tools()); // once only
    EXPECT_EQ(omessage, first);

    omessage->show("t", "x");
    // QPointer turns null when its object is destroyed, so the checks after free_tools prove both
    // windows are deleted, not merely hidden.
    QPointer<Tf_mymessage> window = omessage->window();
    QPointer<Tf_about> about = Tf_about::instance();
    free_tools();
    EXPECT_FALSE(tools_created());
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(about.isNull());
    EXPECT_EQ(oabout, nullptr);
    EXPECT_EQ(omessage, nullptr);
    EXPECT_EQ(oxmlser, nullptr);
    EXPECT_EQ(osavedialog, nullptr);
    EXPECT_EQ(oopendialog, nullptr);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST_F(ToolsTest, SettingsAndSystemToolsAskThroughTheMessageService)
{
    script->answer(mrOk);
    oapi.message("from the system tools");
    ASSERT_EQ(script->boxes.size(), 1u);
    EXPECT_EQ(script->boxes[0].text, "from the system tools");
}

TEST_F(ToolsTest, FileDialogFilters)
{
    // Each case pairs the filter passed in with the list the dialog receives: a pattern p becomes
    // "p (p)" followed by the all-files entry, and an empty filter gives only "*.* (*.*)".
    const struct
    {
        const char *filter;
        QStringList offered;
    } cases[] = {
        {"*.ini", {"*.ini (*.ini)", "*.* (*.*)"}},
        {"", {"*.* (*.*)"}},
        {" ", {"*.* (*.*)"}}, // the previous use's
    };
    for (const auto &c : cases) {
        script->answer_file("/data/a.ini");
        EXPECT_EQ(select_save_file("Save preset", "/data", c.filter), "/data/a.ini");
        ASSERT_FALSE(script->file_requests.empty());
        const file_request &r = script->file_requests.back();
        EXPECT_EQ(r.kind, file_request::save_file);
        EXPECT_EQ(r.title, "Save preset");
        EXPECT_EQ(r.folder, "/data");
        EXPECT_EQ(r.filters, c.offered) << c.filter;
    }

    // A blank filter reuses the save dialog's previous filters: after "*.ini" the blank call is
    // offered the .ini pair again, even though it returns "" because no answer is scripted.
    select_save_file("s", "", "*.ini");
    EXPECT_EQ(select_save_file("s", "", " "), ""); // cancelled (nothing scripted)
    EXPECT_EQ(script->file_requests.back().filters, QStringList({"*.ini (*.ini)", "*.* (*.*)"}));

    // With no folder given the open dialog starts in oreg.programpath; the old path is restored
    // right after the call so later tests see it unchanged.
    const QString programpath = oreg.programpath;
    oreg.programpath = "/opt/program/";
    EXPECT_EQ(select_open_file("Open", "", " "), "");
    oreg.programpath = programpath;
    const file_request &open = script->file_requests.back();
    EXPECT_EQ(open.kind, file_request::open_file);
    EXPECT_EQ(open.folder, "/opt/program/");
    // The open dialog does not reuse anything: " " is taken as the pattern itself, so " " plus " (
    // )" gives "  ( )".
    EXPECT_EQ(open.filters, QStringList({"  ( )", "*.* (*.*)"})); // no special case for a blank
}

TEST(FileSize, SixtyFourBitsAndMinusOneForNone)
{
    QTemporaryDir dir;
    const QString empty = QDir(dir.path()).filePath("empty.vrxraw");
    const QString large = QDir(dir.path()).filePath("large.vrxraw");
    QFile(empty).open(QIODevice::WriteOnly);
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(1) << 32)); // sparse: 4 GiB whose low 32 bits are 0
    }
    // -1 marks a missing file, kept apart from the 0 of an empty one.
    EXPECT_EQ(get_file_size(QDir(dir.path()).filePath("missing")), -1);
    EXPECT_EQ(get_file_size(empty), 0);
    // A size truncated to 32 bits would read this file as 0; the full 64-bit value must come back.
    EXPECT_EQ(get_file_size(large), qint64(1) << 32);

    // A relative name resolves against the current directory, switched to the temporary folder and
    // then restored.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_EQ(get_file_size("empty.vrxraw"), 0);
    QDir::setCurrent(cwd);
}
