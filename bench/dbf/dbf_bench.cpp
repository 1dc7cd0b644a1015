// dbf-bench N PATH: writes N CLIENT records with the conduit's widths, then
// reads them back, timing each phase from create/open to close. The write
// runs twice: in one batch (as the conduit writes a database), and posting
// each record straight to the file (as the exchange server stores a line).
// The workload is fixed so that the figures compare with other DBF
// libraries.
#include <charconv>
#include <chrono>
#include <cstring>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/file.h"
#include "tables/schema.h"
#include "tables/table.h"

namespace {

using Clock = std::chrono::steady_clock;

// i in decimal, worked out once per record for all the labels that show it.
class Number {
public:
  void Set(long i) { size_ = static_cast<size_t>(std::to_chars(digits_, digits_ + sizeof digits_, i).ptr - digits_); }
  std::string_view Digits() const { return std::string_view(digits_, size_); }
  static constexpr size_t kRoom = 24;

private:
  char digits_[kRoom];
  size_t size_ = 0;
};

// "prefix" followed by a number, zero-padded to `width` digits.
class Label {
public:
  explicit Label(std::string_view prefix, int width = 0) : size_(prefix.size()), width_(width) {
    prefix.copy(text_, prefix.size());
  }
  std::string_view Of(const Number& number) {
    std::string_view digits = number.Digits();
    size_t at = size_;
    for (size_t pad = digits.size(); pad < static_cast<size_t>(width_); ++pad) text_[at++] = '0';
    std::memcpy(text_ + at, digits.data(), Number::kRoom);  // a fixed size copies without a call
    return std::string_view(text_, at + digits.size());
  }

private:
  char text_[32 + 12 + Number::kRoom];  // prefix, zeros, digits
  size_t size_;
  int width_;
};

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void Write(const std::string& path, long n, bool batch) {
  tables::TDBaseTable table(path);
  table.SetFieldDefs(tables::Schema(tables::TableId::CLIENT).fields);
  table.CreateTable();
  table.Open();
  if (batch) table.BeginBatch();
  const int clientId = table.FieldByName("CLIENT_ID"), groupId = table.FieldByName("CLNTGRP_ID"),
            categoryId = table.FieldByName("CATEGOR_ID"), debt = table.FieldByName("DEBT_CASH"),
            sale = table.FieldByName("SALE_SUM"), paid = table.FieldByName("PAYMNT_SUM"),
            name = table.FieldByName("NAME"), address = table.FieldByName("ADRES"),
            contact = table.FieldByName("CONTACT"), phone = table.FieldByName("PHONE"),
            fullName = table.FieldByName("FULL_NAME"), inn = table.FieldByName("INN"),
            vat = table.FieldByName("NOM_NDS"), code = table.FieldByName("CODE"),
            autoPko = table.FieldByName("AUTO_PKO"), visit = table.FieldByName("VISIT");
  Label clientLabel("Client "), addressLabel("Address "), contactLabel("Contact "), phoneLabel("Phone "),
      fullNameLabel("Full name of client "), innLabel("", 12), vatLabel(""), codeLabel("C");
  Number number;
  for (long i = 1; i <= n; ++i) {
    // The record's texts are made before it is, as a caller has its values
    // ready before it stores them.
    number.Set(i);
    const std::string_view texts[] = {clientLabel.Of(number), addressLabel.Of(number), contactLabel.Of(number),
                                      phoneLabel.Of(number),  fullNameLabel.Of(number), innLabel.Of(number),
                                      vatLabel.Of(number),    codeLabel.Of(number)};
    table.Append();
    table.SetInteger(clientId, i);
    table.SetInteger(groupId, i);
    table.SetInteger(categoryId, i);
    table.SetFloat(debt, i * 1.25);
    table.SetFloat(sale, i * 1.25);
    table.SetFloat(paid, i * 1.25);
    table.SetString(name, texts[0]);
    table.SetString(address, texts[1]);
    table.SetString(contact, texts[2]);
    table.SetString(phone, texts[3]);
    table.SetString(fullName, texts[4]);
    table.SetString(inn, texts[5]);
    table.SetString(vat, texts[6]);
    table.SetString(code, texts[7]);
    table.SetBoolean(autoPko, i % 2 == 0);
    table.SetBoolean(visit, i % 2 == 1);
    table.Post();
  }
  table.Close();
}

long Read(const std::string& path, double& sum, long& nameLength) {
  tables::TDBaseTable table(path);
  table.Open();
  const int sale = table.FieldByName("SALE_SUM"), name = table.FieldByName("NAME");
  long records = 0;
  std::string text;  // reused: no allocation per record
  sum = 0;
  nameLength = 0;
  for (; !table.Eof(); table.Next()) {
    ++records;
    sum += table.AsFloat(sale);
    table.AsString(name, text);
    nameLength += static_cast<long>(text.size());
  }
  table.Close();
  return records;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) == "--help") {
    std::fprintf(argc == 2 ? stdout : stderr,
                 "Usage: dbf-bench N PATH\n"
                 "Writes N CLIENT records to PATH (which must not exist) in one batch and\n"
                 "reads them back; then writes them again to PATH.each, each record\n"
                 "straight to the file as it is posted.\n");
    return argc == 2 ? 0 : 2;
  }
  char* end = nullptr;
  long n = std::strtol(argv[1], &end, 10);
  // Trailing characters, as in "10k", leave *end non-zero and are refused. Zero is accepted and
  // gives tables without records.
  if (!end || *end || n < 0) {
    std::fprintf(stderr, "dbf-bench: N must be a count of records, not '%s'\n", argv[1]);
    return 2;
  }
  std::string path = argv[2];
  try {
    auto start = Clock::now();
    Write(path, n, true);
    double writeSeconds = Seconds(start);
    std::printf("RESULT op=write n=%ld seconds=%.6f recs_per_s=%.0f\n", n, writeSeconds, n / writeSeconds);

    double sum = 0;
    long nameLength = 0;
    // The clock restarts after the print, so output to the console is not counted in the read
    // time.
    start = Clock::now();
    long records = Read(path, sum, nameLength);
    double readSeconds = Seconds(start);
    std::printf("RESULT op=read n=%ld seconds=%.6f recs_per_s=%.0f sum=%.4f namelen=%ld\n", records, readSeconds,
                records / readSeconds, sum, nameLength);

    // The second write has a file of its own, so the table at PATH is still there when the program
    // ends.
    const std::string each = path + ".each";
    start = Clock::now();
    Write(each, n, false);
    writeSeconds = Seconds(start);
    std::printf("RESULT op=write-each n=%ld seconds=%.6f recs_per_s=%.0f\n", n, writeSeconds, n / writeSeconds);
    // This read is not timed; it only proves the record count of the second file. The file is
    // removed before the comparison, so a wrong count does not leave it behind.
    records = Read(each, sum, nameLength);
    platform::RemoveFile(each);
    if (records != n) {
      std::fprintf(stderr, "dbf-bench: %ld records written one by one, %ld read back\n", n, records);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dbf-bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
