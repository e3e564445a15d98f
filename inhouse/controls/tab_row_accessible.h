#pragma once

#include <QAccessibleWidget>
#include <QHash>

class TTabRowBar;

// The tab rows of a TTabRowBar as screen readers see them. Qt's own interface of a tab bar reads
// QTabBar::tabRect, which knows a single row only and places tabs outside a narrow bar; this one
// reads where the bar draws its tabs.
class TabRowAccessible : public QAccessibleWidget
{
public:
    explicit TabRowAccessible(TTabRowBar *bar);
    ~TabRowAccessible() override;

    // Makes Qt answer with this interface for every TTabRowBar; later calls do nothing.
    static void install();

    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;
    QString text(QAccessible::Text t) const override;

private:
    TTabRowBar *bar() const;

    // One child a tab, hidden ones included, so that the child index QTabBar's accessibility
    // events name is the tab's index. Made when first asked for, owned by Qt's registry.
    mutable QHash<int, QAccessible::Id> ftabs;
};
