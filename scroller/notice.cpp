#include "scroller/notice.h"

#include "platform/strings.h"
#include "platform/toolkit.h"
#include "scroller/anchor.h"

void tv::presentNotice(id title, id message) {
    id alert = alertController(title, message);
    addAction(alert, alertAction(string("好的"), actionDefault, nullptr));
    presentAnimated(topViewController(), alert);
}
