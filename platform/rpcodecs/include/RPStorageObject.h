#pragma once

class RPStorage;

// An object that writes itself into a keyed-section storage and reads itself
// back, at top level by index or as a sub-section by key.
class RPStorageObject {
 public:
  virtual ~RPStorageObject();
  virtual bool readFromStorage(RPStorage *storage, int index) = 0;
  virtual void writeToStorage(RPStorage *storage, int index) = 0;
  virtual void writeToStorage(RPStorage *storage, const char *key) = 0;
  virtual bool readFromStorage(RPStorage *storage, const char *key) = 0;
};
