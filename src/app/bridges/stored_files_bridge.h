// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace vexalo {

// How the screens reach the files the engine stored: a stored path
// ("/storage/contents/12/book.pdf") becomes a local file, or nothing when the
// file is missing or would lie outside the storage folder of the working
// directory. The checks are two file-system lookups, cheap enough for the UI
// thread.
class StoredFilesBridge : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(StoredFiles)
  QML_SINGLETON

 public:
  explicit StoredFilesBridge(QObject* parent = nullptr);

  // An attachment's file as a local path, or "" when there is none.
  Q_INVOKABLE QString attachmentPath(const QString& storedPath) const;
  // The same as a file URL, or an empty URL.
  Q_INVOKABLE QUrl attachmentUrl(const QString& storedPath) const;
  // What an image view shows for `path`: "assets/..." is one of the
  // program's own pictures (qrc:/assets/...); anything else is a stored image
  // (two lookups). Empty when there is nothing to show.
  Q_INVOKABLE QUrl imageSource(const QString& path) const;
  // The name a saved copy is offered under.
  Q_INVOKABLE QString fileName(const QString& storedPath) const;
  // An image view's picture at `path` is there but could not be shown:
  // log.txt gets "Picture could not be shown: <path>: <why>", once per path
  // for the program's run, however many cards show that picture or are made
  // again as a listing scrolls.
  Q_INVOKABLE void reportUnshownPicture(const QString& path) const;
};

}  // namespace vexalo
