// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/endpoints_base.h"
#include "api/transfer_pool.h"
#include "database/database.h"
#include "utils/disk_space.h"
#include "utils/log.h"

namespace vexalo {

// The outcome of the startup, in this order.
enum class StartupState { error, noSyncOperations, syncOperations };

// How one run of a sync operation ended.
enum class RunResult { failed, paused, success, stopped };
// How a page and the pages after it ended.
enum class PageResult { synchronized, paused, failed, stopped };

struct SynchronizerOptions {
  // Where the database, the storage folder and the log file live.
  std::string workingDirectory;
  // The UI language at the moment the engine is built; it chooses the API's
  // base address until the next start.
  std::string uiLanguageCode = "en";
  HttpOptions http;
  // Transfers in flight side by side. With fetchAhead off, every file and
  // page is fetched when its turn comes, one after another.
  TransferLimits transfers;
  bool fetchAhead = true;
  int verificationAttempts = 5;
  std::chrono::milliseconds verificationPause{500};
  // Images that fail are tried again in the background, a few times.
  int imageRetryAttempts = 3;
  std::chrono::milliseconds imageRetryPause{5000};
  // The free space of the storage folder's disk (tests give their own).
  std::function<std::optional<DiskSpace>(const std::string& path)> diskSpace = diskSpaceOf;
  // While a download comes from the content server because the chosen
  // library on the local network stopped answering, it is asked this often
  // whether it is back.
  std::chrono::milliseconds neighbourRecheck{30000};
};

// Live progress for whoever watches the engine. Called on the engine's
// thread; keep the handlers short.
struct SyncProgress {
  std::function<void(std::int64_t operationId, std::int64_t contentsStored)> contentStored;
  // How many contents the run about to store holds, as its first page tells
  // (see sync::listedTotal), -1 when it does not: told once per run, before
  // its first content, beside the count of contentStored.
  std::function<void(std::int64_t operationId, std::int64_t contentsTotal)> contentsTotal;
  std::function<void(const std::string& fileName, std::int64_t received, std::int64_t total)>
      fileProgress;
  std::function<void(std::int64_t operationId, bool running)> operationChanged;
  // Where a run about to begin takes its contents from: a library on the
  // local network ("http://host:port"), or empty for the content server.
  std::function<void(const std::string& neighbour)> runSource;
  // Whether the content server answers: told when that changes (false when
  // a request got no answer at all, true when one got any HTTP answer).
  std::function<void(bool reachable)> serverReachability;
  // A file did not fit on the disk: the run stopped before it, nothing lost;
  // the next pass tries again.
  std::function<void(std::uint64_t needed, std::uint64_t free)> diskSpaceShortage;
  // A download finished: its language is ready to read for that audience,
  // with `contents` contents in its listing.
  std::function<void(std::int64_t languageId, bool muslim, std::int64_t contents)>
      downloadCompleted;
  // The startup is folding the stored contents' texts for the search (an
  // older file, or new folding rules): `done` of `total` contents so far.
  std::function<void(std::int64_t done, std::int64_t total)> searchIndexProgress;
  // A content's files are in place: told after its attachments (whether or
  // not any was new), and when the background retry of its picture has put
  // the picture in place. The latter comes from the retry's own thread, so
  // the handler must be safe to call from two threads.
  std::function<void(std::int64_t contentId)> contentFinished;
  // A content's files fetched again on request (requestDownloadAgain): the
  // file in flight, received of total bytes (0 of 0 as each file begins),
  // then whether every file came whole.
  std::function<void(std::int64_t contentId, std::int64_t received, std::int64_t total)>
      downloadAgainProgress;
  std::function<void(std::int64_t contentId, bool succeeded)> downloadedAgain;
};

// The synchronization engine. Its operations run one after another on the
// engine's thread, with the engine's own database connection; none of them
// lets a failure escape. Each job has a file of its own: synchronizer_startup,
// _reference (the reference tables), _runner (a pass over the operations),
// _pages, _relations (categories, authors) and _files (attachments, images).
class Synchronizer : public EndpointsBase {
 public:
  explicit Synchronizer(SynchronizerOptions options);
  ~Synchronizer();

