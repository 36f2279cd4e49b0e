// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

namespace vexalo::testing {

// What the QML tests need from the store beyond the screens' own queries: a
// known set of languages, rows written as a test needs them, and reads of
// what the screens wrote. Everything goes through the screens' shared
// connection.
class TestDatabase : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Makes `workingDirectory` the current directory and puts a fresh copy of
  // the program's empty database in it, opened as the shared connection.
  static bool prepare(const QString& workingDirectory);

  // Empties the sync operations and the languages and stores the first
  // `languageCount` languages of the fixture (English, Arabic, French, Urdu,
  // Spanish), with the update interval "0".
  Q_INVOKABLE void reset(int languageCount);
  Q_INVOKABLE QVariantList rows(const QString& sql, const QVariantList& params = {});
  Q_INVOKABLE int execute(const QString& sql, const QVariantList& params = {});
  // Makes the shared connection one on a damaged copy of the program's
  // database: its first page (header and schema) is intact, every other
  // page is overwritten with garbage after the connection has opened it, as
  // a failing disk would leave it. True when a read through it now fails.
  Q_INVOKABLE bool openCorrupted();
  // Makes the shared connection the working directory's database again.
  Q_INVOKABLE bool reopen();
  // Folds the stored contents' texts into the search tables, as the engine
  // does for every content it writes (the fixtures write contents by hand).
  // False when the store could not be written.
  Q_INVOKABLE bool indexLibrary();
  // One sync operation of the language with abr `abr`; flags as in the table.
  Q_INVOKABLE qlonglong insertOperation(const QString& abr, const QString& type, int isRunning,
                                        int isPaused, int isCompleted);
};

}  // namespace vexalo::testing
