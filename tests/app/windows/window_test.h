#pragma once

#include "qu_omess.h"
#include "test_output.h"

#include <QDir>
#include <QLocale>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// A scripted message service and a pinned locale for one window test.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto s = std::make_unique<scripted_message_service>();
        script = s.get();
        omessage_tool::set_dialogs(std::move(s));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        omessage_tool::set_dialogs(nullptr);
        QLocale::setDefault(QLocale::c());
    }

    static void show_and_wait(QWidget &w)
    {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }

    // Saves a grab of the window in the test's build folder.
    static void save_grab(QWidget &w, const char *name)
    {
        EXPECT_TRUE(w.grab().save(output_file(WINDOW_GRAB_DIR, QString::fromUtf8(name))));
    }

    scripted_message_service *script = nullptr;
};
