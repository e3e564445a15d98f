#pragma once

#include "tcolor.h"

#include <QImage>
#include <QString>
#include <array>

// What the about box shows of a brand: its name and contact lines, and its logo.
struct brand_row
{
    QString short_name; // on the logo
    QString full_name;
    TColor color;    // of the logo
    int name_height; // of the name display in the about box
    QString street, place, country;
    QString phone, fax, email, web; // empty: the line stays, blank
};

inline constexpr int brand_count = 4;

// One row per brand, in the order of `firmen`.
const std::array<brand_row, brand_count> &brand_rows();

// A brand's logo, drawn here: an emblem and the name in the brand's colour on transparency.
QImage draw_logo(const brand_row &brand);
