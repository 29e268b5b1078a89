// A web view's scroll view and the web process behind it, from WebKit's
// public source (WebKit/WebKit, Source/WebKit/UIProcess/API/ios/
// WKWebViewIOS.mm and Source/WebKit/UIProcess/ios/WKScrollView.mm) and its
// runtime headers (nst/iOS-Runtime-Headers, WKWebView.h: the web view holds
// its scroll view and the page's content view, conforms to
// UIScrollViewDelegate and implements viewForZoomingInScrollView:).
//
// The page lives in the web process: it lays the page out and paints it, and
// sends the result to the app's process as a commit of its layer tree. On each
// commit the web view runs _updateScrollViewForTransaction:, which
// - sets the scroll view's content size to the content view's frame
//   (_setContentSizePreservingContentOffsetDuringRubberband:, which keeps the
//   offset unless the view is rubber-banding past its top, never the case
//   here);
// - when the page's scale factor differs from the scroll view's zoomScale and
//   the scale was not set by the app's process ("!scaleWasSetByUIProcess"),
//   nor is the view zooming, sets the zoomScale to the page's and rewrites the
//   offset: "When web-process-originated scale changes occur, pin the scroll
//   position to the top edge of the content, instead of the center (which
//   UIScrollView does by default)": x and y each the minimum offset plus their
//   distance from it times the ratio of the scales, then bounded to the range
//   where the content can rest (changeContentOffsetBoundedInValidRange).
// What the web process paints is the visible content rect the web view last
// sent it (_updateVisibleContentRects, scheduled as the view scrolls). Under
// programmatic scrolling it paints late: published observation
// (pichillilorenzo/flutter_inappwebview pull request 86: the web view "scrolls
// in blank white space which doesn't get painted" until WebKit has rendered
// that part; uakihir0/UIPiPView issue 19: setting the content offset "in code"
// shows blank content). WebKit keeps more of the page painted around what
// shows than that, by an amount it does not publish: hostkit paints only what
// showed, so that what it leaves blank is the most a phone could.
//
// When: the web view sends what shows at the end of a turn in which it
// changed; the web process renders at the display's next frame (its rendering
// updates follow the display's refresh) and its commit is applied then, in a
// turn of its own. How long the trip between the processes takes WebKit does
// not say: hostkit's choice is no longer than that frame.
//
// The page: a page without a viewport of its own is laid out 980 CSS pixels
// wide and shown at the scale that fits that width on the screen (see
// scenes/web_page.cpp); laid out anew wider or narrower, it asks for the
// scale that fits its new width, unless the person has zoomed it.
#include "webkit/web_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/run_loop.h"
#include "hostkit/hostkit.h"
#include "object_model.h"
#include "uikit/display.h"
#include "uikit/frame_rates.h"
#include "uikit/hit_testing.h"
#include "uikit/offsets.h"
#include "uikit/scroll_views.h"
#include "uikit/views.h"

