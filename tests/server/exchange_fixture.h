#pragma once
// An agents' work folder in a fresh temporary folder, the exchange data
// module over it, and handheld sessions run through in-memory connections.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"
#include "server/data_module.h"
#include "server/folder_paths.h"
#include "server/memory_channel.h"
#include "server/split_field.h"
#include "tests/server/recording_host.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/tables/dbf_builder.h"

namespace server_testing {

// UTF-8 source text in the ANSI code page, as it travels on the wire.
inline std::string A(std::string_view utf8) { return platform::Utf8ToAnsi(utf8); }

inline std::string Greeting(std::string_view name) {
  return std::string("\x01\xFF", 2) + static_cast<char>(name.size()) + std::string(name);
}

inline std::string Right(std::string_view text, size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + std::string(text);
}
// A live record (deletion flag blank) from its fields' stored bytes.
inline std::string LiveRecord(std::initializer_list<std::string> fields) {
  std::string record(1, ' ');
  for (const std::string& field : fields) record += field;
  return record;
}
inline std::string Left(std::string_view text, size_t width) {
  return std::string(text) + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// A table file as the office software leaves it: fields "NAME:T:width:dec",
// rows of stored texts (numbers right-aligned, the rest left-aligned, missing
// values blank), rows marked deleted where asked.
struct OfficeRow {
  std::vector<std::string> values;
  bool deleted = false;
};

inline std::string OfficeDbf(const std::vector<std::string>& fields, const std::vector<OfficeRow>& rows,
                             unsigned char languageDriver = 0x26) {
  std::vector<std::string> records;
  for (const OfficeRow& row : rows) {
    std::string record(1, row.deleted ? '*' : ' ');
    for (size_t i = 0; i < fields.size(); ++i) {
      const std::string& f = fields[i];
      size_t a = f.find(':'), b = f.find(':', a + 1), c = f.find(':', b + 1);
      size_t width = std::stoul(f.substr(b + 1, c - b - 1));
      std::string value = i < row.values.size() ? row.values[i] : "";
      record += f[a + 1] == 'N' ? Right(value, width) : Left(value, width);
    }
    records.push_back(record);
  }
  return testing_support::MakeDbf(fields, records, languageDriver);
}

// Field lists of office files as the conduit writes them (floats N 15.4).
inline const std::vector<std::string> kOfficeArticle = {
    "ARTICLE_ID:N:9:0", "ARTGRP_ID:N:9:0", "PRICE4:N:15:4", "QUANT_ORG:N:15:4", "QUANT_SOLD:N:15:4",
    "NAME:C:70:0",      "UNIT:C:10:0",     "CODE:C:20:0",   "QNT_ORDER:N:15:4"};
inline const std::vector<std::string> kOfficeClient = {
    "CLIENT_ID:N:9:0", "CLNTGRP_ID:N:9:0", "CATEGOR_ID:N:9:0", "DEBT_CASH:N:15:4", "SALE_SUM:N:15:4",
    "PAYMNT_SUM:N:15:4", "NAME:C:50:0", "ADRES:C:100:0", "CONTACT:C:50:0", "PHONE:C:50:0", "FULL_NAME:C:100:0",
    "INN:C:15:0", "NOM_NDS:C:15:0", "CODE:C:20:0", "AUTO_PKO:L:1:0", "VISIT:L:1:0"};

class ExchangeTest : public ::testing::Test {
protected:
  // The work folder lies one level down, so that even a name that climbed
  // out of it would stay inside the temporary folder.
  ExchangeTest() : work_(dir_.File("agents") + sep), dm_(host_) {
    platform::MakeDirectory(dir_.File("agents"));
    host_.settings.path = work_;
  }

  // The agent's folder with an empty OUT folder, as the office prepares it.
  std::string MakeAgent(const std::string& name) {
    std::string folder = work_ + name;
    EXPECT_TRUE(platform::MakeDirectory(folder));
    EXPECT_TRUE(platform::MakeDirectory(folder + sep + "OUT"));
    return folder + sep;
  }
  void PutOffice(const std::string& agent, const std::string& file, const std::string& bytes) {
    testing_support::WriteBytes(work_ + agent + sep + "OUT" + sep + file, bytes);
  }
  std::string InFile(const std::string& agent, const std::string& file) const {
    return work_ + agent + sep + "IN" + sep + file;
  }
  std::string OutFile(const std::string& agent, const std::string& file) const {
    return work_ + agent + sep + "OUT" + sep + file;
  }

  // Connects, runs passes until the connection ends or waits for input.
  // Returns true while the connection is still open.
  bool Start(server::MemoryChannel& channel) {
    if (!dm_.TCPServerConnect(channel)) return false;
    return Continue(channel);
  }
  bool Continue(server::MemoryChannel& channel) {
    for (int pass = 0; pass < 100000; ++pass) {
      if (!dm_.TCPServerExecute(channel)) return false;
      if (channel.Starved()) return true;
    }
    ADD_FAILURE() << "the session does not come to rest";
    return false;
  }

  // A whole session: the handheld's bytes, then the connection ends as given.
  std::unique_ptr<server::MemoryChannel> Session(const std::string& input,
                                                 server::ReadStatus end = server::ReadStatus::Closed) {
    auto channel = std::make_unique<server::MemoryChannel>();
    channel->Feed(input);
    channel->EndWith(end);
    EXPECT_FALSE(Start(*channel));
    dm_.TCPServerDisconnect(*channel);
    return channel;
  }

  static constexpr char sep = server::kPathSeparator;
  testing_support::TempDir dir_;
  std::string work_;
  RecordingHost host_;
  server::TDM dm_;
};

}  // namespace server_testing
