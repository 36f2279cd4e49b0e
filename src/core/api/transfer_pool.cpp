// SPDX-License-Identifier: GPL-3.0-or-later
#include "api/transfer_pool.h"

#include <curl/curl.h>

#include <algorithm>
#include <filesystem>

#include "api/transfers.h"
#include "utils/paths.h"

namespace vexalo {

// Runs file downloads and API requests side by side on one libcurl multi handle. A job moves from
// queued_ through startWaiting and start into running_; finishDone stores its result, marks it
// done and returns its handle to idleHandles_. There is no thread behind this: transfers advance
// when pump runs, which place and waitApi repeat until their own job is done, carrying the others
// along. Jobs are shared because one fetched ahead, or an API request, also stays in ahead_ or
// apis_ until it is asked for.
struct TransferPool::Job {
  std::string url;
  std::int64_t expectedBytes = -1;
  std::unique_ptr<transfers::FileGet> file;
  std::unique_ptr<transfers::ApiGet> api;
  CURL* curl = nullptr;
  bool started = false;
  bool done = false;
  FileDownloader::Result fileResult;
  ApiResponse apiResult;
};

namespace {

CURLM* asMulti(void* multi) { return static_cast<CURLM*>(multi); }

}  // namespace

TransferPool::TransferPool(const FileDownloader& files, TransferLimits limits)
    : files_(files), limits_(limits) {
  // A lane without room would never start its transfers.
  limits_.smallFiles = std::max(limits_.smallFiles, 1);
  limits_.largeFiles = std::max(limits_.largeFiles, 1);
  // libcurl reads 0 as no limit, while startWaiting would read it as no room at all.
  limits_.connectionsPerHost = std::max(limits_.connectionsPerHost, 1);
  CURLM* multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(limits_.connectionsPerHost));
  curl_multi_setopt(multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
  multi_ = multi;
}

// cancelAll detaches the running handles and puts them among the idle ones, so that each easy
// handle is freed before the multi handle.
TransferPool::~TransferPool() {
  cancelAll();
  for (void* handle : idleHandles_) curl_easy_cleanup(static_cast<CURL*>(handle));
  curl_multi_cleanup(asMulti(multi_));
}

// A size left at -1 falls in the small lane. The lane counters go up in start and down in
// finishDone by this same test, so its inputs must not change while a job runs.
bool TransferPool::isLarge(const Job& job) const {
  return job.file && job.expectedBytes > limits_.largeFileBytes;
}

TransferPool::JobPointer TransferPool::queueFile(const FileRequest& request,
                                                 const std::string& targetPath,
                                                 const FileDownloader::Progress& progress,
                                                 bool first) {
  auto job = std::make_shared<Job>();
  job->url = request.url;
  job->expectedBytes = request.expectedBytes;
  job->file = std::make_unique<transfers::FileGet>(files_, request.url, targetPath, progress,
                                                   request.spaceCheck, request.redirectsWithin,
                                                   stop_);
  if (first) {
    queued_.push_front(job);
  } else {
    queued_.push_back(job);
  }
  startWaiting();
  return job;
}

void TransferPool::fetchAhead(const FileRequest& request) {
  // A repeated address or one beyond the cap is dropped without a word; place then fetches it in
  // the ordinary way.
  if (ahead_.count(request.url) || ahead_.size() >= kMostAhead) return;
  ahead_[request.url] = queueFile(request, {}, {}, false);
  aheadOrder_.push_back(request.url);
}

// Drops the finished downloads queued ahead of `url`, which were passed over, together with their
// files. Unfinished ones keep their place. `url` itself must be in ahead_.
void TransferPool::retireBefore(const std::string& url) {
  std::error_code ignored;
  for (auto it = aheadOrder_.begin(); it != aheadOrder_.end() && *it != url;) {
    const JobPointer& job = ahead_.at(*it);
    if (!job->done) {
      ++it;
      continue;
    }
    if (job->fileResult.ok)
      std::filesystem::remove(paths::fromUtf8(files_.finishedPathFor(*it)), ignored);
    // The map entry goes first, since its key is read through the iterator that the next line
    // invalidates.
    ahead_.erase(*it);
    it = aheadOrder_.erase(it);
  }
}

FileDownloader::Result TransferPool::place(const FileRequest& request,
                                           const std::string& targetPath,
                                           const FileDownloader::Progress& progress) {
  const auto found = ahead_.find(request.url);
  if (found != ahead_.end()) {
    // This copy keeps the job alive once it leaves ahead_.
    JobPointer ahead = found->second;
    retireBefore(request.url);
    ahead_.erase(request.url);
    aheadOrder_.erase(std::find(aheadOrder_.begin(), aheadOrder_.end(), request.url));
    if (!ahead->started) {
      // Not begun yet: it is fetched now, straight into place.
      queued_.erase(std::find(queued_.begin(), queued_.end(), ahead));
    } else {
      if (!ahead->done) ahead->file->reportTo(progress);
      driveUntilDone(ahead);
      // A failed early download is the answer; it is not tried again here. Only a good one that
      // could not be placed falls through to a new fetch.
      if (!ahead->fileResult.ok) return ahead->fileResult;
      // Whole in the folder of partial downloads: it only moves, without
      // waiting for a free connection.
      if (auto placed = files_.placeFetchedAhead(request.url, targetPath)) return *placed;
    }
  }
  // Someone is waiting for this file, so it goes before the queued downloads.
  JobPointer job = queueFile(request, targetPath, progress, true);
  driveUntilDone(job);
  return job->fileResult;
}

TransferPool::ApiTicket TransferPool::startApi(const std::string& baseAddress,
                                               const std::string& path) {
  auto job = std::make_shared<Job>();
  job->url = baseAddress + path;
  job->api = std::make_unique<transfers::ApiGet>(baseAddress, path, files_.options(), stop_);
  const ApiTicket ticket = nextTicket_++;
  apis_[ticket] = job;
  queued_.push_front(job);
  startWaiting();
  return ticket;
}

ApiResponse TransferPool::waitApi(ApiTicket ticket) {
  const auto found = apis_.find(ticket);
  if (found == apis_.end()) {
    ApiResponse response;
    response.error = "no such request";
    return response;
  }
  JobPointer job = found->second;
  // A ticket is good for one wait; a second gets "no such request".
  apis_.erase(found);
  driveUntilDone(job);
  return std::move(job->apiResult);
}

// Only reads the flag and moves no transfer. An unknown ticket counts as finished, as waitApi
// would return at once for it.
bool TransferPool::apiFinished(ApiTicket ticket) const {
  const auto found = apis_.find(ticket);
  return found == apis_.end() || found->second->done;
}

void TransferPool::startWaiting() {
  for (auto it = queued_.begin(); it != queued_.end();) {
    // The total cap ends the scan, but a full lane only skips its file: with one large file
    // allowed and running, a second waits while a small one behind it starts. API requests have no
    // lane and heed the total alone.
    if (static_cast<int>(running_.size()) >= limits_.connectionsPerHost) return;
    Job& job = **it;
    if (job.file && (isLarge(job) ? runningLarge_ >= limits_.largeFiles
                                  : runningSmall_ >= limits_.smallFiles)) {
      ++it;
      continue;
    }
    JobPointer taken = *it;
    // Off the queue before it starts, so a job not yet started is always found in queued_, as
    // place relies on.
    it = queued_.erase(it);
    start(taken);
  }
}

void TransferPool::start(const JobPointer& job) {
  job->started = true;
  CURL* curl = nullptr;
  if (!idleHandles_.empty()) {
    curl = static_cast<CURL*>(idleHandles_.back());
    idleHandles_.pop_back();
    // Clears the options of the previous job, which may have been of the other kind.
    curl_easy_reset(curl);
  } else {
    curl = curl_easy_init();
  }
  if (!curl) {
    job->done = true;
    job->fileResult.error = job->apiResult.error = "no HTTP handle";
    return;
  }
  if (job->file) {
    // A result straight from begin means there is nothing to transfer: the job never enters
    // running_ or the lane counters.
    if (auto finished = job->file->begin(curl)) {
      job->done = true;
      job->fileResult = std::move(*finished);
      idleHandles_.push_back(curl);
      return;
    }
  } else {
    job->api->begin(curl);
  }
  // A second transfer to a server that may speak HTTP/2 waits for the first
  // connection to say so (in its TLS handshake) and then shares it, rather
  // than opening another. Without TLS there is no HTTP/2 to wait for, and
  // the wait would last until the first transfer ends.
  if (job->url.rfind("https://", 0) == 0) curl_easy_setopt(curl, CURLOPT_PIPEWAIT, 1L);
  job->curl = curl;
  curl_multi_add_handle(asMulti(multi_), curl);
  // Keyed by handle so that finishDone can find the job, and holding it keeps alive the state
  // libcurl's callbacks point to.
  running_[curl] = job;
  if (job->file) ++(isLarge(*job) ? runningLarge_ : runningSmall_);
  mostInFlight_ = std::max(mostInFlight_, static_cast<int>(running_.size()));
}

void TransferPool::finishDone() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(asMulti(multi_), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* curl = message->easy_handle;
    // Copied out now, because the message does not outlive the removal of its handle below.
    const CURLcode code = message->data.result;
    const auto found = running_.find(curl);
    if (found == running_.end()) continue;
    JobPointer job = found->second;
    running_.erase(found);
    curl_multi_remove_handle(asMulti(multi_), curl);
    if (job->file) {
      --(isLarge(*job) ? runningLarge_ : runningSmall_);
      job->fileResult = job->file->finish(code);
      // Its progress reports went to whoever waited for it.
      job->file->reportTo({});
    } else {
      job->apiResult = job->api->finish(code);
    }
    job->done = true;
    job->curl = nullptr;
    // Given back only after finish, which still reads the answer's status from the handle.
    idleHandles_.push_back(curl);
  }
  // The ended transfers have made room for waiting ones.
  startWaiting();
}