namespace hk::detail {
namespace {

struct WebViewState;
std::vector<WebViewState*> webViews;  // alive, in the order they were made

// A stretch of the page, in its own points, from `top` to `bottom`.
struct Span {
    double top = 0, bottom = 0;
};

struct WebViewState : State {
    id scrollView = nullptr;  // not retained: it holds this view as its delegate, weakly
    id page = nullptr;        // retained: the content view
    // The web process's side.
    Size pageSize{};
    double pageScale = 1;
    Span heard;                 // what the web view last sent it that shows
    double heardScale = 1;
    Span painted;
    WorkId update = 0;          // its rendering update on its way
    WebViewState() { webViews.push_back(this); }
    ~WebViewState() override {
        std::erase(webViews, this);
        if (update) cancelWork(update);
        releaseObject(page);
    }
};

WebViewState& webIn(id self) { return stateOf<WebViewState>(self); }

double zoomOf(id scrollView) { return message<double>(scrollView, sel<"zoomScale">()); }

// What the scroll view shows now, in the page's points.
Span showing(const WebViewState& web) {
    const Rect bounds = boundsOf(web.scrollView);
    const double zoom = zoomOf(web.scrollView);
    return {bounds.origin.y / zoom, (bounds.origin.y + bounds.size.height) / zoom};
}

void applyCommit(id self);

// The web process renders at the display's next frame; its commit is applied
// then.
void scheduleUpdate(WebViewState& web) {
    if (web.update) return;
    const std::int64_t delay = frameAfterNow(timerFramesPerSecond()) - nowNanoseconds();
    id self = web.self;
    web.update = scheduleWork(delay, [self] { applyCommit(self); });
}

// _updateScrollViewForTransaction:, with what the web process painted.
void applyCommit(id self) {
    WebViewState& web = webIn(self);
    web.update = 0;
    id scrollView = web.scrollView;
    if (!scrollView) return;
    Ref keep(retainObject(self));
    viewIn(web.page).frame.size = web.pageSize;  // the content view, before its zoom
    message<void>(scrollView, sel<"setContentSize:">(), frameOf(web.page).size);
    const double zoom = zoomOf(scrollView);
    if (web.pageScale != zoom) {
        const Insets insets = adjustedInsets(scrollView);
        const Point minimum{-insets.left, -insets.top};
        const Point offset = offsetOf(scrollView);
        const double ratio = web.pageScale / zoom;
        const Point pinned{minimum.x + (offset.x - minimum.x) * ratio,
                           minimum.y + (offset.y - minimum.y) * ratio};
        message<void>(scrollView, sel<"setZoomScale:">(), web.pageScale);
        message<void>(scrollView, sel<"setContentOffset:">(),
                      Point{pinnedBetween(pinned.x, horizontalEdges(scrollView)),
                            pinnedBetween(pinned.y, verticalEdges(scrollView))});
    }
    web.painted = web.heard;
}

// _updateVisibleContentRects: at the end of a turn in which what shows
// changed, the web view tells the web process, with the scale it shows at.
void sendVisibleRects() {
    for (WebViewState* web : webViews) {
        if (!web->scrollView || !windowOfView(web->scrollView)) continue;
        const Span now = showing(*web);
        const double zoom = zoomOf(web->scrollView);
        if (now.top == web->heard.top && now.bottom == web->heard.bottom && zoom == web->heardScale) {
            continue;
        }
        // A scale the person set is the page's from then on: set by the app's
        // process, a commit never takes it back.
        if (zoom != web->heardScale) web->pageScale = zoom;
        web->heard = now;
        web->heardScale = zoom;
        scheduleUpdate(*web);
    }
}

id viewForZooming(id self, SEL, id) { return webIn(self).page; }

Class webViewClass() {
    static Class cls = [] {
        Class c = defineClass("WebViewScrollDelegate", "NSObject", makeState<WebViewState>,
                              {{"viewForZoomingInScrollView:", method<viewForZooming>(), "@@:@"}});
        observeTurnEnds(sendVisibleRects);
        return c;
    }();
    return cls;
}

}  // namespace

id newWebView(id scrollView, id pageView, Size pageSize, double scale) {
    id webView = newInstance(webViewClass());
    WebViewState& web = webIn(webView);
    web.scrollView = scrollView;
    assign(web.page, pageView);
    web.pageSize = pageSize;
    web.pageScale = scale;
    web.heardScale = scale;
    setScrollViewDelegate(scrollView, webView);
    setZoomScale(scrollView, scale);
    web.heard = web.painted = showing(web);  // loaded and painted before anyone looks
    return webView;
}

void layOutPage(id webView, Size pageSize) {
    WebViewState& web = webIn(webView);
    const double width = viewIn(web.scrollView).frame.size.width;
    const bool fitting = web.pageScale == width / web.pageSize.width;
    web.pageSize = pageSize;
    if (fitting && pageSize.width > 0) web.pageScale = width / pageSize.width;
    scheduleUpdate(web);
}

double unpaintedHeight(id webView) {
    const WebViewState& web = webIn(webView);
    const Span now = showing(web);
    const double top = std::max(now.top, web.painted.top);
    const double bottom = std::min(now.bottom, web.painted.bottom);
    const double covered = bottom > top ? bottom - top : 0;
    return (now.bottom - now.top - covered) * zoomOf(web.scrollView);
}

}  // namespace hk::detail
