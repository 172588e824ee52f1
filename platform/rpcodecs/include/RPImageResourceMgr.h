#pragma once

#include "RPObject.h"

class RPStorage;

// The resource storage a preset file is read through: a view of a reading
// keyed-section storage, which must outlive it.
class RPImageResourceStorage : public RPObject {
 public:
  explicit RPImageResourceStorage(RPStorage *storage) : storage_(storage) {}
  RPStorage *storage() const { return storage_; }

 private:
  RPStorage *storage_;
};

// The resource manager over one resource storage; presets read from it.
class RPImageResourceMgr : public RPObject {
 public:
  explicit RPImageResourceMgr(RPImageResourceStorage *storage) : storage_(storage) {}
  RPStorage *storage() const { return storage_ ? storage_->storage() : nullptr; }

 private:
  RPPtr<RPImageResourceStorage> storage_;
};
