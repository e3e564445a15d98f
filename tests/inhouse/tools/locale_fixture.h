#pragma once

#include <QLocale>
#include <gtest/gtest.h>

// Runs a test under a "," locale (German) and a "." locale (US English), set as the
// default QLocale for the time of the test.
class UnderLocale : public ::testing::TestWithParam<QLocale::Language>
{
protected:
    void SetUp() override
    {
        const QLocale::Territory territory =
            GetParam() == QLocale::German ? QLocale::Germany : QLocale::UnitedStates;
        QLocale::setDefault(QLocale(GetParam(), territory));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    static bool comma_locale() { return QLocale().decimalPoint() == QStringLiteral(","); }
    // "." of an expected text written the point way, as the default locale writes it.
    static QString local(QString text)
    {
        return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
};

#define INSTANTIATE_UNDER_BOTH_LOCALES(suite)                                                      \
    INSTANTIATE_TEST_SUITE_P(Locales, suite, ::testing::Values(QLocale::German, QLocale::English), \
                             [](const auto &info) {                                                \
                                 return std::string(info.param == QLocale::German ? "Comma"        \
                                                                                  : "Point");      \
                             })
