#include <QApplication>
#include <gtest/gtest.h>

// GoogleTest entry point for tests that need a QApplication (widgets, timers, event loop).
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