  StartupState startupSync();
  void syncLanguages(int attempt);
  void syncContentTypes(int attempt);
  void syncPriorities(int attempt);

  // One pass over the due operations.
  void synchronize();
  RunResult synchronizeContents(const std::string& query, std::int64_t operationId,
                                int retries = 0);
  PageResult handleContentsList(const nlohmann::json& page, std::int64_t operationId,
                                const std::string& query);
  // "paused" when the operation was found paused after this content.
  bool synchronizeContent(const nlohmann::json& content, std::int64_t operationId);

  std::optional<std::string> handleContentImage(const nlohmann::json& content,
                                                std::int64_t contentId);
  // After a failed transfer of `url` in a run from a neighbour: its cut bytes go.
  void keepNoPartialFromNeighbour(const std::string& url);
  void synchronizeCategory(const nlohmann::json& content, std::int64_t contentId);
  // Throws when the content's attachments are not an array.
  void synchronizeAttachments(const nlohmann::json& content, std::int64_t contentId,
                              int retryCount);
  void synchronizeAuthors(const nlohmann::json& content, std::int64_t contentId);

  void logString(const std::string& message);
  // A failure line as the log has always said it, then "Cause: " and why.
  void logFailure(const std::string& line, const std::string& cause);

  // Whether the content server left the engine's latest request unanswered
  // (false before the first one). Engine's thread.
  bool serverUnreachable() const { return serverReached_ == 0; }
  // Asks the server for its smallest list (the priorities) under short time
  // limits and tells the watcher when it answers again; true when it
  // answered. Logs nothing: while the server is away it runs every few
  // seconds. Engine's thread.
  bool probeServer();

  // Keeps the engine off one language while what the library holds of it is
  // being removed: the transfers of a run of it, of a content of it being
  // downloaded again and of its picture being tried again are cut at once;
  // the run stops after the content it was storing (without completing,
  // without trying its files again); its operations are not taken up and
  // its pictures not tried again until the release. waitUntilLanguageIdle()
  // returns once none of that works on it (or the engine is stopping).
  // Thread-safe; holds of one language nest.
  void holdLanguage(std::int64_t languageId);
  void waitUntilLanguageIdle(std::int64_t languageId);
  void releaseLanguage(std::int64_t languageId);

  // A library on the local network (another copy of the program sharing
  // its own) to take downloads from, as "http://host:port"; empty for none.
  // Each download run asks it first for its language and audience and takes
  // from the content server what it does not hold, or everything once it
  // stops answering; updates always come from the content server.
  // Thread-safe; read at the start of each run.
  void setNeighbour(std::string base);
  std::string neighbour() const;

  // Asks for a stored content's attachment files and picture to be fetched
  // again from where its language is downloaded from (a file found missing
  // or damaged), each replacing the old one only once it came whole.
  // Thread-safe. The engine's thread takes it up before any other work:
  // between two contents of a run, between two operations, at the start of
  // a pass, or at once while the loop waits (Scheduler::wake).
  void requestDownloadAgain(std::int64_t contentId);
  bool downloadAgainRequested() const;
  // Serves the requests waiting, one after another. Engine's thread.
  void serveDownloadsAgain();

  // Asks every loop, transfer and wait to end soon. Thread-safe.
  void requestStop();
  bool stopRequested() const { return stop_.load(); }
  // The engine's transfers were cut: the program is closing, or the
  // language they were for is being removed. Engine's thread.
  bool transfersCut() const { return transferCut_.load(); }
  void setProgress(SyncProgress progress) { progress_ = std::move(progress); }

  const std::string& storagePath() const { return storagePath_; }
  const std::string& databasePath() const { return databasePath_; }
  // The engine's connection; open after a successful startup.
  Database* database() { return db_ ? &*db_ : nullptr; }

