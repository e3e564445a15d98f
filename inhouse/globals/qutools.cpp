/*
 * Holds the program-wide tool objects and builds the application-owned ones in a fixed order once
 * a QApplication exists, recording each tool's name in creation_order. free_tools deletes them
 * again and clears the flag, so create_tools can run anew. The file dialogs keep their settings
 * between uses and hand each request, with filters turned from the "desc|pattern" form into
 * QFileDialog's, to the message service's file_dialog. wire_services routes the settings store's
 * and the system tool's messages, questions and file choices to the message tool. The
 * single-instance check keeps its lock file in a static until the process ends.
 */
#include "qutools.h"

#include "k_about.h"
#include "k_xmlser.h"
#include "qu_omess.h"
#include "quvar.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QStandardPaths>
#include <QTextStream>
#include <memory>

// Tools without widgets, constructed during static initialisation before main; create_tools only
// lists them in creation_order.
ostring_tool ostring;
o_math omath;
o_fft offt;
o_mw omw;
o_fchar ofchar;
o_timer otimer;
TLinearRegression olinreg;

// Null before create_tools and again after free_tools; select_file checks for that.
file_dialog *osavedialog = nullptr;
file_dialog *oopendialog = nullptr;

namespace {

// Stops a second create_tools from making the tools twice; free_tools resets it.
bool created = false;
QStringList creation_order;

// "desc|pattern|desc|pattern" as QFileDialog filters "desc (pattern)".
QStringList name_filters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are taken two at a time, and a trailing description without a pattern is dropped;
    // "Text|*.txt;*.log" gives "Text (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns =
            QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

QString with_all_files(const QString &filter)
{
    // The caller's pattern serves as its own description, followed by an all-files pair: "*.ini"
    // becomes "*.ini|*.ini|*.*|*.*".
    return filter + QLatin1Char('|') + filter + QStringLiteral("|*.*|*.*");
}

QString select_file(file_dialog *dialog, const QString &title, const QString &initialdir)
{
    if (!dialog) {
        qWarning("File dialog used before the tools were created");
        return {};
    }
    dialog->Title = title;
    // An empty start folder falls back to the program folder kept by the settings store.
    dialog->InitialDir = initialdir.isEmpty() ? oreg.programpath : initialdir;
    // FileName keeps its previous value on cancel, so it is read only when Execute succeeded.
    return dialog->Execute() ? dialog->FileName : QString();
}

void wire_services()
{
    // Each hook calls the message tool's static functions, so the settings store never shows a
    // window itself.
    oreg_dialogs d;
    d.warning = [](const QString &text) { omessage_tool::MessageDlg(text, mtWarning, mbOK); };
    d.error = [](const QString &text) { omessage_tool::MessageDlg(text, mtError, mbOK); };
    d.message = [](const QString &text) { omessage_tool::ShowMessage(text); };
    d.ask_yes_no = [](const QString &text) { return omessage_tool::ask_yes_no(text); };
    d.choose_folder = [](const QString &folder) {
        file_request r;
        r.kind = file_request::select_folder;
        r.folder = folder;
        return omessage_tool::dialogs().file_dialog(r);
    };
    d.choose_file = [](const QString &folder, const QString &name, const QString &filter) {
        file_request r;
        r.kind = file_request::open_file;
        r.folder = folder;
        r.file_name = name;
        // The caller's pattern is offered together with all files, then turned into QFileDialog's
        // filter form.
        r.filters = name_filters(with_all_files(filter));
        return omessage_tool::dialogs().file_dialog(r);
    };
    oreg.set_dialogs(std::move(d));
    oapi.message = [](const QString &text) { omessage_tool::ShowMessage(text); };
}

} // namespace

file_dialog::file_dialog(file_request::kind_type kind, QObject *owner) : QObject(owner), kind(kind)
{
}

bool file_dialog::Execute()
{
    file_request r;
    r.kind = kind;
    r.title = Title;
    r.folder = InitialDir;
    r.filters = name_filters(Filter);
    // FilterIndex counts from 1, the request from 0, so FilterIndex 1 preselects the first filter.
    r.filter_index = FilterIndex - 1;
    const std::optional<QString> chosen = omessage_tool::dialogs().file_dialog(r);
    // On cancel FileName stays as it was.
    if (!chosen)
        return false;
    FileName = *chosen;
    return true;
}

