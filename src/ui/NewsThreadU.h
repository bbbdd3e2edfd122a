#pragma once
// TNewsThread: fetches the news of the day on a thread of its own (HTTP post and
// parsing), so that the window stays responsive. It never touches the window: Done
// reaches the main window's handler on the user-interface thread.
#include <QString>
#include <QThread>
#include <memory>

#include "news/RpcU.h"

namespace corvina::ui {

class TNewsThread : public QThread {
    Q_OBJECT
  public:
    // `fresh`: the stored news is of today, so no call is made. `timeoutMs` bounds
    // the whole exchange with the server.
    TNewsThread(const QString& address, bool fresh, int timeoutMs, QObject* parent = nullptr);
    // Ends a running fetch (the post is abandoned) and waits for the thread.
    ~TNewsThread() override;

    bool Fresh() const { return IsFresh; }

  signals:
    // The fetch is over; `rpc` holds the results (empty when fresh).
    void Done(std::shared_ptr<const corvina::news::TRPCClass> rpc);

  protected:
    void run() override;

  private:
    bool Post(const std::string& address, const std::string& body, std::string& answer);

    const QString Address;
    const bool IsFresh;
    const int TimeoutMs;
};

} // namespace corvina::ui
