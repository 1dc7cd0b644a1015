#pragma once
// Tdm, the conduit's data module: it exists for one sync run and owns the
// ten conduit tables and the current user's two folders.
//
// Creating it for a user reads nothing from the handheld: the upload folder
// (OutPath, the user's folder name, a delimiter) is created with any missing
// folder above it, the download folder (InPath, the user's folder name, a
// delimiter) is only named, the tables are pointed at the upload folder, and
// the ten table files there are deleted, so that afterwards it holds only
// what this run uploads. A file that cannot be deleted raises nothing here:
// creating it again fails the upload of its table instead.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "conduit/conduit_settings.h"
#include "tables/schema.h"
#include "tables/table.h"

namespace conduit {

class Tdm {
public:
  // `userName` is the HotSync user's name (never empty); it names the
  // user's folder as conduit/user_folder.h makes it safe.
  Tdm(std::string_view userName, const ConduitSettings& settings);
  Tdm(const Tdm&) = delete;
  Tdm& operator=(const Tdm&) = delete;

  tables::TDBaseTable& Table(tables::TableId table);
  const std::string& UploadFolder() const { return uploadFolder_; }
  const std::string& DownloadFolder() const { return downloadFolder_; }

  void CloseTables();
  // Every table's file name becomes the download folder and its file name.
  void PointAtDownloadFolder();

private:
  void PointAt(const std::string& folder);

  std::string uploadFolder_;
  std::string downloadFolder_;
  std::array<std::unique_ptr<tables::TDBaseTable>, 10> tables_;  // by TableId
};

}  // namespace conduit
