#pragma once

#include <QLayout>
#include <QList>
#include <QMargins>

// Where a docked child sits in its parent: against the top, bottom, left or right edge of
// the space that is still free, or filling it (alClient). alNone leaves the child where it is.
enum TAlign
{
    alNone,
    alTop,
    alBottom,
    alLeft,
    alRight,
    alClient
};

// Docks child widgets the classic way: all alTop children first (top to bottom, in the order
// they were docked), then alBottom, alLeft, alRight, and finally alClient in what remains.
// A docked child keeps its own height (top, bottom) or width (left, right); the other
// extent follows the free space. The free space starts as the parent's rectangle shrunk by
// `inset` (a bevel the children must not cover) and then by `padding`; each child can keep
// extra `margins` around itself. Hidden children take no space. Children that are not
// docked keep the geometry they are given. Setters re-dock at once; a docked child resized,
// shown or hidden re-docks the others at once while the parent is shown (Qt holds back the
// resize events of hidden widgets), else when the parent is shown.
class DockLayout : public QLayout
{
    Q_OBJECT

public:
    explicit DockLayout(QWidget *parent = nullptr);
    ~DockLayout() override;

    // Docks w, a child of the managed widget; docking an already docked widget again only
    // changes its alignment (it keeps its place in the order). alNone undocks it.
    void set_align(QWidget *w, TAlign align);
    TAlign align(const QWidget *w) const;

    void set_margins(QWidget *w, const QMargins &margins);
    QMargins margins(const QWidget *w) const;

    void set_inset(int pixels);
    int inset() const { return inset_; }
    void set_padding(const QMargins &padding);
    QMargins padding() const { return padding_; }

    // QLayout: a widget added the generic way fills the free space.
    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return static_cast<int>(docked_.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Docked
    {
        QLayoutItem *item;
        TAlign align;
        QMargins margins;
    };

    int index_of(const QWidget *w) const;
    void relayout();

    QList<Docked> docked_;
    int inset_ = 0;
    QMargins padding_;
    bool arranging_ = false;
};

// Docks w in its parent widget, giving the parent a DockLayout when it has no layout yet.
// Returns false (and changes nothing) when w has no parent or the parent uses another layout.
bool dock(QWidget *w, TAlign align, const QMargins &margins = {});

// The alignment of w in its parent's DockLayout, alNone when it is not docked.
TAlign align_of(const QWidget *w);
