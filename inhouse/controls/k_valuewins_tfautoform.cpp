#include "k_valuewins_tfautoform.h"

#include "k_valuewins_tev.h"
#include "owner_list.h"
#include "persistent_control.h"
#include "qu_oreg.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <stdexcept>

namespace {

// A stored size below this (or the window's own minimum) is no usable window.
constexpr QSize smallest_usable(100, 60);

constexpr int state_minimised = 0;
constexpr int state_normal = 1;
constexpr int state_maximised = 2;

int state_code(Qt::WindowStates state)
{
    if (state & Qt::WindowMinimized)
        return state_minimised;
    return state & Qt::WindowMaximized ? state_maximised : state_normal;
}

} // namespace

TFautoform::TFautoform(QWidget *parent) : QWidget(parent, Qt::Window) {}

TFautoform::~TFautoform()
{
    // A window whose creation failed before its settings were loaded would overwrite them
    // with its layout's values.
    // The derived window is gone: its handlers must not run.
    commit_typed_entries(true);
    if (fis_init)
        regwrite(true);
    fis_init = false;
}

void TFautoform::finish_create()
{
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
    if (raus && save2ini)
        commit_typed_entries(false);
    if (!raus) {
        load_geometry(reg, section);
        visit_persistent_controls(this, walk);
    } else if (save2ini) {
        store_geometry(reg, section);
        visit_persistent_controls(this, walk);
    }
    update();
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
    move(x(), reg.ReadInteger(section, QStringLiteral("top"), y()));
    move(reg.ReadInteger(section, QStringLiteral("left"), x()), y());
    resize(width(),
           std::max(usable.height(), reg.ReadInteger(section, QStringLiteral("height"), height())));
    resize(std::max(usable.width(), reg.ReadInteger(section, QStringLiteral("width"), width())),
           height());

    const Qt::WindowStates without_min_max =
        windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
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
    aws = windowState();
    pull_back_onto_a_screen();
    fit_onto_its_screen();
}

void TFautoform::store_geometry(TQmeminifile &reg, const QString &section) const
{
    reg.WriteInteger(section, QStringLiteral("top"), y());
    reg.WriteInteger(section, QStringLiteral("left"), x());
    reg.WriteInteger(section, QStringLiteral("height"), height());
    reg.WriteInteger(section, QStringLiteral("width"), width());
    reg.WriteInteger(section, QStringLiteral("windowstate"), state_code(aws));
}

void TFautoform::pull_back_onto_a_screen()
{
    const QRect bounds(pos(), size());
    const QList<QScreen *> screens = QGuiApplication::screens();
    const bool visible_somewhere = std::any_of(screens.begin(), screens.end(), [&](QScreen *s) {
        return s->availableGeometry().intersects(bounds);
    });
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
    if (screen)
        resize(size().boundedTo(screen->availableGeometry().size()));
}
