// SPDX-License-Identifier: GPL-3.0-or-later
// A content's attachments and image, with the images that failed tried again in the background.
#include "database/synchronizer.h"

#include <filesystem>
#include <stdexcept>

#include "constants/config.h"
#include "database/db_helpers.h"
#include "database/sync_json.h"
#include "utils/file_names.h"
#include "utils/paths.h"

namespace vexalo {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace sync;

namespace {

constexpr int kLastAttachmentRetry = 2;

}  // namespace

FileDownloader::SpaceCheck Synchronizer::spaceCheck() const {
  return [this](std::int64_t declared) { return checkSpace(declared); };
}

TransferPool::FileRequest Synchronizer::pictureRequest(const std::string& url) const {
  // Pictures come from the run's server itself, and may be redirected
  // only within it.
  return {url, runServerBase(), -1, spaceCheck()};
}

TransferPool::FileRequest Synchronizer::attachmentRequest(const json& attachment,
                                                          const std::string& url) const {
  const json& size = field(attachment, "size");
  return {url, {}, size.is_number_integer() ? size.get<std::int64_t>() : -1, spaceCheck()};
}

void Synchronizer::fetchFilesAhead(const json& content) {
  try {
    const Rows existing = db_->query(
        "SELECT id FROM contents WHERE source_content_id == ? LIMIT 1",
        {optionalId(content, "source_id")});
    // A new content's folders are made at its turn: it has no files yet.
    const std::string id = existing.empty() ? "" : existing.front()["id"].toString();
    const auto heldAlready = [&](const char* folder, const std::string& name) {
      std::error_code ec;
      return !id.empty() &&
             fs::exists(paths::fromUtf8(storagePath_ + "/" + folder + "/" + id + "/" + name), ec);
    };
    const json& image = field(content, "image");
    if (image.is_string()) {
      const std::string reference = image.get<std::string>();
      const auto name = safeFileName(reference);
      if (name && !heldAlready("images", *name) &&
          reference.find(Config::mediaHostMarker()) == std::string::npos)
        pool_->fetchAhead(pictureRequest(runServerBase() + "/storage/" + reference));
    }
    const json& attachments = field(content, "attachments");
    if (!attachments.is_array()) return;
    for (const json& attachment : attachments) {
      const json& url = field(attachment, "url");
      if (!url.is_string()) continue;
      const std::string address = url.get<std::string>();
      if (address.find('?') != std::string::npos) continue;  // a link
      const auto name = safeFileName(address);
      if (name && !heldAlready("contents", *name))
        pool_->fetchAhead(attachmentRequest(attachment, address));
    }
  } catch (const std::exception&) {
    // Its turn meets the same fault and says so.
  }
}

std::optional<DiskSpaceShortage> Synchronizer::checkSpace(std::int64_t declared) const {
  const std::optional<DiskSpace> disk = options_.diskSpace ? options_.diskSpace(storagePath_)
                                                           : std::nullopt;
  // A disk whose space cannot be read is not refused on a guess.
  if (!disk) return std::nullopt;
  const std::uint64_t needed =
      (declared > 0 ? static_cast<std::uint64_t>(declared) : 0) + diskReserve(*disk);
  if (disk->free >= needed) return std::nullopt;
  return DiskSpaceShortage(needed, disk->free);
}

void Synchronizer::synchronizeAttachments(const json& content, std::int64_t contentId,
                                          int retryCount) {
  const json& attachments = field(content, "attachments");
  if (!attachments.is_array()) throw std::runtime_error("attachments is not a list");
  const std::string folder = storagePath_ + "/contents/" + std::to_string(contentId);

  for (const json& attachment : attachments) {
    // Cut by the program's stop or by a removal of the language: nothing to
    // try again.
    if (transfersCut()) return;
    try {
      const json& urlField = field(attachment, "url");
      if (!urlField.is_string()) throw std::runtime_error("url is not a text");
      const std::string url = urlField.get<std::string>();
      const auto insertRow = [&](const Value& file) {
        db_->execute(
            "INSERT OR REPLACE INTO content_attachments (content_order, size, extension, url,"
            " description, content_id, file, updated, created_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)",
            {fromJson(field(attachment, "order")), fromJson(field(attachment, "size")),
             fromJson(field(attachment, "extension")), url,
             fromJson(field(attachment, "description")), contentId, file,
             DBHelpers::getInstanceTime()});
      };
      if (url.find('?') != std::string::npos) {
        // A link: nothing to download, and one row per content and address
        // however often the content is stored again.
        db_->execute("DELETE FROM content_attachments WHERE content_id == ? AND url == ? AND file IS NULL",
                     {contentId, url});
        insertRow(Value());
        continue;
      }
      const auto name = safeFileName(url);
      if (!name) throw std::runtime_error("unsafe file name in " + url);
      const std::string target = folder + "/" + *name;
      const std::string stored = "/storage/contents/" + std::to_string(contentId) + "/" + *name;
      std::error_code ec;
      if (fs::exists(paths::fromUtf8(target), ec)) {
        logString("FILE ALREADY EXISTS Continuing...");
        // A run ended between the rename into place and this row leaves the
        // file without its row; the file is whole, so the row is written now.
        const Rows row = db_->query(
            "SELECT 1 FROM content_attachments WHERE content_id == ? AND file == ? LIMIT 1",
            {contentId, stored});
        if (row.empty()) insertRow(stored);
        // A folder written by an earlier build may hold a validator left
        // beside a file already in place (it was removed after the rename);
        // no attempt asks for this file again, so it goes here.
        downloader_->discardPartial(url);
        continue;
      }
      FileDownloader::Progress progress;
      if (progress_.fileProgress) {
        progress = [this, &name](std::int64_t received, std::int64_t total) {
          progress_.fileProgress(*name, received, total);
        };
      }
      const auto result = pool_->place(attachmentRequest(attachment, url), target, progress);
      if (!result.ok) keepNoPartialFromNeighbour(url);
      // Not retried: the run stops here, with nothing marked done.
      if (result.noSpace) throw *result.noSpace;
      if (!result.ok) throw std::runtime_error(result.error);
      insertRow(stored);
      logString("Downloaded file path = " + target);
    } catch (const DiskSpaceShortage&) {
      throw;
    } catch (const std::exception& e) {
      if (transfersCut()) return;
      if (!run_.base.empty()) run_.fileFailed = true;
      if (retryCount > kLastAttachmentRetry) {
        logFailure("Attachment downloading failed!", e.what());
        continue;
      }
      logString(std::string("Downloading error = ") + e.what() + ", retrying...");
      ++retryCount;
      // The new run starts again from the first attachment; the depth is
      // bounded by the retry count.
      synchronizeAttachments(content, contentId, retryCount);
    }
  }
}

void Synchronizer::keepNoPartialFromNeighbour(const std::string& url) {
  // A cut transfer keeps its bytes for a resume from the same address. From
  // a neighbour that went away the file comes from the content server, under
  // another address, and nothing would ask for these bytes again; from one
  // still there, fetching a file again on the local network costs little.
  if (!run_.base.empty()) downloader_->discardPartial(url);
}

std::optional<std::string> Synchronizer::handleContentImage(const json& content,
                                                            std::int64_t contentId) {
  try {
    const json& image = field(content, "image");
    if (!image.is_string()) return std::nullopt;
    const std::string reference = image.get<std::string>();
    const auto name = safeFileName(reference);
    if (!name) return std::nullopt;
    const std::string stored = "/storage/images/" + std::to_string(contentId) + "/" + *name;
    const std::string target = storagePath_ + "/images/" + std::to_string(contentId) + "/" + *name;
    const std::string url = runServerBase() + "/storage/" + reference;
    std::error_code ec;
    if (fs::exists(paths::fromUtf8(target), ec)) {
      // As for the attachments: what a cut download left beside it goes.
      downloader_->discardPartial(url);
      return stored;
    }
    if (reference.find(Config::mediaHostMarker()) != std::string::npos) return std::nullopt;
    const FileDownloader::Result result = pool_->place(pictureRequest(url), target);
    if (result.ok) return stored;
    keepNoPartialFromNeighbour(url);
    if (result.noSpace) throw *result.noSpace;
    // Cut by the stop or by a removal of its language: not tried again.
    if (transfersCut()) return std::nullopt;
    if (!run_.base.empty()) run_.fileFailed = true;
    logFailure("Image downloading failed, trying again in the background", result.error);
    // The attempts are kept off the folders of a language being removed.
    const Value languageId =
        firstId(*db_, "SELECT id FROM languages WHERE abr == ? AND locale == 'ar' LIMIT 1",
                {fromJson(field(content, "language_abr"))}, "language");
    downloadImageInBackground(url, target, contentId, languageId.asInt());
  } catch (const DiskSpaceShortage&) {
    throw;
  } catch (const std::exception& e) {
    // The content is stored without its image.
    logFailure("Image handling failed", e.what());
  }
  return std::nullopt;
}

void Synchronizer::downloadImageInBackground(std::string url, std::string target,
                                             std::int64_t contentId, std::int64_t languageId) {
  std::lock_guard lock(imageMutex_);
  imageJobs_.push_back({std::move(url), runServerBase(), std::move(target), contentId, languageId});
  imageWake_.notify_all();
}

void Synchronizer::imageRetryLoop() {
  // Its own temporary names, so that it never writes into a download that the
  // engine runs on the same file.
  FileDownloader downloader(paths::partialDownloadsPath(options_.workingDirectory), options_.http,
                            FileDownloader::kSecondTemporarySuffix);
  downloader.setStopFlag(&imageCut_);
  std::unique_lock lock(imageMutex_);
  while (!stop_) {
    imageWake_.wait(lock, [this] { return stop_ || !imageJobs_.empty(); });
    if (stop_) break;
    auto [url, server, target, contentId, languageId] = imageJobs_.front();
    imageJobs_.pop_front();
    currentImageLanguage_ = languageId;
    currentImageDropped_ = false;
    for (int attempt = 0; attempt < options_.imageRetryAttempts && !stop_; ++attempt) {
      // Pause first: the attempt that just failed was the engine's own. A
      // removal of its language ends the job here.
      if (imageWake_.wait_for(lock, options_.imageRetryPause,
                              [this] { return stop_.load() || currentImageDropped_; }))
        break;
      lock.unlock();
      // Marked as working on its language before anything is written, so that
      // a removal either finds it held off or waits for it (and cuts it).
      bool held = false;
      {
        std::lock_guard hold(holdMutex_);
        held = heldLanguages_.count(languageId) > 0;
        if (!held) {
          imageLanguage_ = languageId;
          imageCut_ = stop_.load();
        }
      }
      bool done = false;
      if (!held) {
        std::error_code ec;
        done = fs::exists(paths::fromUtf8(target), ec);
        if (!done) {
          const FileDownloader::Result result = downloader.download(url, target, {}, {}, server);
          done = result.ok;
          if (!done && !imageCut_) logFailure("Image retry failed", result.error);
          // Outside the lock, as every report is: the watcher may take its time.
          if (done && progress_.contentFinished) progress_.contentFinished(contentId);
        }
        std::lock_guard hold(holdMutex_);
        imageLanguage_ = -1;
        holdChanged_.notify_all();
      }
      lock.lock();
      if (done || held) break;
    }
    currentImageLanguage_ = -1;
  }
}

}  // namespace vexalo
