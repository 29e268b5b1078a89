// UICollectionView, as far as hostkit needs one: a scroll view with a
// didMoveToWindow of its own (list_window_moves.cpp). Its items and layouts
// are not there: no scene shows a collection view's items yet.
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/scroll_views.h"
#include "uikit/table_views.h"

namespace hk::detail {
namespace {

Class collectionViewClass() {
    static Class cached = objc_getClass("UICollectionView");
    return cached;
}

void didMoveToWindow(id self, SEL selector) {
    listDidMoveToWindow(self, selector, collectionViewClass());
}

}  // namespace

void registerCollectionViews() {
    defineClass("UICollectionView", "UIScrollView", nullptr,
                {
                    {"didMoveToWindow", method<didMoveToWindow>(), "v@:"},
                });
}

}  // namespace hk::detail

namespace hk {

Ref newCollectionView(Rect frame, Size contentSize) {
    id view = send<id>(reinterpret_cast<id>(detail::collectionViewClass()), "alloc");
    Ref collectionView(send<id>(view, "initWithFrame:", frame));
    setContentSize(collectionView, contentSize);
    return collectionView;
}

}  // namespace hk
