// A web view: a scroll view showing a page that another process lays out and
// paints, whose commits the web view applies to its scroll view.
#pragma once

#include <objc/runtime.h>

#include "hostkit/hostkit.h"

namespace hk::detail {

// A web view over `scrollView` (not retained: the web view is its delegate,
// which a scroll view does not retain either) showing `pageView`, the page
// laid out at `pageSize` (CSS pixels) and scaled by `scale`; it is the scroll
// view's delegate, naming the page for zooming. The page is painted for what
// shows. Owned.
id newWebView(id scrollView, id pageView, Size pageSize, double scale);
// The page lays itself out anew at `pageSize`.
void layOutPage(id webView, Size pageSize);
// How much of what the scroll view shows now, in its points, the web process
// has not painted.
double unpaintedHeight(id webView);

}  // namespace hk::detail
