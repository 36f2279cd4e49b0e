// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/disk_file.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

#include "utils/paths.h"
#include "utils/stdio_file.h"

namespace vexalo::server {

namespace fs = std::filesystem;

// Opens a file on disk as a StorageFile whose read function keeps the handle alive. The lambda
// captures a shared Reader, so copies of the StorageFile use one handle, closed when the last of
// them is gone. A file whose size cannot be read or that cannot be opened yields none.
std::optional<StorageFile> openDiskFile(const std::string& path) {
  const fs::path onDisk = paths::fromUtf8(path);
  std::error_code ec;
  const auto size = fs::file_size(onDisk, ec);
  if (ec) return std::nullopt;
  const auto changed = fs::last_write_time(onDisk, ec).time_since_epoch().count();
  // The bytes change only with the size or the time of change.
  const std::string identity = path + "\n" + std::to_string(changed);
  struct Reader {
    std::mutex mutex;
    std::FILE* file = nullptr;
    ~Reader() {
      if (file) std::fclose(file);
    }
  };
  auto reader = std::make_shared<Reader>();
  reader->file = openFile(onDisk, "rb");
  if (!reader->file) return std::nullopt;
  StorageFile file;
  file.size = size;
  file.contentType = contentTypeForPath(path);
  file.etag = makeEtag(fingerprintBytes(identity.data(), identity.size()), size);
  file.read = [reader](std::uint64_t offset, char* out, std::size_t length) -> std::size_t {
    // Seek and read must be one step: the handle has a single position, which another thread could
    // move in between.
    std::lock_guard lock(reader->mutex);
    if (!seekFile(reader->file, offset)) return 0;
    return std::fread(out, 1, length, reader->file);
  };
  return file;
}

}  // namespace vexalo::server
