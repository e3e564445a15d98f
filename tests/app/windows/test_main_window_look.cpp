// What a user meets first in the main window: the colour schemes after the first start and
// after a preset load.
#include "main_window_fixture.h"
#include "u_presets.h"

#include <QSettings>

namespace {

constexpr TColor dark_1 = 0x333333;
constexpr TColor dark_2 = 0x666666;
constexpr TColor bright_1 = clWhite;
constexpr TColor bright_2 = clBlack;

// Every diagram of the window paints in the scheme (background, axes).
void expect_scheme(Tf_main &w, TColor background, TColor axes)
{
    for (Tfr_diaf *frame : {w.ui.fr_dia1, w.ui.fr_dia2, w.ui.fr_dia3}) {
        SCOPED_TRACE(frame->objectName().toStdString());
        const TSLScopeModel &m = frame->Scope()->model();
        EXPECT_EQ(m.look().color, background);
        EXPECT_EQ(m.x_axis().look().axis_color, axes);
        EXPECT_EQ(m.y_axis().look().label_color, axes);
    }
    const TSLWaterfallModel &fall = w.ui.fr_spektrum->wscope()->model();
    EXPECT_EQ(fall.look().color, background);
    EXPECT_EQ(fall.y_axis().look().number_color, axes);
}

void expect_pairs_defined(const QString &ini)
{
    const QSettings s(ini, QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("f_main/evp_dark_1")).toInt(), int(dark_1));
    EXPECT_EQ(s.value(QStringLiteral("f_main/evp_dark_2")).toInt(), int(dark_2));
    EXPECT_EQ(s.value(QStringLiteral("f_main/evp_bright_1")).toInt(), int(bright_1));
    EXPECT_EQ(s.value(QStringLiteral("f_main/evp_bright_2")).toInt(), int(bright_2));
}

TEST_F(MainWindowTest, FirstStartPresetHoldsTheFixedColourPairs)
{
    start([](Tf_main &) {});
    expect_pairs_defined(default_preset());
}

TEST_F(MainWindowTest, PresetWithUndefinedColourPairsKeepsBothSchemes)
{
    start([](Tf_main &) {});
    // A preset as the first start wrote it before its colours were defined.
    const QString old = path("conf/old.ini");
    ASSERT_TRUE(QFile::copy(default_preset(), old));
    {
        QSettings s(old, QSettings::IniFormat);
        for (const char *key : {"evp_dark_1", "evp_dark_2", "evp_bright_1", "evp_bright_2"})
            s.setValue(QStringLiteral("f_main/") + QLatin1String(key), -1);
        s.setValue(QStringLiteral("f_main/rg_diacolors"), 0);
    }
    start([&](Tf_main &w) {
        ASSERT_TRUE(apply_preset(false, old));
        w.ui.rg_diacolors->setItemIndex(1);
        expect_scheme(w, bright_1, bright_2);
        w.ui.rg_diacolors->setItemIndex(0);
        expect_scheme(w, dark_1, dark_2);
    });
    expect_pairs_defined(settings_file());
}

} // namespace
