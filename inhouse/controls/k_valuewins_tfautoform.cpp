/*
 * Keeps a window's geometry, its window state and its persistent controls in the settings store,
 * and adds window-wide behaviour around them. The constructor makes the window the restore owner
 * and, once per process, watches the application state. finish_create loads the settings. The
 * destructor commits typed entries quietly and stores the settings, but only for a window that was
 * loaded. Each regwrite opens the store, walks the controls and then frees the store. Menu
 * switching and merging, focus search and the placement of maximised windows work on the live
 * window and keep no other state.
 */
#include "k_valuewins_tfautoform.h"

#include "k_valuewins_tev.h"
#include "owner_list.h"
#include "persistent_control.h"
#include "qu_oreg.h"

#include <QAction>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <stdexcept>

namespace {

// A stored size below this (or the window's own minimum) is no usable window.
constexpr QSize smallest_usable(100, 60);

// The codes written under the windowstate key and read back by load_geometry.
constexpr int state_minimised = 0;
constexpr int state_normal = 1;
constexpr int state_maximised = 2;

// If both flags are set, minimised wins.
int state_code(Qt::WindowStates state)
{
    if (state & Qt::WindowMinimized)
        return state_minimised;
    return state & Qt::WindowMaximized ? state_maximised : state_normal;
}

// The window whose app_restore runs when the application comes back from minimised.
QPointer<TFautoform> restore_owner;

// The QPointer becomes null once its window is destroyed, so a restore after that does nothing.
void restore_application()
{
    if (restore_owner)
        restore_owner->app_restore();
}

// The action's own property is used first, then its menu's. An unset property gives 0, because an
// invalid QVariant converts to 0.
int group_index(const QAction *action)
{
    const QVariant own = action->property("GroupIndex");
    if (own.isValid())
        return own.toInt();
    return action->menu() ? action->menu()->property("GroupIndex").toInt() : 0;
}

} // namespace

TFautoform::TFautoform(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // The function-local static makes the connection only for the first window; later windows just
    // take over restore_owner. The captured state remembers the previous state, so only a change
    // from hidden or suspended to active restores.
    static const bool watching = [] {
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged,
                         [was = qGuiApp->applicationState()](Qt::ApplicationState now) mutable {
                             const bool from_minimised =
                                 was == Qt::ApplicationHidden || was == Qt::ApplicationSuspended;
                             was = now;
                             if (from_minimised && now == Qt::ApplicationActive)
                                 restore_application();
                         });
        return true;
    }();
    Q_UNUSED(watching);
    // The window created last replaces any earlier owner.
    restore_owner = this;
}

TFautoform::~TFautoform()
{
    if (restore_owner == this)
        restore_owner = nullptr;
    // A window whose creation failed before its settings were loaded would overwrite them
    // with its layout's values.
    // The derived window is gone: its handlers must not run.
    commit_typed_entries(true);
    // The quiet commit above has already emptied every entry, so the commit inside regwrite(true)
    // finds nothing and fires nothing.
    if (fis_init)
        regwrite(true);
    fis_init = false;
}

void TFautoform::finish_create()
{
    // Throwing before anything is loaded leaves fis_init false, so the destructor stores nothing
    // for this window.
    if (objectName().isEmpty())
        throw std::invalid_argument("a persistent window needs a name for its settings section");
    record_owned_components(this);
    regwrite(false);
    fis_init = true;
    fire(OnCreate, this);
}

bool TFautoform::regwrite(bool raus)
{
    oreg.auto_open();
    TQmeminifile &reg = oreg.reg();
    const QString section = objectName();
    const auto walk = [raus](TPersistentControl &control, const QString &control_section) {
        control.regwrite(raus, control_section);
    };
    // Committing before storing makes the stored values the ones the entries display.
    if (raus && save2ini)
        commit_typed_entries(false);
    // Loading ignores save2ini; save2ini only stops storing.
    if (!raus) {
        load_geometry(reg, section);
        visit_persistent_controls(this, walk);
    } else if (save2ini) {
        store_geometry(reg, section);
        visit_persistent_controls(this, walk);
    }
    update();
    // The result is the write-back of the store, which happens after both loading and storing.
    return oreg.free();
}

