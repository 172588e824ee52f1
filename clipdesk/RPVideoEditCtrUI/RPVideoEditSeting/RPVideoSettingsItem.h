#pragma once

#include "KeyedArchivable.h"
#include "RPObject.h"
#include "RPVideoSettingType.h"
#include "dw_export.h"

#include <QObject>

#include <mutex>
#include <vector>

class KeyedArchiver;
class KeyedUnarchiver;
class RPFilterParameter;  // the codec layer's filter parameter

namespace clipdesk {

// Told of every change of a settings item. Answers YES when the graph the
// change concerns was rebuilt and configured, or had nothing to configure.
class DW_EXPORT RPVideoSettingsItemDelegate {
 public:
  virtual ~RPVideoSettingsItemDelegate();
  virtual bool videoNeedUpdateGraph(bool video, RPVideoSettingType type) = 0;
};

// Base of the filter settings items. An item holds one kind of edit and turns
// it into filter parameters; it never touches a graph. A setter that changes
// a value that reaches a filter stores it and then reports the item's change
// code to the delegate, which rebuilds the graph concerned.
//
// Construction: the default constructor makes the bare object that decoding
// starts from; an item whose ordinary initialiser sets defaults provides them
// in a separate factory (and in newPlainItem()).
class DW_EXPORT RPVideoSettingsItem : public QObject, public KeyedArchivable {
  Q_OBJECT

 public:
  RPVideoSettingsItem();
  ~RPVideoSettingsItem() override;

  // Not owned: the edit context that holds the item, or the menu page that
  // holds its own volume item.
  RPVideoSettingsItemDelegate *delegate() const { return delegate_; }
  void setDelegate(RPVideoSettingsItemDelegate *delegate) { delegate_ = delegate; }

  // The item's filter parameters in chaining order, neutral ones left out. The
  // item owns them; a graph only borrows them while it is filled, under that
  // graph's lock. The base has none.
  virtual std::vector<RPFilterParameter *> filterArr();

  // The graph whose fill takes this item's filters.
  virtual RPVideoGraphKind graphKind() const { return RPVideoGraphKind::Main; }

  // Apply-to-all: a new item of the same class made with its ordinary
  // initialiser, and the copy of another item's settings into this one
  // through its setters (which report their codes once a delegate is set).
  virtual RPPtr<RPVideoSettingsItem> newPlainItem() const;
  virtual void copySettingsFrom(const RPVideoSettingsItem &source);

  const char *archiveClassName() const override { return "RPVideoSettingsItem"; }
  std::vector<std::string> archiveClassHierarchy() const override;
  void encodeWithCoder(KeyedArchiver &coder) const override;
  void initWithCoder(KeyedUnarchiver &coder) override;

 protected:
  // Sends the change to the delegate; NO without a delegate.
  bool reportChange(bool video, RPVideoSettingType type);

  // Guards fields that filterArr() reads on a player thread while setters run
  // on the main thread.
  std::mutex &valueLock() const { return valueLock_; }

 private:
  RPVideoSettingsItemDelegate *delegate_ = nullptr;
  mutable std::mutex valueLock_;
};

}  // namespace clipdesk
