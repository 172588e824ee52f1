#pragma once

#include <QObject>
#include <QString>

namespace dwcommon {

// Notifications by name that reach every deliverable of the process. Each
// deliverable has its own center (defaultCenter() lives in its copy of this
// library); a post is delivered through the application object, so the centers
// of all deliverables send their signals, synchronously, on the posting thread
// (the main thread). Without an application object only this copy hears it.
class ZTNotificationCenter : public QObject {
  Q_OBJECT

 public:
  ZTNotificationCenter();
  ~ZTNotificationCenter() override;

  // This deliverable's center.
  static ZTNotificationCenter *defaultCenter();

  // Posts a notification, with no object, to every center of the process.
  static void post(const QString &name);
  static void postLanguageDidChange();

 signals:
  void posted(const QString &name);
  // "ZTLanguageDidChangeNotification": the interface language changed.
  void languageDidChange();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void attach();
  void deliver(const QString &name);
  bool filtering_ = false;
};

}  // namespace dwcommon
