// NSIndexPath as hostkit's tables make and read it: a row in a section.
#pragma once

#include <objc/runtime.h>

namespace hk::detail {

id newIndexPath(long row, long section);  // owned
// Its row and section; -1 for none or for any other object.
long rowOf(id indexPath);
long sectionOf(id indexPath);

void registerIndexPaths();

}  // namespace hk::detail
