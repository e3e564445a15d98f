/*
 * Implements three message services behind one interface: widget_message_service shows Qt message
 * boxes and file dialogs, closed_message_service answers without any window, and
 * scripted_message_service records each request and replies from queued answers. button_table
 * links the library's button flags to Qt's standard buttons, and both the widget service and the
 * scripted service read it in its order. dialog_filter turns a "desc (patterns)" filter into
 * QFileDialog's form.
 */
#include "message_service.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// The order decides the order in which buttons are added and which button the scripted service
// picks first.
constexpr std::array<std::pair<TMsgDlgBtn, QMessageBox::StandardButton>, 7> button_table = {{
    {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},
    {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel},
    {mbAbort, QMessageBox::Abort},
    {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
}};

// A value outside the table gives mrNone.
TModalResult result_of(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    case mbAbort:
        return mrAbort;
    case mbRetry:
        return mrRetry;
    case mbIgnore:
        return mrIgnore;
    }
    return mrNone;
}

QMessageBox::Icon icon_of(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString box_text(const QString &text)
{
    QString t = text;
    // "\r\n" is replaced first, so that the pair becomes one line break rather than two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

TModalResult widget_message_service::message_box(const QString &caption, const QString &text,
                                                 TMsgDlgType type, unsigned buttons)
{
    QMessageBox box(icon_of(type), caption, box_text(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Each flag set in buttons adds its standard button; flags outside the table are ignored.
    for (const auto &[button, standard] : button_table)
        if (buttons & button)
            box.addButton(standard);
    // When no known flag is set, an OK button is added so the box can still be closed.
    if (box.buttons().isEmpty())
        box.addButton(QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint); // above the stay-on-top message window
    const int pressed = box.exec();
    // The standard button that was pressed is mapped back through the table to its modal result.
    for (const auto &[button, standard] : button_table)
        if (pressed == standard)
            return result_of(button);
    return mrCancel; // closed without a button
}

QString dialog_filter(const QString &filter)
{
    // Only the last pair of parentheses counts as the pattern list; without a pair, the whole
    // string is patterns. For example, "Text (*.txt *.*)" becomes "Text (*.txt *)".
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    const bool described = open >= 0 && close > open;
    const qsizetype from = described ? open + 1 : 0;
    const qsizetype length = described ? close - open - 1 : filter.size();
    // Empty parts are skipped, so repeated blanks collapse into one.
    QStringList patterns = filter.mid(from, length).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &p : patterns)
        if (p == QLatin1String("*.*"))
            p = QStringLiteral("*");
    return QString(filter).replace(from, length, patterns.join(QLatin1Char(' ')));
}

std::optional<QString> widget_message_service::file_dialog(const file_request &request)
{
    QStringList shown;
    for (const QString &f : request.filters)
        shown << dialog_filter(f);
    const QString filters = shown.join(QStringLiteral(";;"));
    // value gives an empty string for an index out of range, and then no filter is preselected.
    QString selected = shown.value(request.filter_index);
    // A file name is joined to the folder so that the dialog opens with it filled in.
    const QString start = request.file_name.isEmpty()
                              ? request.folder
                              : QDir(request.folder).filePath(request.file_name);
    QWidget *parent = QApplication::activeWindow();
    // Folder requests use neither the filters nor the file name.
    if (request.kind == file_request::select_folder) {
        const QString folder =
            QFileDialog::getExistingDirectory(parent, request.title, request.folder);
        return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
    }
    const QString chosen =
        request.kind == file_request::save_file
            ? QFileDialog::getSaveFileName(parent, request.title, start, filters, &selected)
            : QFileDialog::getOpenFileName(parent, request.title, start, filters, &selected);
    if (chosen.isEmpty())
        return std::nullopt;
    if (request.chosen_filter)
        *request.chosen_filter = std::max(0, static_cast<int>(request.filters.indexOf(selected)));
    return chosen;
}

TModalResult closed_message_service::message_box(const QString &, const QString &, TMsgDlgType,
                                                 unsigned buttons)
{
    // A box with No but without Cancel is answered No, a plain OK box (or one with no buttons) OK,
    // and anything else Cancel; mbYes|mbNo gives mrNo, mbOK|mbCancel gives mrCancel.
    if ((buttons & mbNo) && !(buttons & mbCancel))
        return mrNo;
    if (buttons == mbOK || buttons == 0)
        return mrOk;
    return mrCancel;
}

std::optional<QString> closed_message_service::file_dialog(const file_request &)
{
    return std::nullopt;
}

TModalResult scripted_message_service::message_box(const QString &caption, const QString &text,
                                                   TMsgDlgType type, unsigned buttons)
{
    boxes.push_back({caption, text, type, buttons});
    // Queued answers are used in order, whatever buttons the box has.
    if (!box_answers.empty()) {
        const TModalResult result = box_answers.front();
        box_answers.pop_front();
        return result;
    }
    // With the queue empty, the request is counted and answered by the first of Cancel, No, the
    // first set button in table order, and OK that applies.
    ++unanswered;
    if (buttons & mbCancel)
        return mrCancel;
    if (buttons & mbNo)
        return mrNo;
    for (const auto &[button, standard] : button_table)
        if (buttons & button)
            return result_of(button);
    return mrOk;
}

std::optional<QString> scripted_message_service::file_dialog(const file_request &request)
{
    file_requests.push_back(request);
    // An empty queue counts as unanswered and cancels the dialog.
    if (file_answers.empty()) {
        ++unanswered;
        return std::nullopt;
    }
    const file_answer answer = file_answers.front();
    file_answers.pop_front();
    // An answer without a chosen file stands for a cancelled dialog.
    if (!answer.chosen)
        return std::nullopt;
    if (request.chosen_filter)
        *request.chosen_filter = answer.filter >= 0 ? answer.filter : request.filter_index;
    return answer.file;
}
