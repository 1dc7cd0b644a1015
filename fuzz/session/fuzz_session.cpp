// Arbitrary bytes from a handheld, greeting and lines, through one session.
// Besides crashes it looks for three faults: a file touched anywhere but in
// an agent's IN and OUT folders and the record of exchanges, a log line
// carrying a control byte (which could forge log lines), and a record of
// exchanges that would not read back. The first input byte chooses the settings and how
// the connection ends; the rest is what the handheld sends.
//
// A session is all file work, so the sandbox lives in memory (/dev/shm where
// there is one) and is put back only as far as a session changed it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/common/scratch_folder.h"
#include "server/data_module.h"
#include "server/exchanges/exchange_record.h"
#include "server/exchanges/exchange_record_text.h"
#include "server/memory_channel.h"
#include "tables/schema.h"
#include "tables/table.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_session: %s\n", what.c_str());
  // The scratch folder goes even when a finding ends the run.
  fuzz_support::RemoveScratchFolder();
  std::abort();
}

class CheckingHost : public server::Host {
public:
  void AddLogLine(const std::string& line) override {
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20) Fail("control byte in log line: " + line);
  }
  void ShowTrayBalloon(const std::string&) override {}
  void EnableParametersMenu(bool) override {}
  void EnableConnectionMenu(bool) override {}
  void ShowExchangeFinished(const std::string&) override {}
  server::RunningSettings Settings() override { return settings; }

  server::RunningSettings settings;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// root/a/b/agents/<agent>/{IN,OUT}, with files beside every level, so that
// a name or table that climbed out would land where it is seen.
class Sandbox {
public:
  Sandbox() {
    root_ = fuzz_support::ScratchFolder("fuzz_session") + "root";
    work_ = root_ / "a" / "b" / "agents";
    fs::create_directories(work_);
    for (const fs::path& level : {root_, root_ / "a", root_ / "a" / "b", work_})
      WriteAll(level / "keep.txt", "keep");
    for (const std::string& agent : {std::string("Ivan1"), std::string("\xC8\xE2\xE0\xED")}) {
      fs::path folder = work_ / agent;
      fs::create_directories(folder / "OUT");
      WriteAll(folder / "keep.txt", "keep");
      agents_.push_back(folder);
    }
    MakeOfficeTables();
  }
  std::string WorkFolder() const { return work_.string() + "/"; }
  fs::path RecordFile() const { return work_ / server::kExchangeRecordFileName; }

  // Every agent starts with no IN folder and the office tables in OUT.
  // Most sessions never get past the greeting: only what changed is redone.
  void Reset() {
    for (const fs::path& agent : agents_) {
      std::error_code ignored;
      if (fs::exists(agent / "IN", ignored)) fs::remove_all(agent / "IN", ignored);
      const fs::path out = agent / "OUT";
      std::size_t expected = 0;
      for (const auto& [name, bytes] : office_) {
        const fs::path file = out / name;
        if (!fs::is_regular_file(file, ignored) || ReadAll(file) != bytes) WriteAll(file, bytes);
        ++expected;
      }
      std::size_t present = 0;
      for (auto it = fs::directory_iterator(out, ignored); it != fs::directory_iterator(); ++it) ++present;
      if (present != expected) {
        fs::remove_all(out, ignored);
        fs::create_directories(out);
        for (const auto& [name, bytes] : office_) WriteAll(out / name, bytes);
      }
    }
  }

  // Everything outside the agents' IN and OUT folders, with file contents.
  std::map<std::string, std::string> Outside() const {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator(); ++it) {
      const fs::path& path = it->path();
      if (IsStaging(path)) {
        it.disable_recursion_pending();
        continue;
      }
      // The record of exchanges changes with every session that names an agent.
      if (path == RecordFile()) continue;
      entries[path.string()] = it->is_regular_file() ? ReadAll(path) : std::string("(folder)");
    }
    return entries;
  }

private:
  bool IsStaging(const fs::path& path) const {
    for (const fs::path& agent : agents_)
      if (path == agent / "IN" || path == agent / "OUT") return true;
    return false;
  }

  void MakeOfficeTables() {
    fs::path templates = root_ / "templates";
    fs::create_directories(templates);
    for (tables::TableId id : {tables::TableId::ARTICLE, tables::TableId::CLIENT, tables::TableId::PRICE}) {
      const tables::TableSchema& schema = tables::Schema(id);
      std::string path = (templates / std::string(schema.fileName)).string();
      tables::TDBaseTable table(path);
      table.SetFieldDefs(schema.fields);
      table.CreateTable();
      table.Open();
      for (int row = 1; row <= 3; ++row) {
        table.Append();
        for (int i = 0; i < table.FieldCount(); ++i) {
          switch (schema.fields[static_cast<size_t>(i)].kind) {
            case tables::FieldKind::Integer: table.SetInteger(i, row * 7); break;
            case tables::FieldKind::Float: table.SetFloat(i, row * 1.25); break;
            case tables::FieldKind::Logical: table.SetBoolean(i, row % 2 == 0); break;
            case tables::FieldKind::Text: table.SetString(i, "\xC8\xE2\xE0\xED\xEE\xE2"); break;
            default: break;
          }
        }
        table.Post();
      }
      table.Close();
      office_[std::string(schema.fileName)] = ReadAll(path);
    }
  }

  fs::path root_;
  fs::path work_;
  std::vector<fs::path> agents_;
  std::map<std::string, std::string> office_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Sandbox sandbox;
  if (size < 1) return 0;
  const std::uint8_t flags = data[0];
  sandbox.Reset();
  // A session that changed anything outside has ended the run: what is
  // outside is the same before every session.
  static const auto before = sandbox.Outside();

  CheckingHost host;
  host.settings.path = sandbox.WorkFolder();
  host.settings.timeoutSeconds = flags & 1;
  host.settings.detail = (flags & 2) != 0;
  server::MemoryChannel channel;
  channel.Feed(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  {
    server::TDM dm(host);
    if (dm.TCPServerConnect(channel)) {
      // Every pass either takes input or finds none; then the connection ends.
      std::size_t passes = 0;
      while (dm.TCPServerExecute(channel)) {
        if (channel.Starved()) channel.EndWith((flags & 4) ? server::ReadStatus::Lost : server::ReadStatus::Closed);
        if (++passes > size + 4) Fail("the session does not end");
      }
    }
    dm.TCPServerDisconnect(channel);
  }

  if (sandbox.Outside() != before) Fail("a file outside the agents' IN and OUT folders changed");
  if (fs::exists(sandbox.RecordFile()) && !server::ParseExchangeRecord(ReadAll(sandbox.RecordFile())))
    Fail("the record of exchanges does not read back");
  return 0;
}
