#pragma once

#include "control_events.h"

#include <QPointer>
#include <QWidget>

class QMenuBar;
class TQmeminifile;

// What a window does when the application is restored from minimised: only take back its
// window state (desktop), or also show itself (taskleiste).
enum class ws_mini
{
    desktop,
    taskleiste
};

// The base of the program's persistent windows. A window keeps its position, size and window
// state and the values of every persistent control it owns (see persistent_control.h) in its
// own section of the settings file, named after the window's objectName; controls owned by an
// embedded frame go to the frame's section. The window loads them when it is created and
// stores them when it is destroyed.
//
// Construction has two phases, since nothing can be loaded before the layout exists:
//
//   Tf_main::Tf_main(QWidget *parent) : TFautoform(parent)
//   {
//       ui.setupUi(this);          // the layout; it names the window ("f_main")
//       // ...overrides of embedded frames, handlers of the controls...
//       OnCreate = [this](QObject *) { FormCreate(); };
//       finish_create();           // owner list, settings load (handlers fire), OnCreate
//   }
//
// Keys of the window's section: top, left (the frame's position), height, width (the client
// size), windowstate (0 minimised, 1 normal, 2 maximised: the state right after the last load).
class TFautoform : public QWidget
{
    Q_OBJECT

public:
    // A window of its own, also when it has a parent.
    explicit TFautoform(QWidget *parent = nullptr);
    ~TFautoform() override;

    // raus false loads geometry, state and controls; raus true commits what is typed in the
    // window's number entries, then stores them (nothing while save2ini is off). Either way the
    // settings store is written back and released; false when that write failed.
    bool regwrite(bool raus);

    // Off, regwrite(true) and the destruction store nothing.
    bool save2ini = true;
    // Set once the settings were loaded during creation.
    bool is_init() const { return fis_init; }
    // The left and top edge right after the last settings load, before any pull-back.
    int le = 0;
    int tp = 0;

    // The window's menu bar: false puts an empty bar (one item "menu disabled" that does
    // nothing) in place of mainmenu, whose shortcuts then do nothing; true puts mainmenu back.
    void switch_menu(bool an, QMenuBar *mainmenu);
    // The empty bar of switch_menu, created on first use; owned by the window.
    QMenuBar *leer_menu() const { return fleer_menu; }
    // Merges the top-level entries of client into main: an entry replaces the entries of main
    // with its GroupIndex (a property of the action or its menu, 0 when unset), else it is
    // inserted by ascending GroupIndex. The window state is kept.
    void merge_menues(QMenuBar *main, QMenuBar *client);
    // The next (or previous) control of the window in tab order after CurControl (from the
    // start when null) that can take the focus now; with CheckTabStop only controls reached by
    // Tab, with CheckParent only controls placed directly in the window. Null when none.
    QWidget *find_nextcontrol(QWidget *CurControl, bool GoForward, bool CheckTabStop,
                              bool CheckParent) const;

    // What happens when the application comes back from minimised: the window created last
    // takes back the state fws (normal) and, with taskleiste, shows itself.
    ws_mini wsmini() const { return fmini; }
    void setwsmini(ws_mini value) { fmini = value; }
    void app_restore();

    // The creation handler: runs at the end of finish_create, after the settings were loaded.
    TNotifyEvent OnCreate;

protected:
    // Maximised, the window lies one pixel inside the work area of its monitor. Placing it
    // ends Qt's maximised state (a window manager keeps maximised windows in its own place).
    virtual void Resizing(Qt::WindowStates State);
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // The second phase of construction; call it at the end of the derived constructor. Records
    // the components the window owns (names must be unique), loads the settings, runs OnCreate.
    void finish_create();

private:
    void commit_typed_entries(bool quiet);
    void load_geometry(const TQmeminifile &reg, const QString &section);
    void store_geometry(TQmeminifile &reg, const QString &section) const;
    void pull_back_onto_a_screen();
    void fit_onto_its_screen(); // no larger than the available area of its screen

    QMenuBar *fleer_menu = nullptr;
    ws_mini fmini = ws_mini::desktop;
    Qt::WindowStates fws = Qt::WindowNoState;
    Qt::WindowStates aws;
    bool inresize = false;
    bool fis_init = false;
};
