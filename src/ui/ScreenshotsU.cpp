/*
 * Turns the main window and registered windows into PNG files. TScreenshotRegistry collects named
 * grabbers, and ScreenshotName turns captions into file-name parts. TakeScreenshots shows each tab
 * page of the main window, then runs the registry's grabbers. Every picture goes through Save,
 * which lists its path as either written or failed.
 */
#include "ScreenshotsU.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QWidget>

namespace corvina::ui {

void TScreenshotRegistry::Add(const QString& name, std::function<QPixmap()> grab) {
    Shots.push_back({name, std::move(grab)});
}

// Letters and digits are kept, and each run of other characters becomes one '-', never leading or
// trailing. '&' is dropped without making a gap, so "E&ngine" stays "Engine". Likewise "  Bias &
// graph!" gives "Bias-graph".
QString ScreenshotName(const QString& text) {
    QString name;
    bool gap = false;
    for (const QChar c : text) {
        if (c.isLetterOrNumber()) {
            if (gap && !name.isEmpty()) name += QLatin1Char('-');
            name += c;
            gap = false;
        } else if (c != QLatin1Char('&')) {
            gap = true;
        }
    }
    return name;
}

namespace {

bool Save(const QPixmap& picture, const QString& folder, const QString& name, QStringList& written,
          QStringList& errors) {
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // A null picture counts as a failure and is reported under the path it would have had.
    if (picture.isNull() || !picture.save(path, "PNG")) {
        errors << path;
        return false;
    }
    written << path;
    return true;
}

// Lets layouts, deferred resizes and repaints settle before a grab.
void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

} // namespace

QStringList TakeScreenshots(QWidget& window, const TScreenshotRegistry& registry,
                            const QString& folder, QStringList& errors) {
    QStringList written;
    // If the folder cannot be made, nothing is grabbed and the folder itself is listed in errors.
    if (!QDir().mkpath(folder)) {
        errors << folder;
        return written;
    }
    window.show();
    Settle();
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pgeParams"));
    if (!pages || pages->count() == 0) {
        Save(window.grab(), folder, QStringLiteral("main"), written, errors);
    } else {
        // The visible page is remembered and restored once every page has been grabbed.
        const int shown = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            Settle();
            QString name = ScreenshotName(pages->tabText(i));
            // Name fallbacks: the tab text, then the page's object name, then the 1-based page
            // number.
            if (name.isEmpty()) name = ScreenshotName(pages->widget(i)->objectName());
            if (name.isEmpty()) name = QString::number(i + 1);
            Save(window.grab(), folder, QStringLiteral("main-") + name, written, errors);
        }
        pages->setCurrentIndex(shown);
    }
    for (const TScreenshot& shot : registry.Items()) {
        Settle();
        // A registry entry without a grabber yields a null pixmap, which Save records as an error.
        Save(shot.Grab ? shot.Grab() : QPixmap(), folder, shot.Name, written, errors);
    }
    return written;
}

} // namespace corvina::ui
