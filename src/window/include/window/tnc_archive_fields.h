#pragma once
// The part of the TNC dialog that records the live session into a station archive as well: a
// box to check, the archive's location (a file chosen with Browse…, new or existing, or a
// postgresql:// URI or libpq service name typed, as Open Archive takes them) and the station the
// frames are recorded as.

#include <QGroupBox>

#include "window/window_dialogs.h"

class QLineEdit;

namespace korvenix {

class TncArchiveFields : public QGroupBox {
  Q_OBJECT

 public:
  explicit TncArchiveFields(const TncArchiveChoice& proposal, QWidget* parent = nullptr);

  // What the fields hold, without blanks around the location and the station.
  TncArchiveChoice Choice() const;
  // Whether the dialog may be answered: no archive, or a location and a station name.
  bool IsUsable() const;

 signals:
  void Changed();

 private:
  void ChooseFile();

  QLineEdit* location_;
  QLineEdit* station_;
};

}  // namespace korvenix
