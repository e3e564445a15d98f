/*
 * Names the current printer's sheet by its size in millimetres. The sheet's pixel size is
 * converted with the printer's resolution and looked up among standard sizes, listed once
 * landscape and once portrait; any other size is reported as custom. An uninstalled printer, a
 * failing geometry query or a non-positive resolution gives an empty name.
 */
#include "page_printer.h"
#include "rounding.h"

#include <array>

namespace {

struct paper
{
    int width;
    int height;
    const char16_t *name;
};

constexpr std::array<paper, 10> papers = {{
    {210, 148, u"A5 (210 x 148mm)"},
    {297, 210, u"A4 (297 x 210mm)"},
    {279, 216, u"Letter (11 x 8½\")"},
    {356, 216, u"Legal (14 x 8½\")"},
    {420, 297, u"A3 (420 x 297mm)"},
    {148, 210, u"A5 (148 x 210mm)"},
    {210, 297, u"A4 (210 x 297mm)"},
    {216, 279, u"Letter (8½ x 11\")"},
    {216, 356, u"Legal (8½ x 14\")"},
    {297, 420, u"A3 (297 x 420mm)"},
}};

} // namespace

QString get_paper_size_name()
{
    page_printer &printer = current_printer();
    if (!printer.installed())
        return {};
    printer_geometry g;
    try {
        g = printer.geometry();
    } catch (...) {
        return {};
    }
    if (g.ppi_x <= 0 || g.ppi_y <= 0)
        return {};
    // Millimetres are pixels times 25.4 over pixels per inch, kept in integers as 254 over 10
    // times ppi.
    const int width = mul_div(g.sheet.width(), 254, 10 * g.ppi_x);
    const int height = mul_div(g.sheet.height(), 254, 10 * g.ppi_y);
    // Width and height must both match exactly, so A4 turned sideways finds the landscape entry,
    // not the portrait one.
    for (const paper &p : papers)
        if (p.width == width && p.height == height)
            return QString::fromUtf16(p.name);
    return QStringLiteral("Custom (%1 x %2mm)").arg(width).arg(height);
}
