/*
 * Creates the QApplication and returns run_vevided's result as the exit status.
 */
#include "vevided_program.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return run_vevided(app);
}
