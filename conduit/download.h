#pragma once
// The download phase of a sync run: each table file found in the user's
// download folder replaces the records of its handheld database and is then
// deleted. A table without a file leaves its database as it is.
//
// For each table, in download order (CLIENTGRP, ARTICLEGRP, FIRM, CONSTANT,
// CLIENT, ARTICLE, PRICE, SALE, SALEDETAIL, SALEPAY), when its file exists
// under its name in any letter case (the exact spelling first; Linux may
// hold several, and the others wait for later runs):
//   "Clearing <TABLE> table..."
//   open the table file and encode every row, before the handheld is
//   touched: a value its record cannot hold (ERecordError, naming the row,
//   field and value, or a date past 2040) leaves the database as it was
//   ClearHandheldDatabase
//   "Loadig data to <TABLE>..."
//   SyncOpenDB read-write; SyncWriteRec of each row as a new record
//   SyncCloseDB, close the table, delete its file (a failed deletion leaves
//   the file to be loaded again next time)
// A failing call fails the run with ESyncError; the table being loaded keeps
// its file.
#include <string_view>

#include "conduit/data_module.h"
#include "conduit/open_database.h"
#include "conduit/progress.h"

namespace conduit {

// Leaves the named handheld database existing, empty and closed: opened
// read-write and purged, or created with creator and type TRvk when the
// handheld has none. Uses a database handle of its own.
void ClearHandheldDatabase(std::string_view name);

// `recordBuffer` has kRecordBufferSize bytes and serves the whole run.
void DownloadPhase(Tdm& dm, OpenDatabase& open, const Progress& progress, unsigned char* recordBuffer);

}  // namespace conduit
