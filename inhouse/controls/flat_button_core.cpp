/*
 * Shared behaviour of the flat buttons: a drawing state (fstate), a Down latch coordinated among
 * sibling buttons of one family and group index, hot tracking through the family's single
 * hot_button, a caption mnemonic grabbed as a shortcut, and painting helpers. A left press sets
 * bsDown and fdragging, moves switch between bsDown and bsUp, and the release toggles Down inside
 * a group (or returns to up), then calls Click, which may end a dialog and fires OnClick.
 * Subclasses paint by calling lay_out_face before draw_glyph and draw_caption, and react through
 * down_was_set and background_changed.
 */
#include "flat_button_core.h"

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <algorithm>

namespace {

void fire_mouse(const TMouseEvent &handler, QObject *sender, const QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    fire(handler, sender, event->button(), event->modifiers(), pos.x(), pos.y());
}

// The glyph strip image shown in a state, by the number of images in the strip.
int glyph_image_index(TNumGlyphs num_glyphs, TButtonState state)
{
    switch (state) {
    case bsUp:
        return 0;
    case bsDisabled:
        return num_glyphs >= 2 ? 1 : 0;
    case bsDown:
        return num_glyphs >= 3 ? 2 : 0;
    case bsExclusive:
        return num_glyphs == 4 ? 3 : num_glyphs == 3 ? 2 : 0;
    }
    return 0;
}

} // namespace

FlatButtonCore::FlatButtonCore(FlatButtonFamily &family, QWidget *parent)
    : QWidget(parent), ffamily(family)
{
    resize(25, 25);
}

FlatButtonCore::~FlatButtonCore()
{
    // Drops this button from the family's hot slot if it holds it.
    stop_hover();
}

void FlatButtonCore::setTransparentMode(TTransparentMode value)
{
    ftransparent = value;
    // fills_background depends on the mode, so subclasses get a chance to react.
    background_changed();
    update();
}

void FlatButtonCore::set_AllowAllUp(bool value)
{
    if (value == fallow_all_up)
        return;
    fallow_all_up = value;
    notify_group();
}

TColor FlatButtonCore::Color() const
{
    // The Window role of the palette, which Qt propagates from the parent.
    return fparent_color ? to_tcolor(palette().color(QPalette::Window)) : fcolor;
}

void FlatButtonCore::setColor(TColor value)
{
    fcolor = value;
    fparent_color = false;
    update();
}

void FlatButtonCore::setParentColor(bool value)
{
    fparent_color = value;
    update();
}

void FlatButtonCore::set_color(int index, TColor value)
{
    switch (index) {
    case 0:
        ffocused_color = value;
        break;
    case 1:
        fdown_color = value;
        break;
    case 2:
        fborder_color = value;
        break;
    case 3:
        fcolor_highlight = value;
        break;
    case 4:
        fcolor_shadow = value;
        break;
    default:
        // Any other index stores nothing but still repaints.
        break;
    }
    update();
}

void FlatButtonCore::set_adv_color(int index, TAdvColors value)
{
    switch (index) {
    case 0:
        fadv_focused = value;
        break;
    case 1:
        fadv_down = value;
        break;
    // Every index other than 0 and 1 sets the border amount.
    default:
        fadv_border = value;
        break;
    }
    derive_adv_colors();
    update();
}

void FlatButtonCore::setUseAdvColors(bool value)
{
    if (value == fuse_adv_colors)
        return;
    fuse_adv_colors = value;
    // Turning advanced colours on also makes the button follow the parent's colour; turning them
    // off stops that.
    fparent_color = value;
    derive_adv_colors();
    update();
}

void FlatButtonCore::derive_adv_colors()
{
    if (!fuse_adv_colors)
        return;
    // The current colour is passed as the default, so an amount of 0 keeps it unchanged.
    fdown_color = adv_shade_color(Color(), fdown_color, fadv_down, true);
    fborder_color = adv_shade_color(Color(), fborder_color, fadv_border, true);
}

