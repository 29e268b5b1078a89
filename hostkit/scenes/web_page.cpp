// A web page in an app's web view (webkit/web_view.cpp): the scroll view is
// the controller's view, under the navigation bar, and the web view its
// delegate, an object of its own.
//
// A page without a viewport of its own: W3C's CSS Device Adaptation, section
// "Viewport META element", gives the user agent style sheet "to match the
// Safari implementation": width 980px, min-zoom 0.25, max-zoom 5; and MDN
// ("Using the viewport meta tag to control layout on mobile browsers"): such
// pages are "rendered with a virtual viewport of 980px, and then ... shrunk
// down to fit" the screen's width.
#include "hostkit/hostkit.h"
#include "webkit/web_view.h"

namespace hk {

double WebPageScene::fittingScale() { return 390 / pageWidth; }

WebPageScene::WebPageScene(double pageHeight)
    : ListScene(Size{pageWidth, pageHeight}),
      page(newView({{0, 0}, {pageWidth, pageHeight}})) {
    addSubview(list, page);
    setZoomScaleLimits(list, 0.25, 5);
    webView = Ref(detail::newWebView(list, page, Size{pageWidth, pageHeight}, fittingScale()));
    turn();
}

double WebPageScene::rowHeight() const { return lineHeight * zoomScale(list); }

void WebPageScene::layOutPage(Size size) { detail::layOutPage(webView, size); }

double WebPageScene::unpainted() const { return detail::unpaintedHeight(webView); }

}  // namespace hk
