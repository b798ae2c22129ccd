#include <gtest/gtest.h>

#include <QApplication>

// The shell's tests run real widgets and sockets in one application, offscreen
// unless a platform is set.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Windows' native file dialogs take no synthesized keys and hold no widgets to
    // look into: the tests drive Qt's own, which Linux shows anyway.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
