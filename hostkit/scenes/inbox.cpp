// A mail inbox: the app's side of a table view whose rows open a message, on
// UIKit's table view (table_views.cpp, its selection in table_selection.cpp)
// and navigation controller (controllers.cpp).
//
// The pattern is the common one for a list of items that each open a screen
// (Apple's tableView:didSelectRowAtIndexPath: documentation: "Tells the
// delegate a row is selected", where an app responds to the selection): the
// table's delegate hears the selection and pushes the item's controller on
// the navigation controller. Coming back, UITableViewController clears the
// selection (Apple's clearsSelectionOnViewWillAppear: it "clears the table's
// current selection when it receives a viewWillAppear(_:) message"); this app
// does the same as it pops the message. How many messages, how tall a row
// and a message are is the app's: the figures in the header are this scene's.
#include <memory>
#include <optional>
#include <vector>

#include "foundation/index_paths.h"
#include "hostkit/hostkit.h"
#include "object_model.h"

namespace hk {

struct InboxScene::App {
    id navigation = nullptr;  // the scene's
    id table = nullptr;
    Ref messageController, messageView;
    std::optional<long> open;
    std::vector<long> opened;

    void didSelect(long row) {
        messageController = newViewController();
        messageView = newScrollView(screenBounds(), Size{390, messageHeight});
        setView(messageController, messageView);
        open = row;
        opened.push_back(row);
        pushViewController(navigation, messageController);
    }

    void back() {
        if (!open) return;
        popViewController(navigation);
        open.reset();
        messageController = Ref();
        messageView = Ref();
        if (id selected = send<id>(table, "indexPathForSelectedRow")) {
            send<void>(table, "deselectRowAtIndexPath:animated:", selected, BOOL{1});
        }
    }
};

namespace {

using detail::State;

struct InboxDelegateState : State {
    std::weak_ptr<InboxScene::App> app;
};

void didSelectRow(id self, SEL, id, id indexPath) {
    if (auto app = detail::stateOf<InboxDelegateState>(self).app.lock()) {
        app->didSelect(detail::rowOf(indexPath));
    }
}

Class delegateClass() {
    static Class cls = detail::defineClass(
        "InboxTableDelegate", "NSObject", detail::makeState<InboxDelegateState>,
        {{"tableView:didSelectRowAtIndexPath:", detail::method<didSelectRow>(), "v@:@@"}});
    return cls;
}

}  // namespace

InboxScene::InboxScene() : controller(newViewController()), app_(std::make_shared<App>()) {
    table = newTableView(screenBounds(), rowSize, TableRows{[] { return messages; }, {}, {}});
    delegate_ = Ref(detail::newInstance(delegateClass()));
    detail::stateOf<InboxDelegateState>(delegate_).app = app_;
    setScrollViewDelegate(table, delegate_);
    setView(controller, table);
    navigation = newNavigationController(controller);
    app_->navigation = navigation;
    app_->table = table;
    show(navigation);
}

InboxScene::~InboxScene() = default;

std::optional<long> InboxScene::openMessage() const { return app_->open; }
const std::vector<long>& InboxScene::opened() const { return app_->opened; }
id InboxScene::message() const { return app_->messageView; }
void InboxScene::back() {
    app_->back();
    turn();
}

}  // namespace hk
