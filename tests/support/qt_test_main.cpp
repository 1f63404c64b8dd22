#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

// CTest's test discovery runs the binary without the test environment, so the
// offscreen platform is chosen here too.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Without a runtime folder Qt warns at every start; the build's own keeps
    // the log to what the tests say.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", BRINDLOW_RUNTIME_DIR);
    }
    QApplication app(argc, argv);
    // Each test closes its own windows; that must not end the run.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
