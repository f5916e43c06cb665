#pragma once
// What the main window asks of the user through dialogs. The window calls this interface only, so
// tests can hand it answers; QtWindowDialogs shows the real Qt dialogs.

#include <optional>
#include <string_view>

#include <QString>
#include <QStringList>

class QWidget;

namespace korvenix {

// Whether a live session goes into a station archive as well: the location as typed (see
// ArchiveLocationOf) and the station it is recorded as.
struct TncArchiveChoice {
  bool record = false;
  QString location{};
  QString station{};
};

// Where live telemetry comes from and where it is recorded: a TNC's KISS port and a folder, and
// perhaps an archive.
struct TncChoice {
  QString host;
  int port = 0;
  QString folder;
  TncArchiveChoice archive{};
};

// The answer of a save dialog: the path (empty when the user cancels) and the filter chosen.
struct SaveAnswer {
  QString path;
  QString filter;
};

// Paths go in and come out as texts of PathText (path_names.h), so that a name's bytes survive.
class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;

  // Several capture files, the dialog opened in folder (empty: where it likes); std::nullopt when
  // the user cancels.
  virtual std::optional<QStringList> ChooseKissFiles(QWidget* parent, const QString& filter,
                                                     const QString& folder) = 0;

  // One server log, the dialog opened in folder; an empty text when the user cancels.
  virtual QString ChooseServerLog(QWidget* parent, const QString& filter,
                                  const QString& folder) = 0;

  // A file to save into, under caption, the dialog proposing the path suggestion.
  virtual SaveAnswer ChooseSaveFile(QWidget* parent, const QString& caption, const QString& filter,
                                    const QString& suggestion) = 0;

  // A station archive's file; an empty text when the user cancels.
  virtual QString ChooseArchiveFile(QWidget* parent, const QString& filter) = 0;

  // A modal message with an OK button; an empty title leaves the program's name as title.
  virtual void ShowMessage(QWidget* parent, const QString& text, const QString& title,
                           bool informationIcon) = 0;

  // The TNC to connect to, the proposal filled in; std::nullopt when the user cancels.
  virtual std::optional<TncChoice> ChooseTnc(QWidget* parent, const TncChoice& proposal) = 0;
};

class QtWindowDialogs final : public WindowDialogs {
 public:
  std::optional<QStringList> ChooseKissFiles(QWidget* parent, const QString& filter,
                                             const QString& folder) override;
  QString ChooseServerLog(QWidget* parent, const QString& filter, const QString& folder) override;
  SaveAnswer ChooseSaveFile(QWidget* parent, const QString& caption, const QString& filter,
                            const QString& suggestion) override;
  QString ChooseArchiveFile(QWidget* parent, const QString& filter) override;
  void ShowMessage(QWidget* parent, const QString& text, const QString& title,
                   bool informationIcon) override;
  std::optional<TncChoice> ChooseTnc(QWidget* parent, const TncChoice& proposal) override;
};

// The Qt form of a "description|pattern|..." filter list: "description (pattern);;...".
QString QtFileFilter(std::string_view filter);

}  // namespace korvenix
