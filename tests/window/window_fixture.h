#pragma once
// The main window as window test classes set it up in init() and tear it down in cleanup(): a
// folder of its own, a session, the dialog answers and the window. A class inherits it and adds
// its own steps around these.

#include <memory>

#include <QTemporaryDir>
#include <QtTest>

#include "fake_dialogs.h"
#include "form1_widgets.h"
#include "session/session.h"
#include "window/main_window.h"

namespace korvenix::testing {

class WindowFixture {
 protected:
  // A fresh folder, session, dialog answers and window that has read no start-up files yet, for
  // classes with steps of their own before that. The folder is checked last, so that those steps
  // still find a window when init() has failed.
  void MakeWindow(const SessionOptions& options = {}) {
    folder = std::make_unique<QTemporaryDir>();
    session = std::make_unique<Session>(options);
    dialogs = std::make_unique<FakeDialogs>();
    form = std::make_unique<Form1>(*session, *dialogs);
    QVERIFY(folder->isValid());
  }

  // conf.ini and limits.ini, from the folder as the program reads them from its own.
  void ReadStartupFiles() { form->ReadStartupFiles(folder->path()); }

  void OpenWindow(const SessionOptions& options = {}) {
    MakeWindow(options);
    ReadStartupFiles();
  }

  void CloseWindow() {
    form.reset();
    dialogs.reset();
    session.reset();
    folder.reset();
  }

  Form1Widgets w() const { return Form1Widgets(*form); }

  std::unique_ptr<QTemporaryDir> folder;
  std::unique_ptr<Session> session;
  std::unique_ptr<FakeDialogs> dialogs;
  std::unique_ptr<Form1> form;
};

}  // namespace korvenix::testing