void FlatButtonCore::set_GroupIndex(int value)
{
    if (value == fgroup_index)
        return;
    fgroup_index = value;
    notify_group();
}

void FlatButtonCore::set_Down(bool value)
{
    if (fgroup_index == 0)
        value = false;
    if (value != fdown) {
        if (fdown && !fallow_all_up)
            return;
        fdown = value;
        // A pressed button that was refused stays as it is and skips down_was_set; an unchanged
        // value still reaches down_was_set.
        fstate = value ? bsExclusive : bsUp;
        update();
        // Only going down tells the group, so the other members release.
        if (value)
            notify_group();
    }
    down_was_set();
}

void FlatButtonCore::notify_group()
{
    // The group members also copy this button's AllowAllUp in group_member_pressed, so
    // set_AllowAllUp and set_GroupIndex use this walk to share it across the group.
    if (fgroup_index == 0 || !parentWidget())
        return;
    // Only siblings of the same family; a sibling may leave the group while we walk.
    const QObjectList siblings = parentWidget()->children();
    for (QObject *child : siblings) {
        auto *button = qobject_cast<FlatButtonCore *>(child);
        if (button && &button->ffamily == &ffamily)
            button->group_member_pressed(fgroup_index, this);
    }
}

void FlatButtonCore::group_member_pressed(int group_index, FlatButtonCore *sender)
{
    // Negative group indices never release each other.
    if (fgroup_index != group_index || fgroup_index < 0 || sender == this)
        return;
    // The release bypasses the AllowAllUp refusal in set_Down.
    if (sender->Down() && fdown) {
        fdown = false;
        fstate = bsUp;
        down_was_set();
        update();
    }
    fallow_all_up = sender->AllowAllUp();
}

void FlatButtonCore::setCaption(const QString &value)
{
    fcaption = value;
    if (fshortcut_id != 0)
        releaseShortcut(fshortcut_id);
    // E.g. "&Open" gives Alt+O; id 0 stands for no shortcut and is matched in event().
    const QKeySequence mnemonic = QKeySequence::mnemonic(value);
    fshortcut_id = mnemonic.isEmpty() ? 0 : grabShortcut(mnemonic);
    update();
}

void FlatButtonCore::setGlyph(const QImage &value)
{
    fglyph = value;
    // Example: 64x16 gives 4 images, 80x16 gives 5 and so 1, 40x16 leaves NumGlyphs as it was.
    if (!fglyph.isNull() && fglyph.width() % fglyph.height() == 0) {
        const int images = fglyph.width() / fglyph.height();
        fnum_glyphs = images > 4 ? 1 : images;
    }
    update();
}

void FlatButtonCore::setLayout(TButtonLayout value)
{
    flayout = value;
    update();
}

void FlatButtonCore::setMargin(int value)
{
    // -1 means automatic placement; anything lower is ignored.
    if (value < -1)
        return;
    fmargin = value;
    update();
}

void FlatButtonCore::setNumGlyphs(TNumGlyphs value)
{
    // E.g. 7 becomes 4 and 0 becomes 1.
    fnum_glyphs = std::clamp(value, 1, 4);
    update();
}

void FlatButtonCore::setSpacing(int value)
{
    fspacing = value;
    update();
}

void FlatButtonCore::MouseEnter()
{
    if (isEnabled() && !fmouse_in_control) {
        set_hot(true);
        update();
    }
}

void FlatButtonCore::MouseLeave()
{
    // A button still being pressed stays hot so it keeps its pressed look.
    if (isEnabled() && fmouse_in_control && !fdragging) {
        set_hot(false);
        stop_hover();
        update();
    }
}

void FlatButtonCore::track_hover()
{
    if (ffamily.hot_button == this)
        return;
    if (ffamily.hot_button)
        ffamily.hot_button->MouseLeave();
    // No button turns hot while no window of the application is active.
    if (!QApplication::activeWindow())
        return;
    ffamily.hot_button = this;
    MouseEnter();
}

