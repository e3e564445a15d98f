#pragma once

#include "temp_settings.h"

#include <QLocale>

// A fresh settings file for each test, reached through the global store as the controls reach
// it, and the user's locale pinned to the one a test asks for.
class ValueControlsTest : public TempSettings
{
protected:
    void TearDown() override
    {
        TempSettings::TearDown();
        QLocale::setDefault(QLocale::c());
    }

    static void use_locale(const char *name) { QLocale::setDefault(QLocale(QLatin1String(name))); }
};

// The same tests under a "," and a "." locale, and Arabic's own separator "٫".
class ValueControlsLocaleTest : public ValueControlsTest,
                                public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        ValueControlsTest::SetUp();
        use_locale(GetParam());
    }
    // A number as the user's locale writes it ("3,5", "3.5" or "3٫5").
    static QString local(const char *text)
    {
        return QString::fromLatin1(text).replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
};

inline const auto separator_locales = ::testing::Values("de_DE", "en_US", "ar_EG");
