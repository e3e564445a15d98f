#pragma once

#include <QTabBar>
#include <QTabWidget>
#include <QVector>

// The tab bar of TPageControl: its tabs wrap into rows as wide as the bar, each tab of a fixed
// size or as wide as its caption, drawn as tabs or as buttons. The rows stay in place when a
// tab is selected. Hidden tabs take no place; the keys and the wheel skip them. Screen readers
// find the tabs where they are drawn (TabRowAccessible).
class TTabRowBar : public QTabBar
{
    Q_OBJECT

public:
    explicit TTabRowBar(QWidget *parent = nullptr);

    // 0: as wide as the caption.
    int tab_width = 0;
    int tab_height = 20;
    bool buttons = false;

    // Where the tab lies in the bar; empty while it is hidden.
    QRect tab_rect(int index) const;
    int tab_at(QPoint pos) const;
    // Where its caption is written, elided when it is wider.
    QRect caption_rect(int index) const;
    // The next shown and enabled tab from `from` in direction step (+1 or -1), round the end;
    // -1 when there is none.
    int next_shown(int from, int step) const;
    // What a click on the tab does: shows its page, unless the tab is hidden or disabled.
    void click(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int row_width() const;
    // The rectangles of all tabs (empty for hidden ones) laid into rows of width `width`.
    QVector<QRect> lay_rows(int width) const;

    int fhover = -1;
};

// A page control with rows of tabs (TTabRowBar). Ctrl+Tab and Ctrl+Shift+Tab visit only the
// pages whose tabs are shown.
class TPageControl : public QTabWidget
{
    Q_OBJECT
    Q_PROPERTY(int TabWidth READ TabWidth WRITE setTabWidth)
    Q_PROPERTY(int TabHeight READ TabHeight WRITE setTabHeight)
    Q_PROPERTY(bool ButtonStyle READ ButtonStyle WRITE setButtonStyle)

public:
    explicit TPageControl(QWidget *parent = nullptr);

    int TabWidth() const { return fbar->tab_width; }
    void setTabWidth(int value);
    int TabHeight() const { return fbar->tab_height; }
    void setTabHeight(int value);
    bool ButtonStyle() const { return fbar->buttons; }
    void setButtonStyle(bool value);

    TTabRowBar *rows() const { return fbar; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void relayout();

    TTabRowBar *fbar;
};
