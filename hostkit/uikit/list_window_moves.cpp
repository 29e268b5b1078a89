// The didMoveToWindow of UITableView and UICollectionView. UIKit's runtime
// headers declare one of each class's own: iOS 14 (SparkDev97/
// iOS14-Runtime-Headers, PrivateFrameworks/UIKitCore.framework/
// UITableView.h and UICollectionView.h) and iOS 17 (MTACS/iOS-17-Runtime-Headers, the same
// files); UIScrollView declares none (iOS 17, UIScrollView.h: its own
// window methods are _willMoveToWindow: and _viewDidMoveFromScreen:toScreen:)
// and inherits UIView's, which "does nothing" by default (Apple's
// didMoveToWindow documentation). Whether
// theirs calls UIView's, through UIScrollView, no published source says:
// what runs there (a replacement of UIScrollView's, as well) is an option,
// the call to super the default, as overrides usually make it.
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/table_views.h"

namespace hk::detail {
namespace {

TableDidMoveToWindow rule = TableDidMoveToWindow::callsSuper;

}  // namespace

TableDidMoveToWindow tableDidMoveToWindowRule() { return rule; }

// What the class's superclass has for the selector now, looked up at each
// call: a replacement made there since is what super reaches.
void listDidMoveToWindow(id self, SEL selector, Class cls) {
    if (rule == TableDidMoveToWindow::skipsSuper) return;
    messageThrough<void>(class_getMethodImplementation(class_getSuperclass(cls), selector), self,
                         selector);
}

}  // namespace hk::detail

namespace hk {

void useTableDidMoveToWindow(TableDidMoveToWindow chosen) { detail::rule = chosen; }

}  // namespace hk
