/*
 * Gathers the running program's version strings and file date for o_about and shows them in one
 * about dialog, created on first use, together with one brand row. The constructor lays out all
 * panels and draws every logo once. Each showing refills the captions through FormShow2, and
 * show_firma swaps the brand's logo and texts and sets firma. A click on the version line toggles
 * expert mode, which italicises the version and lets Ctrl+right-click on the logo step through the
 * brands; links go to a replaceable opener or else the desktop shell.
 */
#include "k_about.h"

#include "k_about_brands.h"
#include "oversion_tool.h"
#include "owner_list.h"
#include "qu_api.h"
#include "qu_ostrings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <algorithm>

o_about *oabout = nullptr;
std::function<void()> on_koenner_switched;

namespace {

constexpr int show_normal = 1;
Tf_about *about_form = nullptr;

std::function<void(const QString &)> &link_opener()
{
    // Built on first call, so set_link_opener also works from other files' static initialisers.
    static std::function<void(const QString &)> opener;
    return opener;
}

QString program_file()
{
    return QCoreApplication::applicationFilePath();
}

QString in_file(const QString &file)
{
    // An empty name stands for the running program.
    return file.isEmpty() ? program_file() : file;
}

// The long time format without its time zone, as a user reads a clock.
QString long_time(const QTime &time)
{
    // Whole seconds since midnight; 13:05:09.750 is passed as 47109.
    return ostring_tool().sec_to_str(time.msecsSinceStartOfDay() / 1000);
}

QFont pixel_font(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

// The box's fonts are Windows fonts, and those that stand in for them may have taller lines
// than its rows were drawn for: a row is never lower than a line of its font.
void fit_line(TFlatPanel *p)
{
    p->resize(p->width(), std::max(p->height(), QFontMetrics(p->font()).height()));
}

void white_panel(TFlatPanel *p)
{
    p->setColor(clWhite);
    p->setColorHighLight(clWhite);
    p->setColorShadow(clWhite);
}

} // namespace

QString get_version_string(const QString &file, const QString &key)
{
    return oversion.get_file_info(file, key);
}

QDateTime get_file_date(const QString &file)
{
    const QDateTime date = oversion.get_file_datetime(file);
    // Dates before 2000 are discarded, which also keeps get_fileversion's year - 2000 from going
    // negative.
    return date.isValid() && date.date().year() >= 2000 ? date : QDateTime();
}

void set_link_opener(std::function<void(const QString &)> opener)
{
    link_opener() = std::move(opener);
}

void o_about::get_info()
{
    const QString file = program_file();
    const QDateTime date = get_file_date(file);
    const QLocale locale;
    // Both date fields stay empty when the file has no valid date.
    filedate = date.isValid() ? locale.toString(date.date(), QLocale::ShortFormat) : QString();
    filetime = date.isValid() ? long_time(date.time()) : QString();
    FileDescription = get_version_string(file, QStringLiteral("FileDescription"));
    ProductName = get_version_string(file, QStringLiteral("ProductName"));
    ProductVersion = get_version_string(file, QStringLiteral("ProductVersion"));
    CompanyName = get_version_string(file, QStringLiteral("CompanyName"));
    InternalName = get_version_string(file, QStringLiteral("InternalName"));
    LegalCopyright = get_version_string(file, QStringLiteral("LegalCopyright"));
    OriginalFilename = get_version_string(file, QStringLiteral("OriginalFilename"));
    FileVersion = get_fileversion();
}

QString o_about::get_fileversion(const QString &file)
{
    const QString v = get_version_string(in_file(file), QStringLiteral("Fileversion"));
    QString head;
    const qsizetype first = v.indexOf(u'.');
    if (first >= 0) {
        const QString rest = v.mid(first + 1);
        head = v.left(first + 1) + rest.left(rest.indexOf(u'.') + 1);
    }
    const QDateTime date = get_file_date(in_file(file));
    if (!date.isValid())
        return head;
    const QDate d = date.date();
    // Parts are not zero-padded: 5 March 2019 gives "19.3.5".
    return head + QStringLiteral("%1.%2.%3").arg(d.year() - 2000).arg(d.month()).arg(d.day());
}

std::uint8_t o_about::logo_nr()
{
    // The reset is written back into firma, so later readers see Quarn too.
    if (static_cast<int>(firma) >= brand_count || static_cast<int>(firma) < 0)
        firma = firmen::Quarn;
    return static_cast<std::uint8_t>(firma);
}

QImage o_about::logo_bmp32()
{
    // instance() creates the dialog if needed, and its constructor draws the logos.
    return Tf_about::instance()->logo(logo_nr());
}

firmen o_about::get_firma(int nr)
{
    switch (nr) {
    case 1:
        return firmen::_7K;
    case 2:
        return firmen::Ostrel;
    case 3:
        return firmen::Marvint;
    default:
        return firmen::Quarn;
    }
}

void o_about::show()
{
    Tf_about::instance()->exec();
}

Tf_about *Tf_about::instance()
{
    // Owned by the application object, so the box goes with the application unless free_about_form
    // deletes it first.
    if (!about_form) {
        about_form = new Tf_about;
        set_component_owner(about_form, QCoreApplication::instance());
    }
    return about_form;
}

Tf_about *Tf_about::existing()
{
    return about_form;
}

void Tf_about::free_about_form()
{
    delete about_form;
    // Cleared so a later instance() builds a new box.
    about_form = nullptr;
}

Tf_about::Tf_about(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    ui.setupUi(this);
    record_owned_components(this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFont(pixel_font(font(), 14));

    // These three section panels size themselves, and size_to_contents adds up their heights.
    for (TFlatPanel *p : {ui.Fp_infos, ui.FP_firma, ui.p_adressen}) {
        white_panel(p);
        dock(p, alTop);
        p->setautosize(true);
    }
    ui.Fp_infos->setPadding({3, 3, 3, 3});
    ui.FP_firma->setPadding({3, 3, 3, 3});
    if (auto *l = qobject_cast<DockLayout *>(layout()))
        l->set_padding({10, 10, 10, 10});

    QFont produkt = pixel_font(QFont(QStringLiteral("Times New Roman")), 27);
    produkt.setBold(true);
    ui.fp_produkt->setFont(produkt);
    QPalette blue = ui.fp_produkt->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    ui.fp_produkt->setPalette(blue);
    ui.fp_fileversion->setFont(pixel_font(font(), 19));
    ui.fp_description->setFont(pixel_font(font(), 16));
    ui.fp_zeit->setFont(pixel_font(font(), 13));
    // Only the product line gets 10 px of space above it.
    const std::pair<TFlatPanel *, QMargins> infos[] = {{ui.fp_produkt, {0, 10, 0, 0}},
                                                       {ui.fp_fileversion, {}},
                                                       {ui.fp_description, {}},
                                                       {ui.fp_zeit, {}}};
    for (const auto &[p, margins] : infos) {
        white_panel(p);
        fit_line(p);
        p->setAlignment(taCenter);
        dock(p, alTop, margins);
    }

    white_panel(ui.p_logo);
    ui.p_logo->setPadding({5, 5, 5, 5});
    dock(ui.p_logo, alTop);
    dock(ui.im_logo, alClient);
    ui.im_logo->setScaleMode(smResize);
    dock(ui.sv_firma, alTop);
    QFont name = pixel_font(font(), 16);
    name.setBold(true);
    ui.sv_firma->setFont(name);
    ui.sv_firma->setl0_alignment(taCenter);
    ui.sv_firma->setl0_color(clWhite);
    white_panel(ui.sv_firma);
    white_panel(ui.sv_firma->mainp());
    ui.sv_firma->setnebeneinander(false);

    QFont link = pixel_font(font(), 13);
    for (TFlatPanel *p : {ui.fp_addr1, ui.fp_addr2, ui.fp_addr3, ui.fp_addr4, ui.fp_addr5,
                          ui.fp_phone, ui.fp_fax, ui.fp_email, ui.fp_web}) {
        white_panel(p);
        p->setFont(link);
        fit_line(p);
        p->setAlignment(taLeftJustify);
        dock(p, alTop);
    }
    link.setUnderline(true);
    for (TFlatPanel *p : {ui.fp_email, ui.fp_web}) {
        p->setFont(link);
        QPalette pal = p->palette();
        pal.setColor(QPalette::WindowText, Qt::blue);
        p->setPalette(pal);
        p->setCursor(Qt::PointingHandCursor);
    }
    dock(ui.bsw_close, alTop, QMargins(15, 20, 15, 20));

    // Each logo is drawn once here; logo() and show_firma only read logo_list.
    for (int i = 0; i < brand_count; ++i)
        logo_list[i] = draw_logo(brand_rows()[i]);

    ui.fp_fileversion->OnClick = [this](QObject *) { koennerclick(); };
    ui.im_logo->OnMouseDown = [this](QObject *, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                     int, int) { im_logoMouseDown(button, shift); };
    ui.fp_web->OnClick = [this](QObject *) {
        open_link(QStringLiteral("http://"), ui.fp_web->Caption());
    };
    ui.fp_email->OnClick = [this](QObject *) {
        open_link(QStringLiteral("mailto:"), ui.fp_email->Caption());
    };
    ui.bsw_close->OnClick = [this](QObject *) { close(); };

    // The width is fixed at 350; size_to_contents sets the real height when the box is shown.
    resize(350, height());
}

QImage Tf_about::logo(int index) const
{
    // An index out of range gives brand 0's logo.
    return logo_list[index >= 0 && index < brand_count ? index : 0];
}

void Tf_about::showEvent(QShowEvent *event)
{
    // Captions and size are set before the base class shows the box, which is then centred on its
    // own screen, or on the primary screen when it has none.
    FormShow2();
    QDialog::showEvent(event);
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    move(s->availableGeometry().center() - rect().center());
}

void Tf_about::FormShow2()
{
    show_firma(o_about::logo_nr());
    const QString file = program_file();
    ui.fp_produkt->setCaption(get_version_string(file, QStringLiteral("ProductName")));
    ui.fp_description->setCaption(get_version_string(file, QStringLiteral("FileDescription")));
    const QDateTime date = get_file_date(file);
    const QLocale locale;
    ui.fp_zeit->setCaption(date.isValid() ? locale.toString(date.date(), QLocale::ShortFormat) +
                                                QStringLiteral(" / ") + long_time(date.time())
                                          : QString());
    ui.fp_fileversion->setCaption(QStringLiteral("Software Version :  ") +
                                  o_about::get_fileversion());
    // Once hidden they stay hidden for the run.
    for (TFlatPanel *p : {ui.fp_description, ui.fp_zeit})
        if (p->Caption().isEmpty())
            p->hide();
    QFont version = ui.fp_fileversion->font();
    // Italics mark expert mode on the version line.
    version.setItalic(is_koenner);
    ui.fp_fileversion->setFont(version);
    fit_line(ui.fp_fileversion);
    size_to_contents();
    // Only raised when already visible, since koennerclick calls this on a showing box.
    if (isVisible())
        raise();
    update();
}

void Tf_about::show_firma(int index)
{
    // An out-of-range index falls back to brand 0, as in logo().
    if (index < 0 || index > brand_count - 1)
        index = 0;
    ui.im_logo->setBitmap(logo_list[index]);
    const brand_row &b = brand_rows()[index];
    firma = o_about::get_firma(index);
    ui.sv_firma->setl0_text(b.full_name);
    // Each brand gives its own height for the name row.
    ui.sv_firma->resize(ui.sv_firma->width(), b.name_height);
    ui.fp_addr1->setCaption(b.street);
    ui.fp_addr2->setCaption(b.place);
    ui.fp_addr3->setCaption(b.country);
    ui.fp_phone->setCaption(b.phone);
    ui.fp_fax->setCaption(b.fax);
    ui.fp_email->setCaption(b.email);
    ui.fp_web->setCaption(b.web);
    // No brand text goes into these two lines, so they stay hidden.
    ui.fp_addr4->hide();
    ui.fp_addr5->hide();
    for (TFlatPanel *p : {ui.fp_addr1, ui.fp_addr2, ui.fp_addr3, ui.fp_addr4, ui.fp_addr5,
                          ui.fp_phone, ui.fp_fax, ui.fp_email, ui.fp_web})
        dock(p, alTop, QMargins(100, p == ui.fp_phone ? 5 : 0, 5, 0));
    size_to_contents();
}

void Tf_about::size_to_contents()
{
    int h = 0;
    // The autosized section panels already hold their children's heights, so their sum is the
    // content height.
    for (QWidget *p : {static_cast<QWidget *>(ui.Fp_infos), static_cast<QWidget *>(ui.FP_firma),
                       static_cast<QWidget *>(ui.p_adressen)})
        h += p->height();
    resize(350, h + 20); // border 10 above and below
}

void Tf_about::koennerclick()
{
    // Toggles expert mode, redraws the captions in the new style, then tells the main window.
    is_koenner = !is_koenner;
    FormShow2();
    if (on_koenner_switched)
        on_koenner_switched();
}

void Tf_about::im_logoMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift)
{
    // Only in expert mode; the brand after the last one is brand 0.
    if (button == Qt::RightButton && shift.testFlag(Qt::ControlModifier) && is_koenner)
        show_firma((o_about::logo_nr() + 1) % brand_count);
}

void Tf_about::open_link(const QString &scheme, const QString &text)
{
    // An empty caption does nothing, so a brand without an email or web address has no working
    // link.
    if (text.isEmpty())
        return;
    const QString address = scheme + text;
    // A registered opener gets the address; otherwise the desktop shell opens it.
    if (link_opener())
        link_opener()(address);
    else
        oapi.shell(address, show_normal, false);
}
