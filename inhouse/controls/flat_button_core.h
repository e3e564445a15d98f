#pragma once

#include "control_events.h"
#include "flatutilitys.h"
#include "tcolor.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

// The drawing state of a flat button: up, disabled, being pressed, latched down.
enum TButtonState
{
    bsUp,
    bsDisabled,
    bsDown,
    bsExclusive
};

class FlatButtonCore;

// Buttons of one family (one per button class) form groups with each other and share one hot
// button; a button of another family is never taken for one of its own.
struct FlatButtonFamily
{
    QPointer<FlatButtonCore> hot_button;
};

// What the flat button and the flat speed button share: colours, glyph, the Down and group
// logic, hot tracking and the mouse. Each class paints itself.
class FlatButtonCore : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TTransparentMode TransparentMode READ TransparentMode WRITE setTransparentMode)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE set_AllowAllUp)
    Q_PROPERTY(TColor Color READ Color WRITE setColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE setParentColor)
    Q_PROPERTY(TColor ColorDown READ ColorDown WRITE setColorDown)
    Q_PROPERTY(TColor ColorBorder READ ColorBorder WRITE setColorBorder)
    Q_PROPERTY(TColor ColorHighLight READ ColorHighLight WRITE setColorHighLight)
    Q_PROPERTY(TColor ColorShadow READ ColorShadow WRITE setColorShadow)
    Q_PROPERTY(int AdvColorFocused READ AdvColorFocused WRITE setAdvColorFocused)
    Q_PROPERTY(int AdvColorDown READ AdvColorDown WRITE setAdvColorDown)
    Q_PROPERTY(int AdvColorBorder READ AdvColorBorder WRITE setAdvColorBorder)
    Q_PROPERTY(bool UseAdvColors READ UseAdvColors WRITE setUseAdvColors)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE set_GroupIndex)
    Q_PROPERTY(bool Down READ Down WRITE set_Down)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QImage Glyph READ Glyph WRITE setGlyph)
    Q_PROPERTY(TButtonLayout Layout READ Layout WRITE setLayout)
    Q_PROPERTY(int Margin READ Margin WRITE setMargin)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE setNumGlyphs)
    Q_PROPERTY(int Spacing READ Spacing WRITE setSpacing)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE setModalResult)

