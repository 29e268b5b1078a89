// A feed that grows in pages: the app's side of a table view (its data
// source and delegate) and of its network, on UIKit's table view
// (table_views.cpp) and the main queue (main_queue.cpp).
//
// The pattern is the common one for an endless list: the delegate's
// tableView:willDisplayCell:forRowAtIndexPath: sees a row near the end of the
// rows loaded and asks for the next page, unless a request is under way or
// the feed has ended; the reply is delivered on the main queue, as a
// URLSession completion handler on the main queue or a dispatch to it
// delivers one, the rows are appended and the table reloads. Its posts are
// self-sizing cells with the app's estimate, the common setup (Apple's
// estimatedRowHeight documentation).
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "hostkit/hostkit.h"

namespace hk {
namespace {

// A round of posts of the app's: short ones, ones with a picture, long ones.
constexpr double postHeights[] = {88, 164, 120, 236, 96, 140, 72, 200, 112, 180, 64, 152};
constexpr long round = static_cast<long>(std::size(postHeights));

}  // namespace

double FeedScene::postHeight(long row) { return postHeights[((row % round) + round) % round]; }

struct FeedScene::App {
    double replySeconds;
    long rows = pageSize;
    long pagesIn = 1;
    bool asking = false;
    std::vector<Page> pages;
    id table = nullptr;  // the scene's

    void willDisplay(long row, const std::weak_ptr<App>& self) {
        if (asking || pagesIn == pagesInAll || row < rows - nearEnd) return;
        asking = true;
        pages.push_back(Page{now(), -1});
        dispatchOnMainQueue(replySeconds, [self] {
            if (std::shared_ptr<App> app = self.lock()) app->arrive();
        });
    }

    void arrive() {
        asking = false;
        rows += pageSize;
        ++pagesIn;
        pages.back().arrivedAt = now();
        reloadData(table);
    }
};

FeedScene::FeedScene(double replySeconds)
    : controller(newViewController()), app_(std::make_shared<App>()) {
    app_->replySeconds = replySeconds;
    const std::weak_ptr<App> app = app_;
    table = newTableView(screenBounds(), estimatedPost,
                         TableRows{[app] {
                                       std::shared_ptr<App> a = app.lock();
                                       return a ? a->rows : 0L;
                                   },
                                   [app](long row) {
                                       if (std::shared_ptr<App> a = app.lock()) a->willDisplay(row, app);
                                   },
                                   postHeight, estimatedPost});
    app_->table = table;
    setView(controller, table);
    navigation = newNavigationController(controller);
    show(navigation);
}

FeedScene::~FeedScene() = default;

double FeedScene::rowTop(long row) const { return hk::rowRect(table, row).origin.y; }

long FeedScene::rowAt(double y) const {
    long first = 0, last = rowsLoaded();
    while (first < last) {  // the first row that ends below y
        const long middle = first + (last - first) / 2;
        const Rect r = hk::rowRect(table, middle);
        if (r.origin.y + r.size.height <= y) {
            first = middle + 1;
        } else {
            last = middle;
        }
    }
    return first;
}

long FeedScene::rowsLoaded() const { return app_->rows; }
bool FeedScene::allLoaded() const { return app_->pagesIn == pagesInAll; }
const std::vector<FeedScene::Page>& FeedScene::pages() const { return app_->pages; }

}  // namespace hk
