// Runs GoogleTest inside a GUI application object, which fonts and text
// rendering need, on the offscreen platform.
#include "headless.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    prepareHeadlessQt();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
