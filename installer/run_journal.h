#pragma once
// The journal of an installation run: every change the run makes, in the
// order made, so that a run that fails, is cancelled or is killed can be
// taken back. It holds the uninstall record's own elements (what the run
// created) and, besides them, what the run replaced: a file kept aside
// before it was overwritten, a registry value or key as it was, and the
// changes nobody can take back (a program that already ran). It is kept
// on disk as the run goes, under a root of its own, so that it is never
// taken for an uninstall record.
#include <functional>
#include <string>
#include <vector>

namespace installer {

inline constexpr const char* kRunJournalRoot = "CorvaneRun";

// The journal file's start (declaration naming `encoding`, the code page
// its texts are in, and the root's opening tag naming the product) and
// end; the file on disk never holds the end while the run lasts.
std::string RunJournalStart(const std::string& encoding, const std::string& productName);
std::string RunJournalEnd();

// `path` existed and was moved aside to `kept` (in its own folder) before
// the run replaced it; `attributes` are its file attributes.
std::string KeptFileElement(const std::string& path, const std::string& kept, unsigned long attributes);
// A registry value as it was: `root` is "HKCU", "HKLM", "HKCR" or "HKU";
// `data` in hex. `existed` false: there was no such value.
std::string KeptValueElement(const std::string& root, const std::string& key, const std::string& name, bool existed,
                             unsigned long type, const std::string& hexData);
// A key's own values as they were (the elements that follow, up to the end
// element); `existed` false: there was no such key.
std::string KeptKeyStartElement(const std::string& root, const std::string& key, bool existed);
std::string KeptKeyValueElement(const std::string& name, unsigned long type, const std::string& hexData);
std::string KeptKeyEndElement();
// What the run did that cannot be taken back, as the line the undo logs.
std::string NotUndoneElement(const std::string& text);

std::string ToHex(const std::string& bytes);
// Raw bytes from ToHex's text; pairs that are no hex digits give nothing.
std::string FromHex(const std::string& hex);

class TRunJournal {
public:
  // Everything added goes also to `sink` (the file on disk) as it comes.
  void Start(std::function<void(const std::string&)> sink) {
    text_.clear();
    keptCopies_.clear();
    sink_ = std::move(sink);
    active_ = true;
  }
  void Stop() {
    sink_ = nullptr;
    active_ = false;
  }
  bool Active() const { return active_; }
  void Add(const std::string& element) {
    if (!active_) return;
    text_ += element;
    if (sink_) sink_(element);
  }
  // The elements so far.
  const std::string& Elements() const { return text_; }
  // The copies kept aside, which go when the run is complete.
  void AddKeptCopy(const std::string& path) { keptCopies_.push_back(path); }
  const std::vector<std::string>& KeptCopies() const { return keptCopies_; }

private:
  std::string text_;
  std::vector<std::string> keptCopies_;
  std::function<void(const std::string&)> sink_;
  bool active_ = false;
};

}  // namespace installer
