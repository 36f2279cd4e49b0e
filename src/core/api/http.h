// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The core's HTTP over libcurl, for its callers in one include: the limits
// (http_options.h), addresses and origins (http_address.h), API requests
// answered into memory (http_client.h) and files downloaded to disk with
// resume (file_downloader.h). TransferPool runs both kinds side by side.

#include "api/file_downloader.h"
#include "api/http_address.h"
#include "api/http_client.h"
#include "api/http_options.h"