void FlatButtonCore::stop_hover()
{
    if (ffamily.hot_button == this)
        ffamily.hot_button = nullptr;
}

void FlatButtonCore::recheck_hover(bool pointer_inside)
{
    if (!isEnabled())
        return;
    // Hot is first set to the opposite so the guard in MouseEnter or MouseLeave lets the change
    // through: inside, hot goes false, then MouseEnter makes it true.
    set_hot(!pointer_inside);
    if (pointer_inside)
        MouseEnter();
    else
        MouseLeave();
}

void FlatButtonCore::Click()
{
    // window() is the top-level widget; a nonzero result closes it only when it is a QDialog,
    // before OnClick fires.
    if (fmodal_result != 0)
        if (auto *dialog = qobject_cast<QDialog *>(window()))
            dialog->done(fmodal_result);
    fire(OnClick, this);
}

void FlatButtonCore::accelerator_pressed()
{
    Click();
}

bool FlatButtonCore::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut &&
        static_cast<QShortcutEvent *>(event)->shortcutId() == fshortcut_id) {
        if (isEnabled())
            accelerator_pressed();
        // The shortcut is consumed even while the button is disabled.
        return true;
    }
    return QWidget::event(event);
}

void FlatButtonCore::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        if (isEnabled()) {
            // A latched group button comes back drawn down.
            fstate = fdown && fgroup_index != 0 ? bsExclusive : bsUp;
        } else {
            set_hot(false);
            fdragging = false;
            fstate = bsDisabled;
            stop_hover();
        }
        recheck_hover(underMouse());
        update();
        break;
    case QEvent::PaletteChange: // the parent's colour or the system colours changed
        // Advanced colours are re-derived from the new parent colour, which also turns ParentColor
        // back on.
        if (fuse_adv_colors) {
            fparent_color = true;
            derive_adv_colors();
        }
        update();
        break;
    case QEvent::FontChange:
        update();
        break;
    default:
        break;
    }
}

void FlatButtonCore::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    fire(OnMouseEnter, this);
    track_hover();
}

void FlatButtonCore::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    fire(OnMouseLeave, this);
    MouseLeave();
}

void FlatButtonCore::mousePressEvent(QMouseEvent *event)
{
    // Fires for any button and even while disabled.
    fire_mouse(OnMouseDown, this, event);
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    // A latched button keeps its bsExclusive look during the press.
    if (!fdown) {
        fstate = bsDown;
        update();
    }
    fdragging = true;
}

void FlatButtonCore::mouseMoveEvent(QMouseEvent *event)
{
    fire_mouse(OnMouseMove, this, event);
    const bool inside = rect().contains(event->position().toPoint());
    if (inside)
        track_hover();
    if (!fdragging)
        return;
    // While dragging, a latched button stays bsExclusive; otherwise bsDown inside and bsUp
    // outside, repainting only on a change.
    const TButtonState next = fdown ? bsExclusive : inside ? bsDown : bsUp;
    if (next != fstate) {
        fstate = next;
        update();
    }
}

void FlatButtonCore::mouseReleaseEvent(QMouseEvent *event)
{
    fire_mouse(OnMouseUp, this, event);
    // Only the left button ends a press; the pointer must be inside the button, bottom row
    // included, right of it or below it is outside.
    if (event->button() != Qt::LeftButton || !fdragging)
        return;
    fdragging = false;
    const bool inside = rect().contains(event->position().toPoint());
    if (fgroup_index == 0) {
        fstate = bsUp;
        // Hot is recomputed by recheck_hover below.
        set_hot(false);
        update();
    } else if (inside) {
        // May be refused when the button is down and AllowAllUp is off.
        set_Down(!fdown);
    } else {
        fstate = fdown ? bsExclusive : bsUp;
        update();
    }
    // Guards the hover recheck, since Click can destroy the button.
    const QPointer<FlatButtonCore> alive(this);
    if (inside)
        Click(); // may close the window and delete the button
    else
        MouseLeave();
    if (alive)
        recheck_hover(inside);
}

