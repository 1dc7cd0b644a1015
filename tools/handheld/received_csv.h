#pragma once
// The office tables a handheld received, kept as CSV files NAME.csv in a
// folder: the column names first, then one row per record line, text in
// UTF-8 on Linux and in the ANSI code page on Windows.
#include <string>

#include "tools/handheld/handheld_session.h"

namespace handheld {

// Removes the CSV files an earlier exchange left for the three office
// tables, so that the folder shows this exchange only. Makes the folder
// when it is missing. Throws Exception.
void PrepareReceiveFolder(const std::string& folder);
// Returns the file written. Throws Exception.
std::string WriteReceivedTable(const std::string& folder, const ReceivedTable& table);

}  // namespace handheld
