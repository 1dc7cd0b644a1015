#pragma once
// The upload phase of a sync run: every handheld database that exists is
// copied, record for row in index order, into a fresh table file in the
// user's upload folder. The handheld is only read.
//
// For each database, in upload order (ClientGrp, Client, ArticleGrp,
// Article, Firm, Constant, Price, Sale, SaleDetail, SalePay):
//   SyncOpenDB read-only; "not found" skips it without a trace
//   "Uploading <name>..."
//   create and open the table file (an existing file fails the run); its
//   rows collect in one batch that reaches the file at close
//   SyncReadRecordByIndex from index 0 until "not found"; each record
//   becomes a posted row
//   SyncCloseDB, close the table
// Any other result of a call fails the run with ESyncError; the table being
// filled keeps the rows posted so far.
#include "conduit/data_module.h"
#include "conduit/date_text.h"
#include "conduit/open_database.h"
#include "conduit/progress.h"

namespace conduit {

// `recordBuffer` has kRecordBufferSize bytes and serves the whole run.
void UploadPhase(Tdm& dm, OpenDatabase& open, const Progress& progress, const UploadFormat& format,
                 unsigned char* recordBuffer);

}  // namespace conduit
