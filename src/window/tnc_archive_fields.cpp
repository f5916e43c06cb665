/*
 * A checkable group box for also recording into a station archive, holding a location field with a
 * save-file browser and a station field. Choice returns the trimmed field values. IsUsable checks
 * the fields only while recording is checked. Changed is emitted on each toggle and each edit, so
 * that the dialog holding the box can check its state again.
 */
#include "window/tnc_archive_fields.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "window/qt_text.h"
#include "window/text_boxes.h"
#include "window_logic/archive_texts.h"
#include "window_logic/live_archive_texts.h"

namespace korvenix {
namespace {

// The least width of the location field, counted in average characters.
constexpr int kLeastLocationCharacters = 40;

}  // namespace

TncArchiveFields::TncArchiveFields(const TncArchiveChoice& proposal, QWidget* parent)
    : QGroupBox("Record into a station &archive as well", parent),
      location_(new QLineEdit(proposal.location, this)),
      station_(new QLineEdit(proposal.station, this)) {
  setObjectName("TncArchive");
  setCheckable(true);
  setChecked(proposal.record);
  location_->setObjectName("TncArchiveLocation");
  location_->setPlaceholderText("file, postgresql:// URI or service name");
  // The field widens at once for a long proposed location.
  FitLineEditToText(*location_, kLeastLocationCharacters);
  station_->setObjectName("TncStation");
  station_->setToolTip("The ground station the frames are recorded as");

  // The mnemonic is W, because the dialog's folder button already uses B.
  auto* browse = new QPushButton("Bro&wse\u2026", this);
  browse->setObjectName("TncArchiveBrowse");
  connect(browse, &QPushButton::clicked, this, [this] { ChooseFile(); });
  auto* locationRow = new QHBoxLayout;
  locationRow->addWidget(location_);
  locationRow->addWidget(browse);

  // A row of a layout gets no buddy from addRow: the label's mnemonic needs one.
  auto* locationLabel = new QLabel("&Location:", this);
  locationLabel->setBuddy(location_);
  auto* form = new QFormLayout(this);
  form->addRow(locationLabel, locationRow);
  form->addRow("&Station:", station_);

  connect(this, &QGroupBox::toggled, this, &TncArchiveFields::Changed);
  connect(location_, &QLineEdit::textChanged, this, &TncArchiveFields::Changed);
  connect(station_, &QLineEdit::textChanged, this, &TncArchiveFields::Changed);
}

TncArchiveChoice TncArchiveFields::Choice() const {
  return TncArchiveChoice{isChecked(), location_->text().trimmed(), station_->text().trimmed()};
}

bool TncArchiveFields::IsUsable() const {
  const TncArchiveChoice choice = Choice();
  // With recording off, the fields are always usable. With it on, the location must yield an
  // archive location and the station must be a valid station name.
  return !choice.record ||
         (!ArchiveLocationOf(Utf8(choice.location)).empty() && IsStationName(Utf8(choice.station)));
}

// A save dialog, so that a new archive file may be named: connecting makes it.
void TncArchiveFields::ChooseFile() {
  const QString chosen = QFileDialog::getSaveFileName(
      this, "Record into archive", location_->text(), QtFileFilter(kArchiveFileFilter), nullptr,
      QFileDialog::DontConfirmOverwrite);
  if (chosen.isEmpty()) return;
  location_->setText(chosen);
  // The field is fitted again and the window resized, so that a longer chosen path is shown whole.
  FitLineEditToText(*location_, kLeastLocationCharacters);
  window()->adjustSize();
}

}  // namespace korvenix

// The meta-object code of the header's classes, compiled with the rest of this file.
#include "window/moc_tnc_archive_fields.cpp"
