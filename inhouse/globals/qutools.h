#pragma once

#include "message_service.h"
#include "oversion_tool.h"
#include "qu_api.h"
#include "qu_files.h"
#include "qu_mathe.h"
#include "qu_oreg.h"
#include "qu_ostrings.h"
#include "qu_otimer.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The global tool objects and the program-wide services around them.
//
// Tools that hold no widget exist from static initialisation: oreg, oversion (settings),
// oapi (system) and those defined here. Those owned by the application object (the message
// tool with its window, the component-file tool, the file dialogs, the about tool oabout with
// its box) are created by create_tools once the QApplication exists and released by
// free_tools before it ends; `tools_scope` does both for main:
//
//   QApplication app(argc, argv);
//   app.setApplicationDisplayName(title);
//   tools_scope tools;
//   if (check_single_instance())
//       return 0;
//   firma = firmen::Ostrel;

extern ostring_tool ostring;
extern o_math omath;
extern o_fft offt;
extern o_mw omw;
extern o_fchar ofchar;
extern o_timer otimer;
extern TLinearRegression olinreg;

// A file dialog's settings between uses, in the platform's filter form
// ("description|pattern|description|pattern"); Execute asks through the message service.
class file_dialog : public QObject
{
    Q_OBJECT
public:
    file_dialog(file_request::kind_type kind, QObject *owner);

    QString Title;
    QString InitialDir;
    QString Filter;
    int FilterIndex = 1; // from 1
    QString FileName;    // the chosen file after Execute

    bool Execute();

private:
    file_request::kind_type kind;
};

extern file_dialog *osavedialog;
extern file_dialog *oopendialog;

// Creates the application-owned tools in their order and wires the settings store and the
// system tools to the message service. Needs the QApplication; false without one. Does
// nothing when the tools exist.
bool create_tools();
// Releases them in the reverse order; the global pointers become null.
void free_tools();
bool tools_created();
// The global tools in the order in which the last create_tools made them available.
QStringList tool_creation_order();

class tools_scope
{
public:
    tools_scope() { create_tools(); }
    ~tools_scope() { free_tools(); }
    tools_scope(const tools_scope &) = delete;
    tools_scope &operator=(const tools_scope &) = delete;
};

// True when another instance of the program runs: then the message title +
// " is already running!!!!!" has been shown. The lock, a file named after the application's
// title in the per-user runtime folder, is held until the process ends; the lock of an
// instance that died is taken over. `folder` empty: the runtime folder.
bool check_single_instance(const QString &folder = QString());
// The lock file's name for a title: characters other than letters, digits, "," "-" "." "_"
// become "_".
QString instance_lock_name(const QString &title);

// A chosen file, empty when cancelled. `initialdir` empty: the program folder. `filter`, a
// pattern such as "*.ini", is offered with all files; empty offers all files; for the save
// dialog a single blank keeps the filter of its previous use.
QString select_save_file(const QString &title, const QString &initialdir, const QString &filter);
QString select_open_file(const QString &title, const QString &initialdir, const QString &filter);

// Size of the file in bytes; -1 when there is none. Relative names start at the working folder.
qint64 get_file_size(const QString &name);
