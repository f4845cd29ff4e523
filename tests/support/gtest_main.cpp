#include <QApplication>
#include <gtest/gtest.h>

// Every test executable gets a real QApplication, so windows can be built
// (offscreen) and the event loop can run.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
