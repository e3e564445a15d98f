#pragma once

#include "qu_oreg.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Points the global settings store at a fresh file of its own for each test.
class TempSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static QTemporaryDir program_folder; // for the whole test program
        if (!oreg.fis_init) {
            oreg.set_program_file(program_folder.filePath("vevided_test"));
            oreg.init();
        }
        ini = folder.filePath("settings.ini");
        oreg.subst_ininame(ini);
    }
    void TearDown() override
    {
        oreg.free();
        oreg.subst_ininame({});
    }

    void write_ini(const QByteArray &text) const
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // What the file holds now.
    TQmeminifile stored() const { return TQmeminifile(ini); }

    QTemporaryDir folder;
    QString ini;
};