 private:
  struct Reference {
    const char* startLine;
    const char* path;
    const char* endLine;
  };
  // Refuses a file of `declared` bytes (-1: unknown) that would leave less
  // than the reserve free on the storage folder's disk.
  std::optional<DiskSpaceShortage> checkSpace(std::int64_t declared) const;
  // A GET of the content API, telling the watcher whether the server answered.
  ApiResponse requestApi(const std::string& path);
  void noteReachability(const ApiResponse& response);
  // Runs an operation's pages from its progress mark, telling the watcher,
  // from `neighbour` (empty: from the content server).
  RunResult runPages(const Row& operation, const std::string& neighbour = {});
  // A download's turn: from the neighbour while it offers the contents and
  // answers, from the content server otherwise, and back to the neighbour
  // when it answers again.
  RunResult runDownloadFromSources(const Row& operation);
  // Why the current run should go on from its other source, checked between
  // contents: its neighbour stopped answering, or (a run from the content
  // server) the neighbour that had stopped answers again.
  std::optional<std::string> reasonToChangeSource();
  // The server the current run takes its pages and files from.
  std::string runServerBase() const;
  std::string runApiBase() const;
  // The API's address at `server` ("http://host:port"), in the UI language.
  std::string apiBaseAt(const std::string& server) const;
  // A client of the API at `apiBase` with the probe's short limits.
  HttpClient probeClient(const std::string& apiBase) const;
  void runDownloadOperation(const Row& operation);
  void runUpdateOperation(const Row& operation);
  std::string runQuery(const Row& operation) const;
  std::int64_t readUpdateInterval();
  // The update that follows a finished run asks for what changed after
  // `since` ("yyyy-MM-dd HH:mm:ss"; empty: now).
  void insertSuccessor(const Row& operation, std::int64_t days, const std::string& since = {});
  void storeReferenceItems(const nlohmann::json& body, int kind);
  // A startup that reached no server left the lists empty: a pass asks
  // again, of the content server or the chosen neighbour.
  void refreshReferenceListsWhenEmpty();
  void refreshReference(int kind, int attempt);
  bool verifyFiles();
  // Folds what the search's texts lack (an older file, new folding rules),
  // with progress; a failure is logged and leaves the startup going.
  void prepareSearchIndex();
  bool isPaused(std::int64_t operationId);
  bool languageHeld(std::int64_t languageId);
  // Finishes a removal that a crash or a kill cut short, before any
  // operation runs; a failure is logged and tried again at the next start.
  void finishPendingRemovals();
  // Starts fetching a content's picture and attachments ahead of its turn,
  // those it does not hold already; a content that cannot be read is left
  // to its turn, which says why.
  void fetchFilesAhead(const nlohmann::json& content);
  FileDownloader::SpaceCheck spaceCheck() const;
  TransferPool::FileRequest pictureRequest(const std::string& url) const;
  TransferPool::FileRequest attachmentRequest(const nlohmann::json& attachment,
                                              const std::string& url) const;
  void downloadImageInBackground(std::string url, std::string target, std::int64_t contentId,
                                 std::int64_t languageId);
  // One request of requestDownloadAgain: true when every file came whole;
  // throws with the cause otherwise.
  bool downloadContentAgain(std::int64_t contentId);
  // The content object of `sourceId` as the API at `apiBase` lists it under
  // `query` (its language and audience), paged until found.
  enum class Lookup { found, absent, unanswered };
  Lookup findListedContent(const std::string& apiBase, const std::string& query,
                           const Value& sourceId, nlohmann::json& found, std::string& why);
  void imageRetryLoop();

