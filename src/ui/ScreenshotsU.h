#pragma once
// The screenshots of the documentation come from the program itself: the hidden
// --screenshots mode shows every page of the main window and every window that
// registers a grabber, saves each as a PNG named after it, and ends.
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace corvina::ui {

// One picture: the file's base name (without ".png") and what makes it. The grabber
// shows its window, grabs it and closes it again; a null pixmap is a failure.
struct TScreenshot {
    QString Name;
    std::function<QPixmap()> Grab;
};

class TScreenshotRegistry {
  public:
    void Add(const QString& name, std::function<QPixmap()> grab);
    const std::vector<TScreenshot>& Items() const { return Shots; }

  private:
    std::vector<TScreenshot> Shots;
};

// A window with pictures of its own beyond its pages (dialogs, tool windows)
// implements this; the screenshots mode asks the main window for them.
class TScreenshotSource {
  public:
    virtual ~TScreenshotSource() = default;
    virtual void AddScreenshots(TScreenshotRegistry& registry) = 0;
};

// A file-name part from a tab text or object name: letters, digits and '-' only
// ("&Engine page" gives "Engine-page").
QString ScreenshotName(const QString& text);

// Grabs `window` once per page of its tab widget "pgeParams" (as
// "main-<tab text>.png"; as "main.png" when it has none), then every registered
// picture, into `folder` (created when missing). Returns the files written; a picture
// that cannot be grabbed or written is named in `errors`.
QStringList TakeScreenshots(QWidget& window, const TScreenshotRegistry& registry,
                            const QString& folder, QStringList& errors);

} // namespace corvina::ui
