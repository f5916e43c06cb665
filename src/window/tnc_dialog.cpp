/*
 * Asks for a TNC connection: host, port, recording folder and the archive fields. Every edit runs
 * UpdateOk, which enables Connect only when the host and port make an address that parses, the
 * folder is not empty, and the archive fields are usable. Choice returns the trimmed values, which
 * is what the caller receives after Connect.
 */
#include "window/tnc_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "session/tnc_address.h"
#include "window/qt_text.h"
#include "window/text_boxes.h"
#include "window/tnc_archive_fields.h"

namespace korvenix {
namespace {

constexpr int kLeastFolderCharacters = 40;

bool IsUsableHost(const QString& host, int port) {
  // The cast is sound because the port spin box keeps the value within 1..kHighestPort.
  const TncAddress address{Utf8(host), static_cast<std::uint16_t>(port)};
  // The host counts as usable only if its address, written out as text, parses back.
  return ParseTncAddress(TncAddressText(address)).has_value();
}

}  // namespace

TncDialog::TncDialog(const TncChoice& proposal, QWidget* parent)
    : QDialog(parent),
      host_(new QLineEdit(proposal.host, this)),
      port_(new QSpinBox(this)),
      folder_(new QLineEdit(proposal.folder, this)),
      archive_(new TncArchiveFields(proposal.archive, this)) {
  setObjectName("TncDialog");
  setWindowTitle("Connect to TNC");
  host_->setObjectName("TncHost");
  host_->setToolTip("Host name or address of the TNC; an IPv6 address without brackets");
  port_->setObjectName("TncPort");
  // The spin box clamps a remembered port that lies outside this range.
  port_->setRange(1, kHighestPort);
  port_->setValue(proposal.port);
  folder_->setObjectName("TncFolder");
  FitFolder();

  auto* choose = new QPushButton("&Browse\u2026", this);
  choose->setObjectName("TncChooseFolder");
  connect(choose, &QPushButton::clicked, this, [this] { ChooseFolder(); });
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folder_);
  folderRow->addWidget(choose);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // The button is kept so that UpdateOk can enable and disable it.
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setText("C&onnect");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout(this);
  form->addRow("&Host:", host_);
  form->addRow("&Port:", port_);
  // A row of a layout gets no buddy from addRow: the label's mnemonic needs one.
  auto* folderLabel = new QLabel("&Record in:", this);
  folderLabel->setBuddy(folder_);
  form->addRow(folderLabel, folderRow);
  // The archive group spans the whole row, without a label.
  form->addRow(archive_);
  form->addRow(buttons);

  connect(host_, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
  connect(port_, &QSpinBox::valueChanged, this, [this] { UpdateOk(); });
  connect(folder_, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
  connect(archive_, &TncArchiveFields::Changed, this, [this] { UpdateOk(); });
  // The button's first state follows the proposal, before any edit.
  UpdateOk();
}

TncChoice TncDialog::Choice() const {
  return TncChoice{host_->text().trimmed(), port_->value(), folder_->text().trimmed(),
                   archive_->Choice()};
}

void TncDialog::ChooseFolder() {
  const QString folder = QFileDialog::getExistingDirectory(this, "Record in", folder_->text());
  if (folder.isEmpty()) return;
  folder_->setText(folder);
  FitFolder();
  // The dialog grows to fit a wider folder field.
  adjustSize();
}

// The folder field shows its folder whole: at least 40 characters wide, wider for a longer folder
// as far as the screen has room.
void TncDialog::FitFolder() {
  FitLineEditToText(*folder_, kLeastFolderCharacters);
}

void TncDialog::UpdateOk() {
  const TncChoice choice = Choice();
  // The folder is trimmed, so a folder of only spaces keeps Connect disabled.
  ok_->setEnabled(IsUsableHost(choice.host, choice.port) && !choice.folder.isEmpty() &&
                  archive_->IsUsable());
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_tnc_dialog.cpp"