public:
    ~FlatButtonCore() override;

    TTransparentMode TransparentMode() const { return ftransparent; }
    void setTransparentMode(TTransparentMode value);
    bool AllowAllUp() const { return fallow_all_up; }
    void set_AllowAllUp(bool value);

    // Follows the parent's colour while ParentColor is set; setting a colour ends that.
    TColor Color() const;
    void setColor(TColor value);
    bool ParentColor() const { return fparent_color; }
    void setParentColor(bool value);
    TColor ColorDown() const { return fdown_color; }
    void setColorDown(TColor value) { set_color(1, value); }
    TColor ColorBorder() const { return fborder_color; }
    void setColorBorder(TColor value) { set_color(2, value); }
    TColor ColorHighLight() const { return fcolor_highlight; }
    void setColorHighLight(TColor value) { set_color(3, value); }
    TColor ColorShadow() const { return fcolor_shadow; }
    void setColorShadow(TColor value) { set_color(4, value); }

    TAdvColors AdvColorFocused() const { return fadv_focused; }
    void setAdvColorFocused(TAdvColors value) { set_adv_color(0, value); }
    TAdvColors AdvColorDown() const { return fadv_down; }
    void setAdvColorDown(TAdvColors value) { set_adv_color(1, value); }
    TAdvColors AdvColorBorder() const { return fadv_border; }
    void setAdvColorBorder(TAdvColors value) { set_adv_color(2, value); }
    bool UseAdvColors() const { return fuse_adv_colors; }
    void setUseAdvColors(bool value);

    int GroupIndex() const { return fgroup_index; }
    void set_GroupIndex(int value);
    bool Down() const { return fdown; }
    // Without a group a button never stays down; a down button of a group that does not allow
    // all up refuses to be released (and fires nothing).
    void set_Down(bool value);

    QString Caption() const { return fcaption; }
    void setCaption(const QString &value);
    QImage Glyph() const { return fglyph; }
    // A strip whose width is a whole multiple of its height sets NumGlyphs (1 above 4).
    void setGlyph(const QImage &value);
    TButtonLayout Layout() const { return flayout; }
    void setLayout(TButtonLayout value);
    int Margin() const { return fmargin; }
    void setMargin(int value);
    TNumGlyphs NumGlyphs() const { return fnum_glyphs; }
    void setNumGlyphs(TNumGlyphs value);
    int Spacing() const { return fspacing; }
    void setSpacing(int value);
    // Given to the dialog the button sits on when it is clicked (0 leaves the dialog open).
    int ModalResult() const { return fmodal_result; }
    void setModalResult(int value) { fmodal_result = value; }

    TButtonState State() const { return fstate; }
    bool hot() const { return fmouse_in_control; }
    bool dragging() const { return fdragging; }
    QPoint GlyphPos() const { return fglyph_pos; }
    QRect TextBounds() const { return ftext_bounds; }

    // The hot transitions: MouseEnter makes an enabled button hot, MouseLeave ends it unless
    // the button is being pressed.
    void MouseEnter();
    void MouseLeave();
    virtual void Click();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    FlatButtonCore(FlatButtonFamily &family, QWidget *parent);

    // Index 0 ColorFocused (flat button only), 1 ColorDown, 2 ColorBorder, 3 ColorHighLight,
    // 4 ColorShadow.
    void set_color(int index, TColor value);
    TColor focused_color() const { return ffocused_color; }
    virtual void derive_adv_colors();
    // Runs whenever Down is set and when the group releases the button.
    virtual void down_was_set() {}
    // The caption's accelerator was pressed.
    virtual void accelerator_pressed();
    void set_state(TButtonState value) { fstate = value; }

    // Painting helpers: the state to draw, the face colour of a state and the glyph.
    TButtonState drawing_state() const { return isEnabled() ? fstate : bsDisabled; }
    TColor state_color(TButtonState state, bool hot) const;
    // Whether the face is filled now: in tmNone, and in tmNotFocused while hot.
    bool fills_background() const;
    // Runs when fills_background may have changed.
    virtual void background_changed() {}
    void lay_out_face();
    void draw_glyph(QPainter &painter) const;
    void draw_caption(QPainter &painter, int flags) const;

    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void notify_group();
    void group_member_pressed(int group_index, FlatButtonCore *sender);
    void set_adv_color(int index, TAdvColors value);
    void track_hover();
    void stop_hover();
    void recheck_hover(bool pointer_inside);
    void set_hot(bool value);

    FlatButtonFamily &ffamily;
    TTransparentMode ftransparent = tmNone;
    int fmodal_result = 0;
    bool fuse_adv_colors = false;
    TAdvColors fadv_focused = 10, fadv_down = 10, fadv_border = 50;
    QRect ftext_bounds;
    QPoint fglyph_pos;
    TNumGlyphs fnum_glyphs = 1;
    TColor fcolor = clBtnFace;
    bool fparent_color = true;
    TColor fdown_color = 0xC5D6D9, fborder_color = 0x8396A0, fcolor_highlight = clWhite,
           fcolor_shadow = clBlack, ffocused_color = 0xE1EAEB;
    int fgroup_index = 0;
    QImage fglyph;
    bool fdown = false;
    bool fdragging = false;
    bool fallow_all_up = false;
    TButtonLayout flayout = blGlyphTop;
    int fspacing = 4, fmargin = -1;
    bool fmouse_in_control = false;
    TButtonState fstate = bsUp;
    QString fcaption;
    int fshortcut_id = 0;
};
