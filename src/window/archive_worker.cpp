#include "window/archive_worker.h"

#include <exception>

#include "archive/open_archive.h"
#include "window/qt_text.h"

namespace korvenix {

ArchiveWorker::ArchiveWorker(QObject* parent)
    : QObject(parent), context_(new QObject), connection_(std::make_shared<Connection>()) {
  context_->moveToThread(&thread_);
  thread_.setObjectName("archive");
  thread_.start();
}

ArchiveWorker::~ArchiveWorker() {
  connection_->closing = true;
  thread_.quit();
  thread_.wait();
  // The thread has ended: what it left is closed here, with no other user left.
  delete context_;
}

void ArchiveWorker::Open(const std::string& location) {
  const int generation = ++connection_->generation;
  Post([location, generation](Connection& connection) {
    connection.storage.reset();
    ArchiveOpenOptions options;
    Connection* open = &connection;
    options.stopRequested = [open, generation] {
      return open->closing || open->generation != generation;
    };
    connection.storage = OpenArchive(location, options);
  });
}

void ArchiveWorker::Post(std::function<void(Connection&)> job) {
  QMetaObject::invokeMethod(
      context_,
      [this, connection = connection_, job = std::move(job)] {
        try {
          job(*connection);
        } catch (const ArchiveError& error) {
          // Work is interrupted only on purpose: the owner goes, or another archive is opened.
          if (error.Kind() != ArchiveErrorKind::kInterrupted) {
            Report(Text(error.what()));
          }
        } catch (const std::exception& error) {
          Report(Text(error.what()));
        }
      },
      Qt::QueuedConnection);
}

void ArchiveWorker::Report(const QString& message) {
  QMetaObject::invokeMethod(
      this, [this, message] { emit Failed(message); }, Qt::QueuedConnection);
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_archive_worker.cpp"
