// The per-field costs behind a record: encoding and parsing numbers and text
// the way the table stores them.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/codepage.h"
#include "tables/field_codec.h"

namespace {

// The value changes on every pass, so the encoder meets numbers of different lengths. The buffer
// is exactly the 15 characters of the field, with no room for a terminating zero.
void EncodeFloatN154(benchmark::State& state) {
  char field[15];
  double value = 1.25;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tables::EncodeFloat(value, field, 15, 4));
    value += 1.25;
  }
}
BENCHMARK(EncodeFloatN154);

void EncodeIntegerN90(benchmark::State& state) {
  char field[9];
  std::int64_t value = 1;
  for (auto _ : state) benchmark::DoNotOptimize(tables::EncodeInteger(value++, field, 9));
}
BENCHMARK(EncodeIntegerN90);

void ParseFloatStored(benchmark::State& state) {
  const std::string stored = "   123456.2500 ";
  double value = 0;
  for (auto _ : state) {
    // Trimming the blanks on both sides is part of the measured cost.
    benchmark::DoNotOptimize(tables::ParseFloat(tables::TrimBlanks(stored), value));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(ParseFloatStored);

// The argument is the field width, 50 or 255. The text has 12 bytes, and only these go through the
// code page map, so a difference between the two widths comes from EncodeText.
void TextToOem(benchmark::State& state) {
  std::string field(static_cast<size_t>(state.range(0)), ' ');
  const std::string text = "\xCA\xEB\xE8\xE5\xED\xF2 12345";  // "Клиент 12345"
  const platform::ByteMap& toOem = platform::AnsiToOemMap();
  for (auto _ : state) {
    tables::EncodeText(text, field.data(), static_cast<int>(field.size()));
    toOem.Apply(field.data(), text.size());
    benchmark::DoNotOptimize(field.data());
  }
}
BENCHMARK(TextToOem)->Arg(50)->Arg(255);

}  // namespace
