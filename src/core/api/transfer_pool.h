// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "api/http.h"

namespace vexalo {

// How many transfers may be in flight at once.
struct TransferLimits {
  // Pictures and small files, and files larger than largeFileBytes.
  int smallFiles = 8;
  int largeFiles = 2;
  std::int64_t largeFileBytes = 8ll * 1024 * 1024;
  // Connections to one server, for the files and the API together. Without
  // HTTP/2 a connection carries one transfer at a time, so this also bounds
  // the transfers in flight; every running transfer has its connection from
  // the start, and none waits for one while its time limits run.
  int connectionsPerHost = 6;
};

// Many GETs side by side on the calling thread, through libcurl's multi
// interface over reused connections (HTTP/2 streams where the server offers
// them). Nothing runs between calls: every call moves all transfers on, and
// pump() does so without waiting.
//
// Files are fetched ahead into the folder of partial downloads, in the
// order asked for, and placed later by place(), in the order the caller
// chooses: a file is under its final name only once placed, so the caller
// decides when its files appear, as if fetched one after another. Every
// transfer keeps the rules of FileDownloader and HttpClient: limits,
// redirects, ranges, space checks.
class TransferPool {
 public:
  struct FileRequest {
    std::string url;
    // Redirects only to this address's server; empty: any http(s) address.
    std::string redirectsWithin;
    // The size the listing gives, -1 when unknown (counted small).
    std::int64_t expectedBytes = -1;
    FileDownloader::SpaceCheck spaceCheck;
  };
  using ApiTicket = std::uint64_t;

  // `files` names the temporary files and gives the limits of every
  // transfer; it must outlive the pool.
  explicit TransferPool(const FileDownloader& files, TransferLimits limits = {});
  ~TransferPool();
  TransferPool(const TransferPool&) = delete;
  TransferPool& operator=(const TransferPool&) = delete;

  void setStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }

  // Starts fetching a file ahead, or queues it behind those asked for
  // before; nothing when it was asked for already, or when kMostAhead files
  // are ahead already (a listing of any length costs bounded memory; the
  // rest is fetched at its turn). Files are expected to be placed in the
  // order they were asked for: one placed retires the finished ones asked
  // for before it and never placed (their contents were given up).
  void fetchAhead(const FileRequest& request);
  static constexpr std::size_t kMostAhead = 256;
  // Puts the file at `targetPath`: waits for its transfer fetched ahead
  // (reporting its progress from then on) and moves it into place, or, when
  // it was not fetched ahead, fetches it now ahead of those still queued. A
  // transfer ahead that failed gives its failure: that was the attempt.
  FileDownloader::Result place(const FileRequest& request, const std::string& targetPath,
                               const FileDownloader::Progress& progress = {});

  // An API GET (`path` after `baseAddress`, redirects within it) started
  // now, ahead of the files still queued; waitApi() gives its answer.
  ApiTicket startApi(const std::string& baseAddress, const std::string& path);
  ApiResponse waitApi(ApiTicket ticket);
  // Whether waitApi() would give the answer at once.
  bool apiFinished(ApiTicket ticket) const;

  // Moves the transfers on without waiting.
  void pump();
  // Drops what has not started and cuts what has; cut files keep their bytes
  // for a later attempt, as a cut transfer always does. Files fetched ahead
  // whole and not placed wait for a later place(), or are removed, with the
  // bytes of those fetched ahead and cut.
  void cancelAll(bool removeFetchedAhead = false);

  // For tests and figures: the most transfers that were in flight at once.
  int mostInFlight() const { return mostInFlight_; }

 private:
  struct Job;
  using JobPointer = std::shared_ptr<Job>;

  JobPointer queueFile(const FileRequest& request, const std::string& targetPath,
                       const FileDownloader::Progress& progress, bool first);
  void startWaiting();
  void start(const JobPointer& job);
  void finishDone();
  void driveUntilDone(const JobPointer& job);
  void abandonQueued(const std::string& why);
  bool stopped() const { return stop_ && stop_->load(); }
  bool isLarge(const Job& job) const;

  const FileDownloader& files_;
  TransferLimits limits_;
  const std::atomic<bool>* stop_ = nullptr;
  void* multi_ = nullptr;
  std::vector<void*> idleHandles_;
  // Queued in the order to start: API requests and files being placed go
  // first.
  std::deque<JobPointer> queued_;
  std::map<void*, JobPointer> running_;
  int runningLarge_ = 0;
  int runningSmall_ = 0;
  // Files fetched ahead and not yet placed, by address, and their addresses
  // in the order asked for.
  std::unordered_map<std::string, JobPointer> ahead_;
  std::deque<std::string> aheadOrder_;
  // Forgets the files ahead of `url` that finished and were never placed,
  // with what they left in the folder of partial downloads.
  void retireBefore(const std::string& url);
  std::map<ApiTicket, JobPointer> apis_;
  ApiTicket nextTicket_ = 1;
  int mostInFlight_ = 0;
};

}  // namespace vexalo
