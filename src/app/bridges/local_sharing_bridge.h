// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace vexalo {

class LibraryDiscovery;
class LibraryShare;

// The library on the local network, both ways: this computer's library
// shared with the others (the switch in Settings, remembered), and the
// libraries the others share, found by their announcements or typed, one
// of which the engine may take its downloads from.
class LocalSharingBridge : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(LocalSharing)
  QML_SINGLETON
  Q_PROPERTY(bool sharing READ sharing NOTIFY sharingChanged)
  // Why sharing could not start (the port is taken, ...); empty otherwise.
  Q_PROPERTY(QString sharingError READ sharingError NOTIFY sharingChanged)
  // Where the others reach this library: "http://192.168.1.5:8471".
  Q_PROPERTY(QString address READ address NOTIFY sharingChanged)
  // The others' libraries: maps of name, address, version, languages (a list
  // of abbreviations), by name.
  Q_PROPERTY(QVariantList libraries READ libraries NOTIFY librariesChanged)
  // Why libraries cannot be found here (no Avahi daemon); empty otherwise.
  Q_PROPERTY(QString discoveryProblem READ discoveryProblem NOTIFY librariesChanged)
  // The library downloads are taken from, empty for none.
  Q_PROPERTY(QString neighbour READ neighbour NOTIFY neighbourChanged)

 public:
  static constexpr const char* kShareKey = "sharing/shareLibrary";
  static constexpr const char* kNeighbourKey = "sharing/neighbour";

  explicit LocalSharingBridge(QObject* parent);
  ~LocalSharingBridge() override;
  static LocalSharingBridge& instance();
  static LocalSharingBridge* create(QQmlEngine*, QJSEngine*);

  // Gives the engine the library it took from last time; before the
  // engine's startup, which may need it for the reference lists.
  void restoreNeighbour();
  // Shares again when it was sharing, and starts looking for the others'
  // libraries. Once, after the library is open.
  void restore();

  // Turns sharing on or off, and remembers the choice.
  Q_INVOKABLE void setSharing(bool on);
  // Takes downloads from the library at `address` ("host:port" or
  // "http://host:port"; a host without a port gets the usual one); an empty
  // text takes them from the content server again. False, with nothing
  // changed, when the text is no such address.
  Q_INVOKABLE bool useLibrary(const QString& address);
  // The address as useLibrary would take it, empty when it is none.
  Q_INVOKABLE static QString normalizedAddress(const QString& typed);
  // Why `typed` is no library address: "space", "scheme", "path", "port" or
  // "other"; empty when it is one.
  Q_INVOKABLE static QString addressProblem(const QString& typed);
  // Asks the library at `address` what it is, away from the window's
  // thread; libraryChecked tells the answer.
  Q_INVOKABLE void checkLibrary(const QString& address);

  bool sharing() const;
  const QString& sharingError() const { return sharingError_; }
  const QString& address() const { return address_; }
  const QVariantList& libraries() const { return libraries_; }
  const QString& discoveryProblem() const { return discoveryProblem_; }
  const QString& neighbour() const { return neighbour_; }

 signals:
  void sharingChanged();
  void librariesChanged();
  void neighbourChanged();
  // `outcome` is "found", "noAnswer" or "notALibrary"; a library found
  // may give its `name` and `languages` (abbreviations).
  void libraryChecked(const QString& address, const QString& outcome, const QString& name,
                      const QStringList& languages);

 private:
  void startDiscovery();
  void announce();
  void refreshLibraries();

  std::unique_ptr<LibraryShare> share_;
  std::unique_ptr<LibraryDiscovery> discovery_;
  QString sharingError_;
  QString address_;
  QVariantList libraries_;
  QString discoveryProblem_;
  QString neighbour_;
};

}  // namespace vexalo