void TFautoform::commit_typed_entries(bool quiet)
{
    for (Tev *entry : findChildren<Tev *>())
        entry->commit_pending(quiet);
}

void TFautoform::load_geometry(const TQmeminifile &reg, const QString &section)
{
    // Each value is applied at once, so the next one's default is the updated window.
    const QSize usable = minimumSize().expandedTo(minimumSizeHint()).expandedTo(smallest_usable);
    // Top is applied before left, and each is a separate move. A stored height of 20 with a usable
    // height of 60 becomes 60.
    move(x(), reg.ReadInteger(section, QStringLiteral("top"), y()));
    move(reg.ReadInteger(section, QStringLiteral("left"), x()), y());
    resize(width(),
           std::max(usable.height(), reg.ReadInteger(section, QStringLiteral("height"), height())));
    resize(std::max(usable.width(), reg.ReadInteger(section, QStringLiteral("width"), width())),
           height());

    const Qt::WindowStates without_min_max =
        windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    // The default -1 matches no case, so a section without the key keeps the current state.
    switch (reg.ReadInteger(section, QStringLiteral("windowstate"), -1)) {
    case state_minimised: // a window that starts minimised is easily lost: it opens normal
    case state_normal:
        setWindowState(without_min_max);
        break;
    case state_maximised:
        setWindowState(without_min_max | Qt::WindowMaximized);
        break;
    default:
        break;
    }
    // aws, le and tp are taken before the pull-back, so they record the loaded values, not the
    // corrected ones.
    aws = windowState();
    le = x();
    tp = y();
    pull_back_onto_a_screen();
    fit_onto_its_screen();
}

void TFautoform::store_geometry(TQmeminifile &reg, const QString &section) const
{
    reg.WriteInteger(section, QStringLiteral("top"), y());
    reg.WriteInteger(section, QStringLiteral("left"), x());
    reg.WriteInteger(section, QStringLiteral("height"), height());
    reg.WriteInteger(section, QStringLiteral("width"), width());
    // aws is only set in load_geometry, so this writes the state from the last load, not the
    // current one.
    reg.WriteInteger(section, QStringLiteral("windowstate"), state_code(aws));
}

void TFautoform::pull_back_onto_a_screen()
{
    const QRect bounds(pos(), size());
    const QList<QScreen *> screens = QGuiApplication::screens();
    const bool visible_somewhere = std::any_of(screens.begin(), screens.end(), [&](QScreen *s) {
        return s->availableGeometry().intersects(bounds);
    });
    // A window that touches any work area stays where it is. Without a primary screen it is not
    // moved.
    if (visible_somewhere || !QGuiApplication::primaryScreen())
        return;
    move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(10, 10));
}

void TFautoform::fit_onto_its_screen()
{
    // The screen that holds the largest part of the window, else the primary one.
    const QRect bounds(pos(), size());
    QScreen *screen = QGuiApplication::primaryScreen();
    qint64 largest = 0;
    for (QScreen *s : QGuiApplication::screens()) {
        const QRect common = s->availableGeometry().intersected(bounds);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > largest) {
            largest = area;
            screen = s;
        }
    }
    // boundedTo only shrinks the window. On a 1920x1040 work area, a 2000x1200 window becomes
    // 1920x1040, and an 800x600 window stays as it is.
    if (screen)
        resize(size().boundedTo(screen->availableGeometry().size()));
}

