/*
 * Measures throughput by running several handhelds as threads, each with its own sessions, over
 * upload tables read once beforehand and shared read-only. Each thread adds its total to a common
 * sum or records its failure under one mutex. The sum is reported only when no handheld failed.
 */
#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>
#include <ostream>
#include <thread>

#include "tools/handheld/commands.h"
#include "tools/handheld/handheld_session.h"

namespace handheld {
namespace {

// One handheld's exchanges, each uploading every table; returns the records sent.
long RunHandheld(const ExchangeOptions& options, const std::string& agent, const std::vector<UploadTable>& tables) {
  long records = 0;
  for (int round = 0; round < options.repeat; ++round) {
    // Each round opens a new connection, so connecting and greeting count towards the measured
    // time.
    HandheldSession session(options.host, options.port, options.timeoutSeconds);
    std::string reply = session.Greet(agent);
    if (reply != "OK")
      throw EUnexpectedReply("the server refused the agent " + agent + ": " + reply);
    for (const UploadTable& table : tables) {
      session.Send(table);
      records += static_cast<long>(table.records.size());
    }
    session.RequestOfficeTables();
    session.Bye();
  }
  return records;
}

}  // namespace

int Load(const ExchangeOptions& options, std::ostream& out) {
  std::vector<UploadTable> tables;
  for (const std::string& file : options.send) tables.push_back(ReadUploadTable(file));

  std::mutex mutex;
  long records = 0;
  std::string failure;
  std::vector<std::thread> handhelds;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < options.parallel; ++i) {
    std::string agent = options.parallel > 1 ? options.agent + std::to_string(i + 1) : options.agent;
    // `agent` is copied because it ends with this loop pass; what is captured by reference
    // outlives the threads, which are joined below.
    handhelds.emplace_back([&, agent] {
      try {
        long sent = RunHandheld(options, agent, tables);
        std::lock_guard lock(mutex);
        records += sent;
      } catch (const std::exception& e) {
        // An exception leaving a thread would end the process, so its text is kept for the main
        // thread; the first one wins.
        std::lock_guard lock(mutex);
        if (failure.empty()) failure = e.what();
      }
    });
  }
  // After the joins no thread is left, so `records` and `failure` are read without the lock.
  for (std::thread& handheld : handhelds) handheld.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!failure.empty()) throw EUnexpectedReply(failure);

  char rate[64];
  std::snprintf(rate, sizeof rate, "%.3f s: %.0f records/s", seconds, seconds > 0 ? records / seconds : 0.0);
  out << "load: " << options.parallel << " handhelds x " << options.repeat << " exchanges, " << records
      << " records in " << rate << "\n";
  return 0;
}

}  // namespace handheld
