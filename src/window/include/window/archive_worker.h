#pragma once
// One connection to a station archive in a thread of its own, so that long reads (the passes of
// millions of records, a channel's history) never hold up the window. Work runs in that thread in
// the order it was given; its result, or the message of what failed, comes back in the thread of
// the worker's owner. SQLite connections are opened without a mutex of their own: the worker's
// connection is opened and used by its thread alone.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThread>

#include "archive/archive_storage.h"

namespace korvenix {

class ArchiveWorker : public QObject {
  Q_OBJECT

 public:
  explicit ArchiveWorker(QObject* parent = nullptr);
  // Stops the work in progress (the archive's long statements ask whether to go on), then the
  // thread; results not yet delivered are dropped.
  ~ArchiveWorker() override;
  ArchiveWorker(const ArchiveWorker&) = delete;
  ArchiveWorker& operator=(const ArchiveWorker&) = delete;

  // Opens the archive at location for reading; the work given after this call runs on it. Work
  // still running on the archive opened before is stopped.
  void Open(const std::string& location);

  // Runs work on the open archive in the worker's thread, then done with its result in the
  // owner's thread. When the archive could not be opened, or work throws, Failed tells why and
  // done is not called.
  template <typename Result>
  void Run(std::function<Result(ArchiveStorage&)> work, std::function<void(Result)> done);

 signals:
  // What went wrong, as the archive words it (ArchiveError's message).
  void Failed(const QString& message);

 private:
  struct Connection {
    std::unique_ptr<ArchiveStorage> storage;
    std::atomic<bool> closing{false};
    std::atomic<int> generation{0};  // of the last Open asked for
  };

  // Runs job in the thread; an ArchiveError or another exception it throws becomes Failed, unless
  // the work was stopped on purpose.
  void Post(std::function<void(Connection&)> job);
  void Report(const QString& message);

  QThread thread_;
  QObject* context_;  // lives in thread_
  std::shared_ptr<Connection> connection_;
};

template <typename Result>
void ArchiveWorker::Run(std::function<Result(ArchiveStorage&)> work,
                        std::function<void(Result)> done) {
  Post([this, work = std::move(work), done = std::move(done)](Connection& connection) {
    if (!connection.storage) return;
    auto result = std::make_shared<Result>(work(*connection.storage));
    QMetaObject::invokeMethod(
        this, [done, result] { done(std::move(*result)); }, Qt::QueuedConnection);
  });
}

}  // namespace korvenix