void TransferPool::pump() {
  int active = 0;
  curl_multi_perform(asMulti(multi_), &active);
  finishDone();
}

void TransferPool::abandonQueued(const std::string& why) {
  for (const JobPointer& job : queued_) {
    // Marked started as well, or place would look for the job in the queue it has just left.
    job->started = true;
    job->done = true;
    job->fileResult.error = why;
    job->apiResult.error = why;
  }
  queued_.clear();
}

void TransferPool::driveUntilDone(const JobPointer& job) {
  while (!job->done) {
    // A stop cuts the running transfers through their progress callbacks;
    // nothing new begins.
    if (stopped()) abandonQueued("stopped");
    pump();
    // Spares a finished job the poll, which may wait up to 100 ms. That bound also sets how soon a
    // stop is noticed on a quiet line.
    if (job->done) break;
    curl_multi_poll(asMulti(multi_), nullptr, 0, 100, nullptr);
  }
}

void TransferPool::cancelAll(bool removeFetchedAhead) {
  // Ended ahead of their turn, whole or cut (a transfer cut before this call
  // keeps its bytes for a resume that no request will ask for).
  if (removeFetchedAhead)
    for (const auto& [url, job] : ahead_)
      if (job->done) files_.discardPartial(url);
  abandonQueued("cancelled");
  // What was fetched ahead of its turn and cut goes too: no later request
  // asks for that address again.
  const auto cutAhead = [&](const std::string& url) {
    if (removeFetchedAhead && ahead_.count(url)) files_.discardPartial(url);
  };
  for (auto& [handle, job] : running_) {
    CURL* curl = static_cast<CURL*>(handle);
    curl_multi_remove_handle(asMulti(multi_), curl);
    if (job->file) {
      // No completion message will come for a detached transfer, so finish is called here with the
      // code of an aborted one. Only afterwards may its partial file be discarded.
      job->fileResult = job->file->finish(CURLE_ABORTED_BY_CALLBACK);
      cutAhead(job->url);
    } else {
      job->apiResult = job->api->finish(CURLE_ABORTED_BY_CALLBACK);
    }
    job->done = true;
    job->curl = nullptr;
    idleHandles_.push_back(curl);
  }
  running_.clear();
  runningLarge_ = runningSmall_ = 0;
  ahead_.clear();
  aheadOrder_.clear();
  apis_.clear();
}

}  // namespace vexalo
