/*
 * Shared fixture for the about-box tests. SetUp saves the brand (firma) and expert flag, creates
 * the tools, installs scripted message dialogs, a German locale, a link opener that records each
 * address in opened, and a hook that counts expert switches. TearDown undoes these in reverse
 * order and restores the saved brand and flag.
 */
#pragma once

#include "k_about.h"
#include "qu_omess.h"
#include "qutools.h"
#include "quvar.h"
#include "test_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// The tools with their about tool, links and expert switches recorded; brand and expert mode
// restored afterwards.
class AboutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved_firma = firma;
        saved_koenner = is_koenner;
        ASSERT_TRUE(create_tools());
        omessage_tool::set_dialogs(std::make_unique<scripted_message_service>());
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        set_link_opener([this](const QString &address) { opened << address; });
        on_koenner_switched = [this] { ++switches; };
    }
    void TearDown() override
    {
        on_koenner_switched = nullptr;
        set_link_opener(nullptr);
        QLocale::setDefault(QLocale::c());
        omessage_tool::set_dialogs(nullptr);
        free_tools();
        firma = saved_firma;
        is_koenner = saved_koenner;
    }

    // Runs `inside` while the dialog's modal loop runs, then the loop is ended.
    static void while_modal(const std::function<void()> &show, const std::function<void()> &inside)
    {
        bool ran = false;
        // The zero-delay timer fires only once show() has entered the dialog's modal loop, so
        // inside() sees the box open; closing the active modal widget then ends that loop and lets
        // show() return.
        QTimer::singleShot(0, [&] {
            ran = true;
            inside();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        show();
        EXPECT_TRUE(ran);
    }

    static QString grab_file(const char *name)
    {
        return output_file(ABOUT_GRAB_DIR, QString::fromUtf8(name));
    }

    QStringList opened;
    int switches = 0;
    firmen saved_firma{};
    bool saved_koenner = false;
};
