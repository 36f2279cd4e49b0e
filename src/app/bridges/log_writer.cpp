// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridges/log_writer.h"

#include "utils/log.h"
#include "utils/paths.h"

namespace vexalo {

// Passes a view's lines on to a LogFile, whose path is looked up once, at construction.
LogWriter::LogWriter(QObject* parent)
    : QObject(parent), file_(std::make_unique<LogFile>(paths::logPath())) {}

// Needs LogFile complete, which the header only declares.
LogWriter::~LogWriter() = default;

bool LogWriter::write(const QString& message) { return file_->write(message.toStdString()); }

}  // namespace vexalo
