/*
 * Gives Qt's accessibility a TabRowAccessible for every TTabRowBar through a factory installed
 * once, and exposes each tab as a TabAccessible child built on first request. Each child is
 * registered with Qt and its id kept by tab index, so later requests for that index return the
 * same interface; the destructor deletes what was registered.
 */
#include "tab_row_accessible.h"

#include "tab_accessible.h"
#include "tpagecontrol.h"

namespace {

QAccessibleInterface *make_tab_rows(const QString &class_name, QObject *object)
{
    // Qt asks the factory about every object it needs an interface for; other classes get null, so
    // Qt uses its own.
    if (class_name != QLatin1String(TTabRowBar::staticMetaObject.className()))
        return nullptr;
    return new TabRowAccessible(static_cast<TTabRowBar *>(object));
}

} // namespace

TabRowAccessible::TabRowAccessible(TTabRowBar *bar)
    : QAccessibleWidget(bar, QAccessible::PageTabList)
{
}

TabRowAccessible::~TabRowAccessible()
{
    for (const QAccessible::Id id : std::as_const(ftabs))
        QAccessible::deleteAccessibleInterface(id);
}

void TabRowAccessible::install()
{
    // A function-local static is initialised once, so only the first call installs the factory.
    static const bool installed = (QAccessible::installFactory(make_tab_rows), true);
    Q_UNUSED(installed);
}

TTabRowBar *TabRowAccessible::bar() const
{
    return static_cast<TTabRowBar *>(widget());
}

QAccessibleInterface *TabRowAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // QHash::value gives 0 for an index not yet made, and 0 is no registered id.
    if (const QAccessible::Id id = ftabs.value(index))
        return QAccessible::accessibleInterface(id);
    auto *tab = new TabAccessible(bar(), index);
    ftabs.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
}

int TabRowAccessible::childCount() const
{
    return bar()->count();
}

int TabRowAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *tab = dynamic_cast<const TabAccessible *>(child);
    return tab && tab->isValid() && tab->parent() == this ? tab->index() : -1;
}

QAccessibleInterface *TabRowAccessible::focusChild() const
{
    // Without the focus on the bar there is no focused tab.
    return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
}

QString TabRowAccessible::text(QAccessible::Text t) const
{
    // Named by its selected tab, as Qt names its own tab bars.
    if (t == QAccessible::Name) {
        if (QAccessibleInterface *current = child(bar()->currentIndex()))
            return current->text(t);
    }
    return QAccessibleWidget::text(t);
}