void TFautoform::switch_menu(bool an, QMenuBar *mainmenu)
{
    // The empty bar is created once and then reused by every later switch.
    if (!fleer_menu) {
        fleer_menu = new QMenuBar(this);
        fleer_menu->addAction(QStringLiteral("menu disabled"));
        fleer_menu->hide();
    }
    QMenuBar *shown = an ? mainmenu : fleer_menu;
    QMenuBar *hidden = an ? fleer_menu : mainmenu;
    // Switching on what is already on leaves it where it is.
    if (!shown || !hidden || (!shown->isHidden() && hidden->isHidden()))
        return;
    // The bar that goes takes its place and its shortcuts along (hidden and disabled).
    if (layout() && layout()->menuBar() == hidden)
        layout()->setMenuBar(shown);
    else
        shown->setGeometry(hidden->geometry());
    hidden->hide();
    hidden->setEnabled(false);
    shown->setEnabled(true);
    shown->show();
}

void TFautoform::merge_menues(QMenuBar *main, QMenuBar *client)
{
    const Qt::WindowStates state = windowState();
    QList<QAction *> merged;
    for (QAction *entry : client->actions()) {
        const int group = group_index(entry);
        QAction *before = nullptr;
        for (QAction *existing : main->actions()) {
            // Entries already taken from the client are skipped, so a later client entry with the
            // same GroupIndex does not remove them. With main at groups 0, 1 and 3, a client entry
            // of group 1 replaces main's group-1 entries and goes before group 3. If no later
            // group exists, before stays null and the entry is appended.
            if (merged.contains(existing))
                continue;
            if (group_index(existing) == group)
                main->removeAction(existing);
            else if (!before && group_index(existing) > group)
                before = existing;
        }
        main->insertAction(before, entry);
        merged << entry;
    }
    setWindowState(state);
}

QWidget *TFautoform::find_nextcontrol(QWidget *CurControl, bool GoForward, bool CheckTabStop,
                                      bool CheckParent) const
{
    // The walk starts at CurControl, or at the window itself, and follows Qt's focus chain.
    QWidget *const start = CurControl ? CurControl : const_cast<TFautoform *>(this);
    for (QWidget *w = start;;) {
        w = GoForward ? w->nextInFocusChain() : w->previousInFocusChain();
        // A full circle without a match ends the search.
        if (w == start)
            return nullptr;
        if (w == this || !isAncestorOf(w))
            continue;
        const bool can_focus = w->focusPolicy() != Qt::NoFocus && w->isVisible() && w->isEnabled();
        const bool tab_stop = (w->focusPolicy() & Qt::TabFocus) != 0;
        if (can_focus && (!CheckTabStop || tab_stop) && (!CheckParent || w->parentWidget() == this))
            return w;
    }
}

void TFautoform::app_restore()
{
    setWindowState(fws);
    if (fmini == ws_mini::taskleiste) {
        show();
        activateWindow();
    }
}

void TFautoform::Resizing(Qt::WindowStates)
{
    if (!isMaximized() || inresize)
        return;
    // inresize keeps setGeometry's own state-change event from re-entering Resizing.
    inresize = true;
    const QRect bounds = frameGeometry();
    QScreen *screen = QGuiApplication::screenAt(bounds.center());
    if (!screen)
        screen = this->screen();
    // Example: frame margins of 8, 31, 8 and 8 and a work area of 0..1919 by 0..1039 give an
    // inside of 1..1918 by 1..1038 and client edges of 9, 32, 1910 and 1030.
    const QRect inside = screen->availableGeometry().adjusted(1, 1, -1, -1);
    // The frame goes one pixel inside the work area; the client area follows.
    const QMargins frame(geometry().left() - bounds.left(), geometry().top() - bounds.top(),
                         bounds.right() - geometry().right(),
                         bounds.bottom() - geometry().bottom());
    setGeometry(inside.marginsRemoved(frame));
    inresize = false;
}

void TFautoform::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window loaded maximised becomes so on the screen only now, once the platform placed it.
    if (!event->spontaneous() && (windowState() & Qt::WindowMaximized))
        QMetaObject::invokeMethod(
            this, [this] { Resizing(windowState()); }, Qt::QueuedConnection);
}

void TFautoform::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
    if (isVisible() && (windowState() & Qt::WindowMaximized))
        Resizing(windowState());
    // A window leaving its own minimised state restores the application as well, alongside the
    // application-state watch set up in the constructor.
    if ((before & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized))
        restore_application();
}
