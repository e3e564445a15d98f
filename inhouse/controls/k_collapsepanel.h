#pragma once

#include "control_events.h"
#include "tflatpanelunit.h"

#include <QFont>
#include <QMargins>

class QTimer;
class QToolButton;

// A flat panel with a header strip across its top: a caption and, at its left, a small square
// button that reads "-" while the panel is open and "+" while it is folded. A click on the
// button or on the header folds the panel to the height of its header or opens it to its former
// height (when Collapsedenabled), and fires Oncollapse in any case. In AutoClose mode the panel
// opens when the pointer enters it and folds AutoCloseTime ms after the pointer left it, unless
// the header button is latched down (pinned).
//
// The header and its button are unnamed, so they are no components of the window; controls the
// application moves into HeaderPanel() still belong to the window that created them.
class Tcollapse : public TFlatPanel
{
    Q_OBJECT
    Q_PROPERTY(bool AutoClose READ AutoClose WRITE setAutoClose)
    Q_PROPERTY(int AutoCloseTime READ AutoCloseTime WRITE setAutoCloseTime)
    Q_PROPERTY(bool Collapsed READ Collapsed WRITE set_Collapsed)
    Q_PROPERTY(bool Collapsedenabled READ Collapsedenabled WRITE set_Collapsedenabled)
    Q_PROPERTY(QFont headerfont READ headerfont WRITE set_headerfont)
    Q_PROPERTY(TColor headercolor READ headercolor WRITE set_headercolor)
    Q_PROPERTY(QString headercaption READ headercaption WRITE set_headercaption)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE setBorderWidth)
    Q_PROPERTY(bool enabled READ isEnabled WRITE set_enabled)

public:
    explicit Tcollapse(QWidget *parent = nullptr);

    bool AutoClose() const { return FAutoClose; }
    // On, the header button latches (its down state pins the panel open).
    void setAutoClose(bool value);
    int AutoCloseTime() const { return FAutoCloseTime; }
    void setAutoCloseTime(int value);

    bool Collapsed() const { return IsCollapsed; }
    // Folds or opens the panel when the value differs; fires nothing.
    void set_Collapsed(bool value);
    bool Collapsedenabled() const { return fcollapsenabeled; }
    void set_Collapsedenabled(bool value);

    QFont headerfont() const;
    void set_headerfont(const QFont &value);
    TColor headercolor() const;
    void set_headercolor(TColor value);
    QString headercaption() const { return Fheadestring; }
    void set_headercaption(const QString &value);
    // The panel's own caption; the header shows it while headercaption is empty.
    void setCaption(const QString &value);

    // Space kept free inside the panel's edge, on top of the padding; zero while folded.
    int BorderWidth() const { return fborderwidth; }
    void setBorderWidth(int value);

    // Switches the panel and every control of the panel's owner placed directly in it (value
    // entries refresh themselves on the change); controls of another owner (a frame) inside it
    // keep their own switch. setEnabled, hidden here, leads to it too.
    void set_enabled(bool value);
    void setEnabled(bool value) { set_enabled(value); }

    TFlatPanel *HeaderPanel() const { return fheader; }
    QToolButton *Collapser() const { return fcollapser; }
    bool StayOpen() const { return fstay_open; }

    // A click on the header button (sender Collapser) or the header (sender HeaderPanel).
    // The click leaves autosize off while the panel is folded and restores it when the panel
    // is open afterwards, so a panel folded and opened by clicks ends without it.
    void CollapserClick(QObject *sender);
    // One fold and open cycle that ends in the present state, so that the heights are worked
    // out anew (named so as not to hide QWidget::resize).
    void resize_panel();
    // Loads (raus false) or stores Collapsed under "<name>_collapsed" in section.
    void regwrite(bool raus, const QString &section);

    TNotifyEvent Oncollapse;

protected:
    // Folded, the panel keeps the height of its header, also when it sizes itself.
    QSize fitted_size() const override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void do_collapse();
    void do_expand();
    void autoclose_tick();
    int header_height() const;
    void set_header_height(int value);
    // The header is as high as set, and never lower than a line of its font: a font the
    // header gets from a parent or a desktop never cuts its caption.
    void fit_header();
    // What the header shows follows the captions and Collapsedenabled.
    void update_header();

    int FExpandedHeight;
    QTimer *FCloseUpTimer;
    int FAutoCloseTime = 1500;
    QString Fheadestring;
    bool IsCollapsed = false;
    bool fstay_open = false;
    bool FAutoClose = false;
    bool fcollapsenabeled = false;
    int fborderwidth = 0;
    int fborder = 0;
    int fheader_height = 16; // as laid out, until a fold or an open works it out
    QMargins pad;
    TFlatPanel *fheader;
    QToolButton *fcollapser;
};
