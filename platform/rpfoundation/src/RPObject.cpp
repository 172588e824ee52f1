/*
 * Drops references; acquire-release ordering shows the deleting thread earlier owners' writes.
 */
#include "RPObject.h"

RPObject::~RPObject() = default;

void RPObject::release() const {
  if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
