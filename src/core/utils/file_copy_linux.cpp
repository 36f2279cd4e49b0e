// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <cerrno>

#include "utils/file_copy_platform.h"

namespace vexalo::platform {

std::int64_t copyInKernel(std::FILE* from, std::FILE* to, std::uint64_t count) {
  const ssize_t copied = ::copy_file_range(fileno(from), nullptr, fileno(to), nullptr, count, 0);
  if (copied >= 0) return copied;
  // Older kernels, file systems and special files that cannot take part.
  if (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP ||
      errno == EBADF)
    return -1;
  return -2;
}

}  // namespace vexalo::platform
