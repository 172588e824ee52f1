#pragma once

#include "RPObject.h"

#include <string>
#include <vector>

class KeyedArchiver;
class KeyedUnarchiver;

// A reference-counted object that a keyed archive can hold. The archive names
// it by archiveClassName(); decoding makes a bare object of the registered class
// (its default constructor, none of the ordinary initialiser's defaults) and
// hands it the coder, so values that are not archived come back as zero, false
// or none.
class KeyedArchivable : public RPObject {
 public:
  ~KeyedArchivable() override;

  // The class name written to and looked up from an archive.
  virtual const char *archiveClassName() const = 0;
  // The class followed by its ancestors, as the archive's class entry lists
  // them; by default the class itself and "NSObject".
  virtual std::vector<std::string> archiveClassHierarchy() const;

  virtual void encodeWithCoder(KeyedArchiver &coder) const = 0;
  // Called once, on a bare object, while it is being decoded.
  virtual void initWithCoder(KeyedUnarchiver &coder) = 0;
};