void FlatButtonCore::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click arrives here instead of mousePressEvent, so it is handled
    // as a press.
    mousePressEvent(event);
    if (fdown && event->button() == Qt::LeftButton)
        fire(OnDblClick, this);
}

bool FlatButtonCore::fills_background() const
{
    // tmAlways never fills.
    return ftransparent == tmNone || (ftransparent == tmNotFocused && fmouse_in_control);
}

void FlatButtonCore::set_hot(bool value)
{
    fmouse_in_control = value;
    // fills_background depends on hot.
    background_changed();
}

TColor FlatButtonCore::state_color(TButtonState state, bool hot) const
{
    switch (state) {
    case bsUp:
        return hot ? ffocused_color : Color();
    case bsDown:
        return fdown_color;
    case bsExclusive:
        return hot ? ffocused_color : fdown_color;
    case bsDisabled:
        break;
    }
    // bsDisabled uses the plain colour.
    return Color();
}

void FlatButtonCore::lay_out_face()
{
    // Pressed states move glyph and caption one pixel right and down.
    const int press_offset = fstate == bsDown || fstate == bsExclusive ? 1 : 0;
    const GlyphAndCaption placed =
        place_glyph_and_caption(fontMetrics(), rect(), press_offset, flayout, fspacing, fmargin,
                                fglyph.size(), fnum_glyphs, fcaption);
    // Stored for draw_glyph and draw_caption, so this must run after size, font, caption or glyph
    // changes and before they draw.
    fglyph_pos = placed.glyph_pos;
    ftext_bounds = placed.text_bounds;
}

void FlatButtonCore::draw_glyph(QPainter &painter) const
{
    if (fglyph.isNull())
        return;
    const int w = fglyph.width() / fnum_glyphs, h = fglyph.height();
    if (w <= 0)
        return;
    const TButtonState state = drawing_state();
    const int index = glyph_image_index(fnum_glyphs, state);
    // The last image takes the remainder: a 50-wide strip of 3 gives w 16, and image 2 spans 32 to
    // 50, 18 pixels scaled back to 16.
    const int right = index == fnum_glyphs - 1 ? fglyph.width() : (index + 1) * w;
    QImage work = fglyph.copy(index * w, 0, right - index * w, h)
                      .scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The bottom-left pixel of the strip is the transparent colour.
    QRgb mask = fglyph.pixel(0, h - 1);
    if (fnum_glyphs == 1 && state == bsDisabled) {
        work = build_disabled_glyph(work, clBlack, clBtnFace, clBtnHighlight, clBtnShadow, true);
        // The embossed image has its own background, so its corner pixel becomes the transparent
        // colour.
        mask = work.pixel(0, h - 1);
    }
    work = work.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(work.scanLine(y));
        // Pixels whose colour matches under RGB_MASK become fully transparent.
        for (int x = 0; x < w; ++x)
            if ((line[x] & RGB_MASK) == (mask & RGB_MASK))
                line[x] = 0;
    }
    painter.drawImage(fglyph_pos, work);
}

void FlatButtonCore::draw_caption(QPainter &painter, int flags) const
{
    // Underlines the accelerator that setCaption grabbed as a shortcut.
    flags |= Qt::TextShowMnemonic;
    if (drawing_state() == bsDisabled) {
        // Disabled text is engraved: a highlight copy one pixel down and right, then the shadow
        // colour on top.
        painter.setPen(to_qcolor(clBtnHighlight));
        painter.drawText(ftext_bounds.translated(1, 1), flags, fcaption);
        painter.setPen(to_qcolor(clBtnShadow));
    } else {
        painter.setPen(palette().color(QPalette::Normal, QPalette::WindowText));
    }
    painter.drawText(ftext_bounds, flags, fcaption);
}