  SynchronizerOptions options_;
  std::string databasePath_;
  std::string storagePath_;
  LogFile log_;
  std::optional<Database> db_;
  std::atomic<bool> stop_{false};
  // The stop flag of the engine's transfers: set with stop_, and while the
  // language they are for is held (see holdLanguage); cleared as the next
  // operation or request begins.
  std::atomic<bool> transferCut_{false};
  SyncProgress progress_;
  std::int64_t contentsStoredThisRun_ = 0;
  // Contents stored whose search texts are not written yet, and since when
  // the oldest waits: written and indexed every few thousand contents, or
  // after some seconds on a slow link, and at the end of each run.
  static constexpr std::size_t kSearchIndexBatch = 2000;
  static constexpr std::chrono::seconds kSearchIndexDelay{10};
  std::vector<std::int64_t> searchBatch_;
  std::chrono::steady_clock::time_point searchBatchSince_;
  // The batch's first content set the mark that makes a start read it again.
  bool searchHoldSet_ = false;
  void noteContentForSearch(std::int64_t contentId);
  void writeSearchTextsWhenDue();
  void writeSearchTexts();
  // The startup refused a database written by a newer program: the passes
  // leave it alone without a word (the startup said why).
  bool refusedDatabase_ = false;
  // -1 before the first request, then 0 (no answer) or 1 (answered).
  int serverReached_ = -1;
  // The probe's own connection, with limits of seconds rather than a minute.
  HttpClient probeClient_;
  // Why the pages of the current run failed, for the line after "Page: null".
  std::string pageFailure_;
  // The files of a run and the pages after its first, many at once over
  // connections kept alive; downloader_ names their temporary files.
  std::unique_ptr<FileDownloader> downloader_;
  std::unique_ptr<TransferPool> pool_;

  // The chosen neighbour, set from any thread.
  mutable std::mutex neighbourMutex_;
  std::string neighbour_;
  // What the current run knows of its neighbour (engine's thread).
  struct NeighbourRun {
    // The run's neighbour; empty for a run from the content server.
    std::string base;
    // The run's query, progress mark included.
    std::string query;
    // It left a request of the run unanswered.
    bool lost = false;
    // The run gives up on it: what it fetched ahead from its addresses is
    // of no use to the run from the content server that follows.
    bool leaving = false;
    // A file from it failed: whether it is still there is asked after the
    // content.
    bool fileFailed = false;
    // Up to when its copy is current, from its first page.
    std::string heldAsOf;
    // A run from the content server while the neighbour is away: when to
    // ask it again, the question in flight, and whether it answered.
    std::string away;
    std::chrono::steady_clock::time_point nextCheck;
    std::optional<TransferPool::ApiTicket> check;
    bool back = false;
  };
  NeighbourRun run_;
  // The neighbour stopped answering: later runs go to the content server
  // until this moment, when the neighbour is tried again.
  std::string neighbourAway_;
  std::chrono::steady_clock::time_point neighbourRetryAt_;

  // The languages held off (see holdLanguage) and the language of the
  // operation being run, -1 between operations.
  std::mutex holdMutex_;
  std::condition_variable holdChanged_;
  std::multiset<std::int64_t> heldLanguages_;
  std::int64_t activeLanguage_ = -1;
  // The language of the content whose files are being downloaded again, and
  // of the picture being tried again in the background; -1 when none.
  std::int64_t againLanguage_ = -1;
  std::int64_t imageLanguage_ = -1;
  // The background attempt's stop flag: set with stop_, and when its
  // language is held.
  std::atomic<bool> imageCut_{false};

  // Background image attempts: one small worker with its own connection.
  std::mutex imageMutex_;
  std::condition_variable imageWake_;
  struct ImageJob {
    std::string url;
    std::string server;  // redirects stay within it
    std::string target;
    std::int64_t contentId = 0;
    std::int64_t languageId = -1;
  };
  std::deque<ImageJob> imageJobs_;
  // The language of the job the worker holds between its attempts, and
  // whether a hold of that language dropped it.
  std::int64_t currentImageLanguage_ = -1;
  bool currentImageDropped_ = false;
  std::thread imageWorker_;

  // Contents whose files are to be fetched again, in the order asked.
  mutable std::mutex againMutex_;
  std::deque<std::int64_t> againRequests_;
};

}  // namespace vexalo
