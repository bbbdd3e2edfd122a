// corvina: the desktop program. Reads the command line, creates the program's
// single objects and the main window, runs, and at the end writes the options back
// and frees everything in reverse order.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/ErrorsU.h"
#include "optimizer/ProgramU.h"
#include "ui/AppArgsU.h"
#include "ui/MainFormU.h"
#include "ui/QtHostU.h"
#include "ui/ScreenshotsU.h"

namespace {

using namespace corvina;
using namespace corvina::ui;

constexpr const char* DesktopId = "io.github.corvina.Corvina";

// The program folder holds "options.ini" and "Presets". An installed program's own
// folder (/usr/bin) is not writable, so it is the user's data folder instead,
// ~/.local/share/Corvina/Corvina on Linux.
QString ProgramFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // "Presets" made at once, so that the user finds where presets go.
    if (folder.isEmpty() || !QDir().mkpath(QDir(folder).filePath(QStringLiteral("Presets")))) {
        std::fprintf(stderr, "corvina: cannot create the folder %s; options are not kept\n",
                     qPrintable(folder));
        return {};
    }
    return folder;
}

// The same pictures on every machine: one style, font, palette and scale, and
// settings that are neither the user's nor kept.
void PrepareScreenshotsEnvironment(const QTemporaryDir& scratch) {
    setenv("XDG_CONFIG_HOME", qPrintable(scratch.filePath(QStringLiteral("config"))), 1);
    setenv("QT_SCALE_FACTOR", "1", 1);
    setenv("QT_FONT_DPI", "96", 1);
    unsetenv("QT_QPA_PLATFORMTHEME");
    if (!getenv("XDG_RUNTIME_DIR")) setenv("XDG_RUNTIME_DIR", qPrintable(scratch.path()), 1);
}

void PrepareScreenshotsLook() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);
}

int TakeScreenshotsAndQuit(TMForm& window, const QString& folder) {
    window.resize(900, 640);
    TScreenshotRegistry registry;
    if (auto* source = dynamic_cast<TScreenshotSource*>(&window)) source->AddScreenshots(registry);
    QStringList errors;
    const QStringList written = TakeScreenshots(window, registry, folder, errors);
    for (const QString& file : written) std::printf("%s\n", qPrintable(file));
    for (const QString& file : errors)
        std::fprintf(stderr, "corvina: cannot make the screenshot %s\n", qPrintable(file));
    window.close();
    return errors.isEmpty() && !written.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Before any toolkit object: these answer on the terminal, also without a display.
    const TAppArgs args = ParseAppArgs(std::vector<std::string>(argv + 1, argv + argc));
    switch (args.Action) {
    case TAppAction::Help:
        std::fputs(AppHelpText().c_str(), stdout);
        return 0;
    case TAppAction::Version:
        std::fputs(AppVersionText().c_str(), stdout);
        return 0;
    case TAppAction::Error:
        std::fprintf(stderr, "%s\n", args.Error.c_str());
        return 2;
    case TAppAction::Run:
    case TAppAction::Screenshots:
        break;
    }
    const bool screenshots = args.Action == TAppAction::Screenshots;
    std::unique_ptr<QTemporaryDir> scratch;
    if (screenshots) {
        scratch = std::make_unique<QTemporaryDir>();
        if (!scratch->isValid()) {
            std::fprintf(stderr, "corvina: cannot create a temporary folder\n");
            return 1;
        }
        PrepareScreenshotsEnvironment(*scratch);
    }

    QApplication app(argc, argv);
    // The names place QSettings' default area (the registry values) and the data folder.
    QApplication::setOrganizationName(QStringLiteral("Corvina"));
    QApplication::setApplicationName(QStringLiteral("Corvina"));
    QApplication::setApplicationVersion(QStringLiteral(CORVINA_VERSION));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopId));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/corvina.png")));
    if (screenshots) PrepareScreenshotsLook();

    const QString folder = screenshots ? scratch->path() : ProgramFolder();
    TQtHost host;
    if (screenshots) host.Dialogs().SetScripted(true);
    TProgram program(host, folder.toStdString(), screenshots ? 1 : RandomStartSeed());
    TMForm window(program, host);
    if (screenshots)
        return TakeScreenshotsAndQuit(window, QString::fromLocal8Bit(args.ScreenshotsDir.c_str()));

    window.show();
    // Once the loop runs, so that a refusal's box stands over the shown window.
    if (!args.File.empty())
        QTimer::singleShot(0, &window,
                           [&] { window.OpenFile(QString::fromLocal8Bit(args.File.c_str())); });
    const int result = app.exec();
    try {
        program.WriteOptionsNow();
    } catch (const ECorvinaError& e) {
        std::fprintf(stderr, "corvina: the options were not saved: %s\n", e.what());
    }
    return result;
}
