#include "NewsThreadU.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "NewsXmlU.h"

namespace corvina::ui {

namespace {
constexpr qint64 MaxAnswerBytes = 1 << 20;
} // namespace

TNewsThread::TNewsThread(const QString& address, bool fresh, int timeoutMs, QObject* parent)
    : QThread(parent), Address(address), IsFresh(fresh), TimeoutMs(timeoutMs) {
    qRegisterMetaType<std::shared_ptr<const news::TRPCClass>>();
}

TNewsThread::~TNewsThread() {
    requestInterruption();
    // Ends the post's event loop, also one that has not started yet.
    quit();
    wait();
}

void TNewsThread::run() {
    auto rpc = std::make_shared<news::TRPCClass>();
    if (!IsFresh) {
        rpc->ServerAddress = Address.toStdString();
        rpc->MethodName = news::NewsMethod;
        rpc->CallMethod([this](const std::string& address, const std::string& body,
                               std::string& answer) { return Post(address, body, answer); },
                        CollectXmlTexts);
    }
    // A window that is going away gets nothing.
    if (!isInterruptionRequested()) emit Done(std::move(rpc));
}

bool TNewsThread::Post(const std::string& address, const std::string& body, std::string& answer) {
    const QUrl url(QString::fromStdString(address));
    if (!url.isValid() || isInterruptionRequested()) return false;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml"));
    request.setTransferTimeout(TimeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager.post(request, QByteArray::fromStdString(body)));
    QEventLoop loop;
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A line of news is short: a server that sends more is not a news server.
    QNetworkReply* receiving = reply.get();
    connect(receiving, &QNetworkReply::downloadProgress, &loop, [receiving](qint64 received) {
        if (received > MaxAnswerBytes) receiving->abort();
    });
    // The transfer timeout ends a silent server; this ends one that trickles.
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, receiving, &QNetworkReply::abort);
    deadline.start(TimeoutMs);
    if (!reply->isFinished()) loop.exec();
    // Not finished: the thread was told to quit; the reply is aborted with the manager.
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError) return false;
    // The progress check above may come too late when all arrives at once.
    const QByteArray data = reply->read(MaxAnswerBytes + 1);
    if (data.size() > MaxAnswerBytes) return false;
    answer = data.toStdString();
    return true;
}

} // namespace corvina::ui
