// The desktop tests run on the offscreen platform with a private settings folder:
// set here too, because test discovery runs this binary at build time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    // No test reaches the network: the news line asks a port where nobody listens,
    // unless a test starts a server of its own.
    setenv("CORVINA_NEWS_URL", "http://127.0.0.1:9/RPC2", 1);
    QStandardPaths::setTestModeEnabled(true);
    // Test mode alone sends QSettings to a fixed folder in the home directory, shared
    // by every run; the user scope goes to this run's own folder instead.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
