// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <memory>

namespace vexalo {

class LogFile;

// A view's own append handle on the log file ("log.txt" in the working
// directory), opened when the view creates it and closed with the view:
//   LogWriter { id: log }  ...  log.write("MYAPP STARTED")
class LogWriter : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit LogWriter(QObject* parent = nullptr);
  ~LogWriter() override;

  // Appends "<timestamp> - <message>"; false when the line could not be
  // written, which callers are free to ignore.
  Q_INVOKABLE bool write(const QString& message);

 private:
  std::unique_ptr<LogFile> file_;
};

}  // namespace vexalo
