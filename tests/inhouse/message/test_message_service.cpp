/*
 * Tests the service through which omessage_tool shows boxes and file dialogs. ScriptedDialogs
 * installs a scripted_message_service that records each box and file request and answers them from
 * a queue in the order answers were added; with the queue empty it gives a cautious default and
 * counts the call in unanswered. The last tests cover the text and filter helpers and the widget
 * service, whose modal QFileDialog a polling timer inspects and rejects.
 */
#include "qu_omess.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Installs a scripted service for one test and the widget service again afterwards.
class ScriptedDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto s = std::make_unique<scripted_message_service>();
        script = s.get();
        omessage_tool::set_dialogs(std::move(s));
    }
    void TearDown() override { omessage_tool::set_dialogs(nullptr); }

    scripted_message_service *script = nullptr;
};

} // namespace

TEST_F(ScriptedDialogs, BoxesAreRecordedAndAnsweredInOrder)
{
    QCoreApplication::setApplicationName("probe");
    script->answer(mrOk);
    script->answer(mrYes);
    script->answer(mrRetry);
    // The three calls use up the three answers in order: ShowMessage takes mrOk, ask_yes_no turns
    // mrYes into true, MessageDlg returns mrRetry.
    omessage_tool::ShowMessage("first\rsecond");
    EXPECT_TRUE(omessage_tool::ask_yes_no("Switch to simulation?"));
    EXPECT_EQ(omessage_tool::MessageDlg("again?", mtError, mbAbort | mbRetry), mrRetry);
    ASSERT_EQ(script->boxes.size(), 3u);
    EXPECT_EQ(script->boxes[0].text, "first\rsecond"); // the CR is kept
    // The caption comes from the application name set above.
    EXPECT_EQ(script->boxes[0].caption, "probe");
    EXPECT_EQ(script->boxes[0].buttons, unsigned(mbOK));
    EXPECT_EQ(script->boxes[1].type, mtConfirmation);
    EXPECT_EQ(script->boxes[1].buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(script->boxes[2].type, mtError);
    EXPECT_EQ(script->unanswered, 0);
}

TEST_F(ScriptedDialogs, UnscriptedQuestionsGetTheCautiousAnswer)
{
    // Cancel is preferred when offered, then No, then Abort; with only OK or no buttons at all the
    // answer is mrOk.
    const struct
    {
        unsigned buttons;
        TModalResult expected;
    } cases[] = {
        {mbYes | mbNo | mbCancel, mrCancel},
        {mbYes | mbNo, mrNo},
        {mbAbort | mbRetry | mbIgnore, mrAbort},
        {mbOK, mrOk},
        {0, mrOk},
    };
    for (const auto &c : cases)
        EXPECT_EQ(omessage_tool::MessageDlg("?", mtWarning, c.buttons), c.expected) << c.buttons;
    EXPECT_EQ(script->unanswered, 5);

    file_request r;
    r.title = "open";
    // Nothing queued yet, so this request gets an empty optional and counts as unanswered; the
    // later cancel_file is a scripted answer, so the count ends at 6, not 7.
    EXPECT_FALSE(omessage_tool::dialogs().file_dialog(r));
    script->answer_file("/tmp/x.ini");
    script->cancel_file();
    EXPECT_EQ(omessage_tool::dialogs().file_dialog(r), QString("/tmp/x.ini"));
    EXPECT_FALSE(omessage_tool::dialogs().file_dialog(r));
    EXPECT_EQ(script->file_requests.size(), 3u);
    EXPECT_EQ(script->unanswered, 6);
}

TEST_F(ScriptedDialogs, ASaveDialogReportsTheChosenFilter)
{
    int chosen = -1;
    file_request r;
    r.kind = file_request::save_file;
    r.filters = {"JPEG (*.jpg)", "Bitmaps (*.bmp)"};
    r.filter_index = 0;
    r.chosen_filter = &chosen;
    // The second argument is the filter index reported through chosen_filter; without it the
    // request's own filter_index, 0, is reported.
    script->answer_file("/tmp/a", 1);
    script->answer_file("/tmp/b");
    script->cancel_file();
    EXPECT_EQ(omessage_tool::dialogs().file_dialog(r), QString("/tmp/a"));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(omessage_tool::dialogs().file_dialog(r), QString("/tmp/b"));
    EXPECT_EQ(chosen, 0); // the proposed one
    chosen = 7;
    EXPECT_FALSE(omessage_tool::dialogs().file_dialog(r));
    EXPECT_EQ(chosen, 7); // a cancelled dialog reports nothing
}

TEST(BoxText, CarriageReturnsBecomeLineBreaks)
{
    // Each \r, \r\n or \n becomes one \n, so two lone CRs give two breaks.
    EXPECT_EQ(box_text("a\rb\r\nc\nd"), "a\nb\nc\nd");
    EXPECT_EQ(box_text("\r\r"), "\n\n");
}

TEST(DialogFilter, AllFilesPatternMatchesNamesWithoutADot)
{
    const struct
    {
        // Only the pattern "*.*" is rewritten to "*", inside parentheses or as the whole filter,
        // so names without a dot match too; other patterns pass unchanged.
        const char *filter, *shown;
    } cases[] = {
        {"*.* (*.*)", "*.* (*)"},
        {"*.ini (*.ini)", "*.ini (*.ini)"},
        {"Settings (*.ini *.*)", "Settings (*.ini *)"},
        {"*.*", "*"},
        {"Text (*.txt)", "Text (*.txt)"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dialog_filter(c.filter), c.shown) << c.filter;
}

// What the dialog on the screen is given, seen from inside it.
TEST(WidgetFileDialog, GetsTheAllFilesPatternAsStar)
{
    QStringList seen_filters;
    QString seen_selected;
    QTimer poll;
    // file_dialog blocks in the dialog's own event loop, so this 10 ms timer fires inside it,
    // reads what the dialog was given and rejects it to end the call.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            seen_filters = dialog->nameFilters();
            seen_selected = dialog->selectedNameFilter();
            dialog->reject();
        }
    });
    poll.start(10);
    file_request r;
    r.filters = {"*.ini (*.ini)", "*.* (*.*)"};
    // Index 1 selects the all-files entry, which must reach the dialog already rewritten.
    r.filter_index = 1;
    widget_message_service service;
    EXPECT_FALSE(service.file_dialog(r));
    EXPECT_EQ(seen_filters, QStringList({"*.ini (*.ini)", "*.* (*)"}));
    EXPECT_EQ(seen_selected, "*.* (*)");
}
