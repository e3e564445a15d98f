/*
 * Holds the fixed table of brands for the about box and paints one brand's logo as an image.
 * brand_rows builds the table on its first call and returns a reference to that one static array.
 * draw_logo turns a row's colour and short name into a 240 by 80 picture on a transparent
 * background.
 */
#include "k_about_brands.h"

#include <QPainter>
#include <QPainterPath>

// The brands are invented; their contact lines reach no one (reserved example domains, phone
// numbers of the fictional 555-01xx range).
const std::array<brand_row, brand_count> &brand_rows()
{
    // A function-local static is built once, on the first call, and lives to the end of the
    // program, so the returned reference stays valid.
    static const std::array<brand_row, brand_count> rows{{
        {"Quarn", "Quarn Measurement Systems", 0x8C4A1E, 80, "12 Example Road", "Sampletown 01234",
         "Exampleland", "Phone: +1 202 555-0100", "Fax:     +1 202 555-0101", "info@example.com",
         "www.example.com"},
        {"7K", "7K Medical Devices", 0x2D2DB4, 60, "7 Placeholder Lane", "Demoville 07007",
         "Exampleland", "Phone: +1 303 555-0170", "Fax:     +1 303 555-0171", "sales@example.org",
         "www.example.org"},
        {"Ostrel", "Ostrel Instruments", 0x3C8C1E, 60, "44 Fictional Avenue", "Testburg 04404",
         "Exampleland", "Phone: +1 404 555-0144", "Fax:     +1 404 555-0145", "service@example.net",
         "www.example.net"},
        {"Marvint", "Marvint Diagnostics", 0x7A1E8C, 80, "3 Nowhere Square", "Mockham 03303",
         "Exampleland", "", "", "", "marvint.example.com"},
    }};
    return rows;
}

QImage draw_logo(const brand_row &brand)
{
    QImage image(240, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = to_qcolor(brand.color);

    // Emblem: a ring with a wave through it, a Doppler signal in a probe's window.
    p.setPen(QPen(color, 5));
    // The ring fills the left 80-pixel square with an 8-pixel margin, and its centre is (40, 40).
    p.drawEllipse(QRectF(8, 8, 64, 64));
    QPainterPath wave;
    wave.moveTo(16, 40);
    // The two curves mirror each other about the ring's centre at (40, 40): one rises to y 12 and
    // the other falls to y 68, so the wave stays inside the ring's span of 8 to 72.
    wave.cubicTo(28, 12, 36, 12, 40, 40);
    wave.cubicTo(44, 68, 52, 68, 64, 40);
    p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wave);

    QFont font(QStringLiteral("Sans Serif"));
    font.setBold(true);
    font.setPixelSize(36);
    p.setFont(font);
    p.setPen(color);
    // The text box starts at x 84, just right of the ring, and spans the remaining 156 pixels of
    // the image's width.
    p.drawText(QRect(84, 0, 156, 80), Qt::AlignLeft | Qt::AlignVCenter, brand.short_name);
    return image;
}
