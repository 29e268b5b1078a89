// NSIndexPath as hostkit's tables make and read it: a row in a section.
#pragma once

#include <objc/runtime.h>

namespace hk::detail {

id newIndexPath(long row, long section);  // owned
// Its row; -1 for none or for any other object.
long rowOf(id indexPath);

void registerIndexPaths();

}  // namespace hk::detail
