#pragma once

#include "message_service.h"

#include <QPointer>
#include <QString>
#include <memory>

class Tf_mymessage;
class o_timer;

// Short status messages in a small stay-on-top window, optionally with progress, percentage
// and the time elapsed since the message appeared. The window is created on first use and
// then reused; `close` and `hide` only hide it.
//
// The tool is also the program's one service for message boxes and file dialogs (static, so
// that it serves before the window exists and after the tool is gone). Tests install a
// scripted service with set_dialogs.
class omessage_tool
{
public:
    omessage_tool();
    ~omessage_tool(); // deletes the window; clears `omessage` when it points here

    void init(const QString &title, const QString &txt);
    void show(const QString &title, const QString &txt);
    // Shows the message in the window that exists (without one it does nothing); the
    // stopwatch and the last text are not touched, the lines are always rebuilt.
    void show_test(const QString &title, const QString &txt);
    // Progress pos of gesamt: the bar from 0 to 1000 (outside that range clamped; a NaN or
    // infinite share leaves bar and percentage as they are), the percentage and the time.
    void pbar(double pos, double gesamt);
    void pbar2(double pos, double gesamt); // as pbar, without the time
    void reset_timer();
    void hide();
    void close();
    // Closes and deletes the window, then the tool itself (which must have come from new).
    void free();
    bool visible() const;

    Tf_mymessage *window() const;

    // --- message boxes and file dialogs ---
    static message_service &dialogs();
    // Installs a service (nullptr: the widget service again); dialogs are shown again.
    static void set_dialogs(std::unique_ptr<message_service> service);
    // The program is ending: every open modal dialog is closed as its Cancel or Close button
    // would, and every later box and file dialog gets that answer without being shown.
    static void end_dialogs();
    static bool dialogs_ended();
    // A box with the program's title and an OK button.
    static void ShowMessage(const QString &text);
    static TModalResult MessageDlg(const QString &text, TMsgDlgType type, unsigned buttons);
    static bool ask_yes_no(const QString &text);

private:
    void build_lines(const QString &title, const QString &txt, bool rebuild);

    std::unique_ptr<o_timer> ot;
    QPointer<Tf_mymessage> fmymessage;
};

extern omessage_tool *omessage;
