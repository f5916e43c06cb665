#pragma once
// The dialog of File > Connect to TNC…: the host and KISS port of the TNC, and the folder the
// live session is recorded in, with a folder chooser beside it. OK is offered only for a host
// that makes an address (no blanks or control characters; an IPv6 address without brackets) and
// a folder. The folder field is as wide as its folder, as far as the screen allows. Below them the
// archive the session may be recorded into as well (TncArchiveFields).

#include <QDialog>

#include "window/window_dialogs.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace korvenix {

class TncArchiveFields;

class TncDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TncDialog(const TncChoice& proposal, QWidget* parent = nullptr);

  // What the fields hold, the host and folder without blanks around them.
  TncChoice Choice() const;

 private:
  void ChooseFolder();
  void FitFolder();
  void UpdateOk();

  QLineEdit* host_;
  QSpinBox* port_;
  QLineEdit* folder_;
  TncArchiveFields* archive_;
  QPushButton* ok_ = nullptr;
};

}  // namespace korvenix
