/*
 * Prepares the tables and folders of one sync run. The constructor gives each table its schema
 * fields, points them all at the upload folder and clears old files there; PointAtDownloadFolder
 * later turns the same table objects to the other folder.
 */
#include "conduit/data_module.h"

#include "conduit/user_folder.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/path.h"

namespace conduit {

Tdm::Tdm(std::string_view userName, const ConduitSettings& settings) {
  const std::string folder = FolderNameForUser(userName);
  using platform::WithTrailingSeparator;
  uploadFolder_ = WithTrailingSeparator(settings.outPath) + folder;
  platform::MakeDirectories(uploadFolder_);
  uploadFolder_ = WithTrailingSeparator(uploadFolder_);
  downloadFolder_ = WithTrailingSeparator(WithTrailingSeparator(settings.inPath) + folder);

  for (std::size_t slot = 0; slot < tables_.size(); ++slot) {
    tables_[slot] = std::make_unique<tables::TDBaseTable>();
    tables_[slot]->SetFieldDefs(tables::Schema(static_cast<tables::TableId>(slot)).fields);
  }
  PointAt(uploadFolder_);
  // This must follow PointAt, which sets the file names used here.
  for (const auto& table : tables_) platform::RemoveFile(table->FileName());
}

// An id outside the array makes at() throw std::out_of_range.
tables::TDBaseTable& Tdm::Table(tables::TableId table) { return *tables_.at(static_cast<std::size_t>(table)); }

void Tdm::CloseTables() {
  for (const auto& table : tables_) table->Close();
}

void Tdm::PointAtDownloadFolder() { PointAt(downloadFolder_); }

void Tdm::PointAt(const std::string& folder) {
  for (std::size_t slot = 0; slot < tables_.size(); ++slot)
    tables_[slot]->SetFileName(folder + std::string(tables::Schema(static_cast<tables::TableId>(slot)).fileName));
}

}  // namespace conduit
