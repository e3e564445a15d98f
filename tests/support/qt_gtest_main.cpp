#include "program_look.h"

#include <QApplication>
#include <gtest/gtest.h>

// GoogleTest entry point for tests that need a QApplication (widgets, timers, event loop),
// which measure the windows in the look the program sets, whatever the desktop's.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    set_program_look();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
