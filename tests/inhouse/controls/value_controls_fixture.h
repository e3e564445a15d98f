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

    static void use_locale(char decimal_separator)
    {
        QLocale::setDefault(decimal_separator == ','
                                ? QLocale(QLocale::German, QLocale::Germany)
                                : QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

// The same tests under a "," and a "." locale.
class ValueControlsLocaleTest : public ValueControlsTest, public ::testing::WithParamInterface<char>
{
protected:
    void SetUp() override
    {
        ValueControlsTest::SetUp();
        use_locale(GetParam());
    }
    // A number as the user's locale writes it ("3,5" or "3.5").
    static QString local(const char *text)
    {
        QString s = QString::fromLatin1(text);
        return GetParam() == ',' ? s.replace('.', ',') : s;
    }
};
