// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace vexalo::testing {

// Stands in for the desktop's file manager on the test's own session bus
// (the tests run in a private one): it answers the freedesktop FileManager1
// interface from a connection of its own, so the program's call crosses the
// bus as it would to a real one, and records what it was asked to show. It
// also records what the program has the desktop open instead, through Qt's
// hook for opening file addresses.
class TestFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
  // Whether it answers on the session bus now; false without a bus.
  Q_PROPERTY(bool answering READ answering NOTIFY changed)
  // The URIs of every ShowItems call, in order.
  Q_PROPERTY(QStringList shownItems READ shownItems NOTIFY changed)
  // The addresses the program had the desktop open, in order.
  Q_PROPERTY(QStringList openedUrls READ openedUrls NOTIFY changed)

 public:
  explicit TestFileManager(QObject* parent = nullptr);
  ~TestFileManager() override;

  bool answering() const { return answering_; }
  const QStringList& shownItems() const { return shownItems_; }
  const QStringList& openedUrls() const { return openedUrls_; }

  // Takes the file manager's name on the bus, or gives it up, as a desktop
  // with or without one. False when the bus refuses.
  Q_INVOKABLE bool setAnswering(bool answering);
  Q_INVOKABLE void clear();
  // The local path a file URI stands for ("" for anything else).
  Q_INVOKABLE QString localPath(const QString& uri) const;

 public slots:
  // The interface as the desktop's file managers offer it.
  Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString& startupId);
  Q_SCRIPTABLE void ShowFolders(const QStringList& uris, const QString& startupId);
  Q_SCRIPTABLE void ShowItemProperties(const QStringList& uris, const QString& startupId);

 signals:
  void changed();

 private slots:
  void openUrl(const QUrl& url);

 private:
  QDBusConnection bus_;
  bool answering_ = false;
  QStringList shownItems_;
  QStringList openedUrls_;
};

}  // namespace vexalo::testing
