#include "slscope.h"
#include "slwaterfall.h"

#include <QTest>
#include <gtest/gtest.h>