bool create_tools()
{
    // A second call while the tools exist keeps the existing objects and their order list.
    if (created)
        return true;
    // qobject_cast fails for a QCoreApplication or QGuiApplication, so a start without widgets
    // gets no tools, only a warning.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("The global tools need the QApplication");
        return false;
    }
    // Rebuilt on each creation that follows free_tools.
    creation_order.clear();
    const auto step = [](const char *name) { creation_order << QLatin1String(name); };

    // The component-file tool comes first: the serializer's units start before the tools.
    oxmlser = new Txmlser(QCoreApplication::instance());
    step("oxmlser");
    // Tools without widgets exist since static initialisation; they are listed in their place.
    step("oreg");
    step("oversion");
    step("ostring");
    step("omath");
    step("offt");
    step("omw");
    step("ofchar");
    omessage = new omessage_tool;
    step("omessage");
    step("otimer");
    step("oapi");
    // Both dialogs are parented to the application object, so they would also go with it;
    // free_tools deletes them earlier and nulls the pointers.
    osavedialog = new file_dialog(file_request::save_file, QCoreApplication::instance());
    step("osavedialog");
    oopendialog = new file_dialog(file_request::open_file, QCoreApplication::instance());
    step("oopendialog");
    step("olinreg");
    oabout = new o_about;
    // Each creation resets the brand to its default, so a program sets its own brand after
    // create_tools.
    firma = firmen::Quarn;
    step("oabout");

    // The hooks are wired only after omessage exists, because they call into the message tool.
    wire_services();
    created = true;
    return true;
}

void free_tools()
{
    // The about form goes before oabout; the rest are released in the reverse order of creation,
    // the component-file tool last.
    Tf_about::free_about_form();
    delete oabout;
    oabout = nullptr;
    delete oopendialog;
    oopendialog = nullptr;
    delete osavedialog;
    osavedialog = nullptr;
    if (omessage)
        omessage->free(); // clears the pointer
    delete oxmlser;
    oxmlser = nullptr;
    // Lets a later create_tools build the tools again.
    created = false;
}

bool tools_created()
{
    return created;
}

QStringList tool_creation_order()
{
    return creation_order;
}

QString instance_lock_name(const QString &title)
{
    // Characters outside the allowed set become "_", so "My App" gives "My_App.lock"; an empty
    // title gives "program.lock".
    const QString name = ostring.change_char2erlaubt(QLatin1Char('_'), title);
    return (name.isEmpty() ? QStringLiteral("program") : name) + QStringLiteral(".lock");
}

bool check_single_instance(const QString &folder)
{
    // A later call in the same process finds the held lock and reports no other instance.
    static std::unique_ptr<QLockFile> held; // kept until the process ends
    if (held)
        return false;
    const QString title = QGuiApplication::applicationDisplayName();
    const QString dir = folder.isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                            : folder;
    auto lock = std::make_unique<QLockFile>(QDir(dir).filePath(instance_lock_name(title)));
    lock->setStaleLockTime(0); // only a lock whose process is gone is stale, never an old one
    // tryLock(0) does not wait; on success the lock moves into `held`, so it stays locked until
    // the process ends.
    if (lock->tryLock(0)) {
        held = std::move(lock);
        return false;
    }
    // LockFailedError means a running process holds the lock; other errors, such as a folder that
    // cannot be written, fall through to the warning.
    if (lock->error() == QLockFile::LockFailedError) {
        const QString text = title + QStringLiteral(" is already running!!!!!");
        QTextStream(stderr) << text << Qt::endl; // also for a start without a desktop
        omessage_tool::ShowMessage(text);
        return true;
    }
    // Without a usable runtime folder a second instance cannot be told apart: carry on.
    qWarning("Single-instance lock %s not usable", qPrintable(lock->fileName()));
    return false;
}

QString select_save_file(const QString &title, const QString &initialdir, const QString &filter)
{
    // Without the dialog the filter is left alone and select_file warns and returns an empty name.
    if (osavedialog) {
        // An empty filter offers all files, a single blank leaves Filter as the last call set it,
        // and any other filter becomes the pattern plus all files.
        if (filter.isEmpty())
            osavedialog->Filter = QStringLiteral("*.*|*.*");
        else if (filter != QLatin1String(" "))
            osavedialog->Filter = with_all_files(filter);
    }
    return select_file(osavedialog, title, initialdir);
}

QString select_open_file(const QString &title, const QString &initialdir, const QString &filter)
{
    // Each call sets the filter anew.
    if (oopendialog)
        oopendialog->Filter = filter.isEmpty() ? QStringLiteral("*.*|*.*") : with_all_files(filter);
    return select_file(oopendialog, title, initialdir);
}

qint64 get_file_size(const QString &name)
{
    // absoluteFilePath leaves an absolute name unchanged and resolves a relative one against the
    // current working folder.
    const QFileInfo info(QDir::current().absoluteFilePath(name));
    // -1 tells a missing file apart from an existing empty file, whose size is 0.
    return info.exists() ? info.size() : -1;
}
