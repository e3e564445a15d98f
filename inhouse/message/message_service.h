#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

// The one way the program shows message boxes and file dialogs. The program uses the widget
// service; tests install a scripted one, so that nothing blocks on a modal box.

enum TMsgDlgType
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};

// Buttons of a message box, combined with |.
enum TMsgDlgBtn : unsigned
{
    mbYes = 0x01,
    mbNo = 0x02,
    mbOK = 0x04,
    mbCancel = 0x08,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40,
};

// The button that closed a box.
enum TModalResult
{
    mrNone,
    mrOk,
    mrCancel,
    mrAbort,
    mrRetry,
    mrIgnore,
    mrYes,
    mrNo
};

struct file_request
{
    enum kind_type
    {
        open_file,
        save_file,
        select_folder
    };
    kind_type kind = open_file;
    QString title;
    QString folder;
    QString file_name;
    QStringList filters; // "description (patterns)", as QFileDialog takes them
    int filter_index = 0;
    // When set, receives the index of the filter the user chose (open and save dialogs).
    int *chosen_filter = nullptr;
};

class message_service
{
public:
    virtual ~message_service() = default;

    // Texts keep their carriage returns; the service shows each as a line break.
    virtual TModalResult message_box(const QString &caption, const QString &text, TMsgDlgType type,
                                     unsigned buttons) = 0;
    // The chosen file; nullopt when the user cancels.
    virtual std::optional<QString> file_dialog(const file_request &request) = 0;
};

// Message boxes and file dialogs on the screen.
class widget_message_service : public message_service
{
public:
    TModalResult message_box(const QString &caption, const QString &text, TMsgDlgType type,
                             unsigned buttons) override;
    std::optional<QString> file_dialog(const file_request &request) override;
};

// What a closed dialog gives, without showing one: a box answers as if closed without a button
// (No where it offers No but not Cancel, OK where OK is all it offers, else Cancel), a file
// dialog as cancelled.
class closed_message_service : public message_service
{
public:
    TModalResult message_box(const QString &caption, const QString &text, TMsgDlgType type,
                             unsigned buttons) override;
    std::optional<QString> file_dialog(const file_request &request) override;
};

// Answers given in advance, in order, and a record of everything asked. A question without a
// scripted answer is counted in `unanswered` and gets the cautious answer: Cancel, else No,
// else the first button offered; a file dialog is cancelled.
class scripted_message_service : public message_service
{
public:
    struct shown_box
    {
        QString caption;
        QString text;
        TMsgDlgType type;
        unsigned buttons;
    };

    void answer(TModalResult result) { box_answers.push_back(result); }
    // filter: the filter the user chooses; -1 keeps the one the request proposes.
    void answer_file(const QString &file, int filter = -1)
    {
        file_answers.push_back({true, file, filter});
    }
    void cancel_file() { file_answers.push_back({false, QString(), -1}); }

    TModalResult message_box(const QString &caption, const QString &text, TMsgDlgType type,
                             unsigned buttons) override;
    std::optional<QString> file_dialog(const file_request &request) override;

    std::vector<shown_box> boxes;
    std::vector<file_request> file_requests;
    int unanswered = 0;

private:
    std::deque<TModalResult> box_answers;
    struct file_answer
    {
        bool chosen;
        QString file;
        int filter;
    };
    std::deque<file_answer> file_answers;
};

// A filter "description (patterns)" as the file dialog gets it: the pattern "*.*" stands for
// every file, but on Linux it would hide names without a dot, so it becomes "*".
QString dialog_filter(const QString &filter);

// A message text as a box shows it: each carriage return (with or without line feed) becomes
// one line break.
QString box_text(const QString &text);
