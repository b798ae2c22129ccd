#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTemporaryFile>

// The shell's tests run real widgets and sockets in one application, offscreen
// unless a platform is set: on one screen of 1920 x 1080, as a desktop has it.
int main(int argc, char** argv) {
    QTemporaryFile screen(QDir::tempPath() + "/tovi-tests-screen-XXXXXX.json");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifndef Q_OS_WIN  // (a platform's options are parted at colons, a drive's among them)
        if (screen.open()) {
            screen.write(R"({"screens": [{"name": "tests", "x": 0, "y": 0, "width": 1920,
                         "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]})");
            screen.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName().toLocal8Bit());
        }
#endif
    }
    // Nothing a test does reaches the user's own config folder (where the program
    // keeps its windows' places, and Qt its dialogs' history).
    QTemporaryDir config;
    if (config.isValid()) qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // Windows' native file dialogs take no synthesized keys and hold no widgets to
    // look into: the tests drive Qt's own, which Linux shows anyway.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
