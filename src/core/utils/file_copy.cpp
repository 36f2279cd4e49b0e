// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/file_copy.h"

#include "utils/file_copy_platform.h"
#include "utils/stdio_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace vexalo {

namespace fs = std::filesystem;

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

CopyResult failure(CopyResult::Outcome outcome, std::string error) {
  return CopyResult{outcome, std::move(error)};
}

std::string systemError(const std::string& step, int error) {
  return step + ": " + std::strerror(error);
}

// A new file beside the destination, under a short name of its own: short,
// so any destination name the file system takes still has room, and hidden
// from the user's file browser while it fills.
std::pair<File, fs::path> createTemporaryBeside(const fs::path& destination) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const fs::path folder = destination.parent_path().empty() ? fs::path(".")
                                                            : destination.parent_path();
  for (int attempt = 0; attempt < 16; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, ".vexalo-%016llx.part",
                  static_cast<unsigned long long>(random()));
    fs::path candidate = folder / name;
    // Fails rather than reuse a file that is already there.
    File file(createNewFile(candidate), &std::fclose);
    if (file) return {std::move(file), candidate};
    if (errno != EEXIST) break;
  }
  return {File(nullptr, &std::fclose), fs::path()};
}

}  // namespace

CopyResult copyFileReplacing(const fs::path& source, const fs::path& destination,
                             const CopyProgress& progress) {
  std::error_code ec;
  if (!fs::is_regular_file(source, ec))
    return failure(CopyResult::Outcome::SourceMissing, "The file is not on this computer");
  const std::uint64_t total = fs::file_size(source, ec);
  if (ec) return failure(CopyResult::Outcome::SourceMissing, ec.message());

  File input(openFile(source, "rb"), &std::fclose);
  if (!input) return failure(CopyResult::Outcome::Failed, systemError("Cannot read", errno));

  auto [output, temporaryName] = createTemporaryBeside(destination);
  if (!output) return failure(CopyResult::Outcome::Failed, systemError("Cannot write", errno));
  // A plain variable: clang before 16 cannot capture a structured binding.
  const fs::path temporary = temporaryName;

  auto abandon = [&temporary](CopyResult result) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return result;
  };

  // Large blocks keep the copy at the disk's speed; the buffers of the C
  // library would only add a copy of every block.
  std::setvbuf(input.get(), nullptr, _IONBF, 0);
  std::setvbuf(output.get(), nullptr, _IONBF, 0);
  std::uint64_t copied = 0;
  if (progress && !progress(0, total)) {
    output.reset();
    return abandon(failure(CopyResult::Outcome::Cancelled, "Cancelled"));
  }
  // Blocks small enough for a stop to take effect quickly and for progress
  // to move, large enough to keep the copy at the disk's speed.
  constexpr std::uint64_t kBlock = 32 << 20;
  bool inKernel = true;
  std::vector<char> buffer;
  for (;;) {
    std::int64_t step = -1;
    if (inKernel) {
      step = platform::copyInKernel(input.get(), output.get(), kBlock);
      if (step == -2) {
        const int error = errno;
        output.reset();
        return abandon(failure(CopyResult::Outcome::Failed, systemError("Cannot copy", error)));
      }
      inKernel = step >= 0;
    }
    if (!inKernel) {
      if (buffer.empty()) buffer.resize(4 << 20);
      const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), input.get());
      if (read == 0 && std::ferror(input.get())) {
        const int error = errno;
        output.reset();
        return abandon(failure(CopyResult::Outcome::Failed, systemError("Cannot read", error)));
      }
      if (read > 0 && std::fwrite(buffer.data(), 1, read, output.get()) != read) {
        const int error = errno;
        output.reset();
        return abandon(failure(CopyResult::Outcome::Failed, systemError("Cannot write", error)));
      }
      step = static_cast<std::int64_t>(read);
    }
    if (step == 0) break;
    copied += static_cast<std::uint64_t>(step);
    if (progress && !progress(copied, total)) {
      output.reset();
      return abandon(failure(CopyResult::Outcome::Cancelled, "Cancelled"));
    }
  }
  // Closing flushes what the system still holds back: a full disk can show
  // only here.
  if (std::fclose(output.release()) != 0) {
    const int error = errno;
    return abandon(failure(CopyResult::Outcome::Failed, systemError("Cannot write", error)));
  }
  if (copied != total)
    return abandon(failure(CopyResult::Outcome::Failed,
                           "The file changed while it was being copied"));
  fs::rename(temporary, destination, ec);
  if (ec) return abandon(failure(CopyResult::Outcome::Failed, "Cannot replace: " + ec.message()));
  if (progress) progress(copied, total);
  return CopyResult{CopyResult::Outcome::Copied, {}};
}

}  // namespace vexalo
