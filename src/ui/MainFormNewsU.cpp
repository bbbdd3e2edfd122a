// The news line of the main window: a strip on the Progress page scrolling the news
// of the day, fetched at most once a calendar day by the news thread.
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QTabWidget>

#include "news/RpcU.h"
#include "ui/MainFormU.h"
#include "ui/MarqueeLabelU.h"
#include "ui/NewsThreadU.h"
#include "ui_MainFormU.h"

namespace corvina::ui {

namespace {

const QString DateKey = QStringLiteral("NewsDate");
const QString TextKey = QStringLiteral("NewsText");
const QString DisplayKey = QStringLiteral("NewsDisplay");

QString NewsServer() {
    const QString address = qEnvironmentVariable("CORVINA_NEWS_URL");
    return address.isEmpty() ? QString::fromLatin1(news::DefaultNewsServer) : address;
}

// The settings area comes into being with its first write: a missing area reads as
// empty and is then created, so that a new user's news is also kept for the day.
// One that cannot be written (a read-only file or folder) is left alone.
bool Writable(const QSettings& settings) {
    return settings.isWritable();
}

QString ToMarquee(const std::string& news) {
    return QString::fromStdString(news::MarqueeText(news));
}

} // namespace

void TMForm::StartNews() {
    QSettings settings;
    const bool display = settings.value(DisplayKey, true).toBool();
    actNews->setChecked(display);
    // The form holds a hidden placeholder where the strip goes.
    std::unique_ptr<QLabel> placeholder(UiForm->RunString);
    UiForm->RunString = nullptr;
    if (!display) return;

    auto* panel = new QFrame(UiForm->tabProgress);
    panel->setObjectName(QStringLiteral("RunPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* strip = new QHBoxLayout(panel);
    strip->setContentsMargins(4, 1, 4, 1);
    auto* marquee = new TMarqueeLabel(panel);
    strip->addWidget(marquee);
    delete UiForm->progressLayout->replaceWidget(placeholder.get(), panel);
    placeholder.reset();
    marquee->setObjectName(QStringLiteral("RunString"));

    bool fresh = false;
    if (settings.contains(DateKey)) {
        const QDateTime fetched = settings.value(DateKey).toDateTime();
        fresh = fetched.isValid() && fetched.date() == QDate::currentDate();
    }
    const QString stored = fresh ? settings.value(TextKey).toString() : QString();

    auto* thread = new TNewsThread(NewsServer(), fresh, NewsTimeoutMs, this);
    connect(thread, &TNewsThread::Done, this,
            [marquee = QPointer<TMarqueeLabel>(marquee), fresh,
             stored](const std::shared_ptr<const news::TRPCClass>& rpc) {
                QString text = stored;
                if (!fresh) {
                    // A failed fetch stores the date too: the server is asked once a day.
                    text = QString::fromStdString(rpc->GetResult("News"));
                    QSettings store;
                    if (Writable(store)) {
                        store.setValue(DateKey, QDateTime::currentDateTime());
                        store.setValue(TextKey, text);
                    }
                }
                if (marquee) marquee->SetText(ToMarquee(news::ShownNews(text.toStdString(), *rpc)));
            });
    thread->start();
}

void TMForm::AddNewsScreenshot(TScreenshotRegistry& registry) {
    static constexpr const char* Sample =
        "Welcome to Corvina: the news of the day scrolls along this line.";
    // The screenshots mode works on settings of its own: a sample stored as today's
    // news shows without any call to a server.
    if (!NewsStarted) {
        QSettings settings;
        settings.setValue(DateKey, QDateTime::currentDateTime());
        settings.setValue(TextKey, QString::fromLatin1(Sample));
    }
    registry.Add(QStringLiteral("news"), [this] {
        auto* marquee = findChild<TMarqueeLabel*>(QStringLiteral("RunString"));
        if (!marquee) return QPixmap();
        // The stored news arrives through the thread; then the text stands still at
        // its start for the picture.
        if (auto* thread = findChild<TNewsThread*>()) thread->wait(QDeadlineTimer(5000));
        QCoreApplication::processEvents();
        const int speed = marquee->Speed();
        marquee->SetSpeed(0);
        marquee->SetText(ToMarquee(Sample));
        marquee->SkipLeadingBlanks();
        UiForm->pgeParams->setCurrentIndex(pgProgress);
        QCoreApplication::processEvents();
        const QPixmap picture = grab();
        marquee->SetSpeed(speed);
        return picture;
    });
}

} // namespace corvina::ui
