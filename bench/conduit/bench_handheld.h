#pragma once
// A simulated handheld in a scratch folder (in $TMPDIR, else /tmp) for the
// sync benchmarks: the ten databases with `records` generated records each,
// and the conduit settings that point both OutPath and InPath at one
// folder, so that the upload writes the ten table files there and the
// download loads them straight back: the handheld ends each good run
// holding what it began with.
#include <string>
#include <vector>

#include "conduit/encoded_rows.h"

namespace bench {

class BenchHandheld {
public:
  explicit BenchHandheld(int records);
  ~BenchHandheld();
  BenchHandheld(const BenchHandheld&) = delete;
  BenchHandheld& operator=(const BenchHandheld&) = delete;

  const std::string& Folder() const { return folder_; }
  // Points the conduit and the Sync Manager stand-in at this handheld.
  void Use() const;
  // Empty when every database holds the bytes of its records as made, in
  // their order; else what differs.
  std::string Difference() const;

private:
  void MakeDatabases(int records);

  std::string folder_;
  std::string handheld_;
  std::vector<conduit::EncodedRows> records_;  // per database, in HandheldDatabases order
};

// One handheld per record count, made at first use, then Use()d.
const BenchHandheld& BenchHandheldFor(int records);

}  // namespace bench
