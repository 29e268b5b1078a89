// NSIndexPath, with the row and section UIKit reads from it: Apple's
// documentation of UIKit's additions to it has indexPathForRow:inSection:
// make one from a row and its section of a table view, which row and section
// read back. Only what a table's delegate and its selection need: a path of
// two indexes.
#include "foundation/index_paths.h"

#include "hostkit/hostkit.h"
#include "object_model.h"

namespace hk::detail {
namespace {

struct IndexPathState : State {
    long row = 0;
    long section = 0;
};

Class indexPathClass() {
    static Class cached = objc_getClass("NSIndexPath");
    return cached;
}

IndexPathState& pathIn(id self) { return stateOf<IndexPathState>(self); }

id indexPathForRow(id, SEL, long row, long section) {
    return hk::autorelease(newIndexPath(row, section));
}
long row(id self, SEL) { return pathIn(self).row; }
long section(id self, SEL) { return pathIn(self).section; }

}  // namespace

id newIndexPath(long row, long section) {
    id path = newInstance(indexPathClass());
    pathIn(path).row = row;
    pathIn(path).section = section;
    return path;
}

long rowOf(id indexPath) {
    return indexPath && isKind(indexPath, indexPathClass()) ? pathIn(indexPath).row : -1;
}

void registerIndexPaths() {
    defineClass("NSIndexPath", "NSObject", makeState<IndexPathState>,
                {
                    {"row", method<row>(), "q@:"},
                    {"section", method<section>(), "q@:"},
                },
                {{"indexPathForRow:inSection:", method<indexPathForRow>(), "@@:qq"}});
}

}  // namespace hk::detail
