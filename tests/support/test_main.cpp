#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

// Every test binary runs inside a Qt application so that queued delivery,
// timers and network replies work as they do in the program.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
