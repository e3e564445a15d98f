/*
 * Builds a window from the generated f_values layout, binds handlers that append each firing
 * control's name to a shared events list, and records the window's owned components. The tests
 * first check the properties the layout sets and the owner list. They then store every control
 * into the settings and load them back. Because setupUi runs before any handler is bound, the
 * layout's own values never reach events. Loading unchanged settings fires nothing, while loaded
 * changes fire in control order.
 */
#include "k_valuewins_tbp.h"
#include "k_valuewins_tcb.h"
#include "k_valuewins_tev.h"
#include "k_valuewins_tevp.h"
#include "k_valuewins_tmcb.h"
#include "k_valuewins_trg.h"
#include "k_valuewins_tsv.h"
#include "owner_list.h"
#include "ui_f_values.h"
#include "value_controls_fixture.h"

#include <QAbstractButton>
#include <QTest>

namespace {

// A window built as the program builds its windows: layout, handlers, owner list; then its
// controls are loaded or stored in its own section.
class ValuesWindow : public QWidget
{
public:
    ValuesWindow()
    {
        ui.setupUi(this);
        ui.ev_average->valuechanged = note("ev_average");
        ui.ev_datafak->valuechanged = note("ev_datafak");
        ui.evp_border->value1changed = note("evp_border 1");
        ui.evp_border->value2changed = note("evp_border 2");
        ui.cb_audio->OnClick = note("cb_audio");
        ui.rg_diacolors->OnClick = note("rg_diacolors");
        ui.b_continue->OnClick = note("b_continue");
        ui.cb_dia1->onclick = note("cb_dia1");
        // Runs after setupUi and the handler binding, so every control of the layout already
        // exists when the owner list is taken.
        record_owned_components(this);
    }
    void regwrite(bool raus)
    {
        // raus true stores and false loads; each control gets the section it belongs to, which the
        // stores below show is "f_values".
        visit_persistent_controls(this, [raus](TPersistentControl &c, const QString &section) {
            c.regwrite(raus, section);
        });
    }
    TNotifyEvent note(const QString &name)
    {
        // The functor captures this, so it must not be called after the window is destroyed.
        return [this, name](QObject *) { events << name; };
    }

    Ui::f_values ui;
    QStringList events;
};

} // namespace

using ValueFormTest = ValueControlsTest;

TEST_F(ValueFormTest, LayoutPropertiesAndOwners)
{
    ValuesWindow w;
    EXPECT_EQ(w.ui.ev_average->value(), 25);
    EXPECT_EQ(w.ui.ev_average->valmax(), 1000);
    EXPECT_EQ(w.ui.ev_datafak->reg_read(), m_anaus::aus);
    EXPECT_EQ(w.ui.ev_datafak->colorvalue(), clYellow);
    EXPECT_EQ(w.ui.evp_border->val2(), 10);
    EXPECT_TRUE(w.ui.evp_border->cb_visible());
    EXPECT_EQ(w.ui.sv_fmean->farbpanel_color(), clRed);
    EXPECT_FALSE(w.ui.sv_fmax->l2_visible());
    EXPECT_EQ(w.ui.rg_diacolors->Items(), (QStringList{"Dark", "Bright"}));
    EXPECT_EQ(w.ui.rg_diacolors->ItemIndex(), 0);
    EXPECT_TRUE(w.ui.cb_dia1->checked());
    EXPECT_TRUE(w.events.isEmpty()); // handlers are bound after the layout

    // The inner parts of the controls are no components of the window.
    QStringList names;
    for (QObject *c : owned_components(&w))
        names << c->objectName();
    EXPECT_EQ(names, (QStringList{"ev_average", "ev_datafak", "evp_border", "sv_fmean", "sv_fmax",
                                  "cb_audio", "rg_diacolors", "b_continue", "cb_dia1"}));

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // grab renders in device pixels, so the image is the widget size times the device pixel ratio.
    const QImage shot = w.grab().toImage();
    EXPECT_EQ(shot.size(), w.size() * w.devicePixelRatio());
}

TEST_F(ValueFormTest, StoresEveryKeyAndLoadingFiresTheEvents)
{
    {
        // Stores the defaults the layout sets; the window is destroyed before the section is read.
        ValuesWindow w;
        w.regwrite(true);
    }
    EXPECT_EQ(oreg.reg().ReadSection("f_values"),
              (QStringList{"ev_average", "ev_datafak", "evp_border_1", "evp_border_2",
                           "evp_borderchecked", "sv_fmean_txt0", "sv_fmean_txt1", "sv_fmean_txt2",
                           "sv_fmax_txt0", "sv_fmax_txt1", "sv_fmax_txt2", "cb_audio_checked",
                           "rg_diacolors", "b_continue_checked", "cb_dia1_checked"}));

    // Unchanged settings: loading fires nothing.
    {
        // Loads exactly what was just stored, so every setter sees its current value and no event
        // may fire.
        ValuesWindow w;
        w.regwrite(false);
        EXPECT_TRUE(w.events.isEmpty()) << w.events.join(", ").toStdString();
    }

    TQmeminifile &reg = oreg.reg();
    reg.WriteFloat("f_values", "ev_average", 40);
    reg.WriteFloat("f_values", "ev_datafak", 3); // not read: reg_read aus
    reg.WriteFloat("f_values", "evp_border_1", 20);
    reg.WriteFloat("f_values", "evp_border_2", 30);
    reg.WriteString("f_values", "sv_fmean_txt1", "1,25");
    reg.WriteBool("f_values", "cb_audio_checked", false);
    reg.WriteInteger("f_values", "rg_diacolors", 1);
    reg.WriteBool("f_values", "b_continue_checked", true);
    reg.WriteBool("f_values", "cb_dia1_checked", false);
    // A fresh window loads the changed keys. ev_datafak is missing from the expected events
    // because it does not read, and sv_fmean because it has no handler bound.
    ValuesWindow w;
    w.regwrite(false);
    EXPECT_EQ(w.events, (QStringList{"ev_average", "evp_border 1", "evp_border 2", "cb_audio",
                                     "rg_diacolors", "cb_dia1"})); // Tbp loads without a click
    EXPECT_EQ(w.ui.ev_average->value(), 40);
    EXPECT_EQ(w.ui.ev_datafak->value(), 1);
    EXPECT_EQ(w.ui.evp_border->val2(), 30);
    EXPECT_EQ(w.ui.sv_fmean->l1_text(), "1,25");
    EXPECT_TRUE(w.ui.b_continue->checked());
    // Index 1 loaded into the radio group checks its second button.
    EXPECT_TRUE(w.ui.rg_diacolors->buttons()[1]->isChecked());
}
